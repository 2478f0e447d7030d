// Portalcraft: a menu script becomes the entry, menu and map XML files, the
// KML file and the start page of an exhibition project.
#pragma once

#include <string>
#include <vector>

#include "menu/menu_script.h"

namespace menu {

// The files of one run, all derived from the command-line argument.
struct Names : ScriptNames {
    std::string entryPath;        // <stem>f.xml
    std::string menuPath;         // <stem>m.xml
    std::string mapPath;          // <stem>g.xml
    std::string kmlPath;          // <stem>.kml
    std::string startPagePath;    // index.htm beside them

    // Every path the run writes or deletes.
    std::vector<std::string> written() const;
};

// The names of a run; every argument gives them.
Names formNames(const std::string& argument);

// The whole run of the program; returns the exit status.
int runPortalcraft(int argc, char** argv);

}  // namespace menu
