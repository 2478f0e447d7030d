// The frame that every menu-script program with one converted output shares
// (Markwell and Globewell): the command line, the names derived from it, and
// the run sequence from the menu script to the output file.  A program is a
// MapProgram value: its texts, the end of its output's name, and the
// function that writes the output's ANSI text.
#pragma once

#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "menu/menu_script.h"
#include "textconv/textfile.h"

namespace maps {

// The files of one run, all derived from the command-line argument.
struct Names : menu::ScriptNames {
    std::string outputPath;  // <stem><outputSuffix>: <stem>Nmap.htm, <stem>.kml

    // Every path the run writes or deletes.
    std::vector<std::string> written() const;
};

struct MapProgram {
    frontend::ProgramInfo info;
    const char* outputSuffix;     // appended to the stem: "Nmap.htm"
    // The program's own console lines, each with one %s for the output path
    // (the conversion error without one).
    const char* outputLine;       // "Nmap File: %s\n", after "List File: ..."
    const char* createdLine;      // once the output is in place
    const char* conversionError;  // when the scratch text could not be converted
    // Writes the output's ANSI text for the read and split menu script.
    void (*write)(textconv::TextWriter& out, const Names& names, const menu::MenuScript& menu);
    int siteCapacity = menu::mapSiteCapacity;
    menu::SceneSplit split = menu::SceneSplit::pageFiles;
};

extern const MapProgram markwell;
extern const MapProgram globewell;

// Every argument gives names.
Names formNames(const std::string& argument, const MapProgram& program);

// One run: names, normalisation, reading (100 sites, page files split off),
// the output scratch file, its conversion and clean-up.  Returns the exit status.
int runMapProgram(const MapProgram& program, int argc, char** argv);

// The whole run of each program; returns the exit status.
int runMarkwell(int argc, char** argv);
int runGlobewell(int argc, char** argv);

}  // namespace maps
