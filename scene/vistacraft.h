// Vistacraft: a scene script becomes the krpano scene XML of a tour, its two
// HTML pages and the loader XML.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "scene/scene_model.h"

namespace scene {

// The files of one run, all derived from the command-line argument.
struct Names {
    std::string listDirectory;  // empty: the current directory
    std::string baseName;
    std::string listPath;          // <dir>/<base>.lst
    std::string scratchListPath;   // <dir>/<base>.asc
    std::string mainPagePath;      // <dir>/<base>.htm
    std::string startScenePath;    // <dir>/<base>scene.htm
    std::string xmlScratchPath;    // <dir>/<base>.tmp
    std::string sceneXmlPath;      // <dir>/<base>.xml
    std::string loaderPath;        // <dir>/loadPanoScene.xml

    // Every path the run writes or deletes.
    std::vector<std::string> written() const;
};

// Splits the argument: a name with an extension names the scene script
// itself (D:\VR\Tour\Tour.lst), one without names the project folder
// (D:\VR\Tour stands for D:\VR\Tour\Tour.lst).  Nothing when no base name
// can be taken from it.
std::optional<Names> formNames(const std::string& argument);

// The scene listing that the run prints, its texts converted for the
// console.
std::string sceneListing(const SceneModel& model);

// The whole run of the program; returns the exit status.
int runVistacraft(int argc, char** argv);

}  // namespace scene
