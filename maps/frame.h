// The frame that Markwell and Globewell share: the command line, the names
// derived from it, and the run sequence from the menu script to one
// converted output file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "menu/menu_script.h"

namespace maps {

// What a map program makes of the menu script.
enum class MapOutput {
    naverPage,  // Markwell: a page with a marker on a Naver map for each site
    kml,        // Globewell: a Google Earth file with a placemark for each site
};

// The files of one run, all derived from the command-line argument.
struct Names : menu::ScriptNames {
    std::string outputPath;       // <stem>Nmap.htm or <stem>.kml

    // Every path the run writes or deletes.
    std::vector<std::string> written() const;
};

// Every argument gives names.
std::optional<Names> formNames(const std::string& argument, MapOutput output);

struct MapProgram {
    frontend::ProgramInfo info;
    MapOutput output;
};

// One run: names, normalisation, reading (100 sites, page files split off),
// the output scratch file, its conversion and clean-up.  Returns the exit status.
int runMapProgram(const MapProgram& program, int argc, char** argv);

// The whole run of each program; returns the exit status.
int runMarkwell(int argc, char** argv);
int runGlobewell(int argc, char** argv);

}  // namespace maps
