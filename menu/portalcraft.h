// Portalcraft: a menu script becomes the entry, menu and map XML files, the
// KML file and the start page of an exhibition project.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace menu {

// The files of one run, all derived from the command-line argument.
struct Names {
    std::string stem;             // the argument cut at the first dot of its last component
    std::string baseName;         // the stem after its last '\' or '/'
    std::string listPath;         // the argument when it has that dot, else <stem>.lst
    std::string scratchListPath;  // <stem>.asc: ANSI copy of a list file that is not ANSI
    std::string scratchPath;      // <stem>.txt: each output as ANSI text before its conversion
    std::string entryPath;        // <stem>f.xml
    std::string menuPath;         // <stem>m.xml
    std::string mapPath;          // <stem>g.xml
    std::string kmlPath;          // <stem>.kml
    std::string startPagePath;    // index.htm beside them

    // Every path the run writes or deletes.
    std::vector<std::string> written() const;
};

// Every argument gives names.
std::optional<Names> formNames(const std::string& argument);

// The whole run of the program; returns the exit status.
int runPortalcraft(int argc, char** argv);

}  // namespace menu
