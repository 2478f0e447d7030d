// The menu script: the list file of one exhibition project, read by
// Portalcraft, Markwell and Globewell.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frontend/frontend.h"

namespace menu {

struct SiteRecord {
    std::string directory;   // the site's folder below the host value
    std::string sceneField;  // the second word as written
    std::string scene;       // set by splitSceneFields
    std::string startScene;  // set by splitSceneFields; "*" marks a page file
    std::string latitude;    // exactly as written
    std::string longitude;   // exactly as written
    std::string siteName;    // text after the first '$'
    bool pageFile = false;   // set by splitSceneFields (SceneSplit::pageFiles only)
    long lineNumber = 0;     // the site line's number in the list file, for warnings
};

inline constexpr int projectSlots = 5;

struct MenuScript {
    std::string projectLabels[projectSlots];
    std::string projectValues[projectSlots];  // each keeps its line end
    std::vector<SiteRecord> sites;            // at most the reader's site capacity
    std::string hostValue;
    long hostLineNumber = 0;  // the line the host value comes from, for warnings

    int siteCount() const { return static_cast<int>(sites.size()); }
};

// Portalcraft keeps 30 sites, Markwell and Globewell 100.
inline constexpr int portalSiteCapacity = 30;
inline constexpr int mapSiteCapacity = 100;

// Reads the record lines of a menu script (the open list file of a run) to
// their end into menu; the lines it skips are warned about through lines.
//
// After reading, sites holds the records of the last site section (slots
// that a later site section did not fill again are dropped).  A record line made only of
// blanks is a project or host line with an empty value (it takes its slot);
// in the other sections it counts as a blank line.  Missing texts (no host
// line, fewer than three project lines, missing words of a site line) are
// empty.  Warnings, one per line: a site line without '$', a site line with
// fewer than four words before its '$', a site beyond siteCapacity, a sixth
// project line, and each record line of a section whose name is not one of
// #PROJECT, #SITE, #HOST.  A '#' that belongs to a numeric character
// reference ("&#" and a digit) does not make a section line.
void readMenuScript(frontend::RecordLines& lines, MenuScript& menu, int siteCapacity);

enum class SceneSplit {
    startScene,  // "court.scene_03": scene court, start scene scene_03
    pageFiles,   // also "tour.htm", "tour.html", "old.xml": scene is the whole field, start scene "*"
};
void splitSceneFields(MenuScript& menu, SceneSplit split);

// The files that every menu program (Portalcraft, Markwell, Globewell)
// derives from its command-line argument.
struct ScriptNames {
    std::string stem;             // the argument cut at the first dot of its last component
    std::string baseName;         // the stem after its last '\' or '/'
    std::string listPath;         // the argument when it has that dot, else <stem>.lst
    std::string scratchListPath;  // <stem>.asc: ANSI copy of a list file that is not ANSI
    std::string scratchPath;      // <stem>.txt: each output as ANSI text before its conversion
};
ScriptNames scriptNames(const std::string& argument);

// The menu script of a run, as every menu program reads it: the list file
// normalised and read (a missing one gets the programs' "Not Found" line and
// its error), the scene fields split and the coordinates settled.  Nothing
// when the run ends there.
std::optional<MenuScript> readMenuList(frontend::Run& run, const std::string& listPath,
                                       const std::string& scratchListPath, int siteCapacity, SceneSplit split);

// What a site links to, from its start scene after the split.
enum class LinkForm {
    mainPage,    // no start scene: <scene>.htm
    pageFile,    // start scene "*": the file the scene field names
    startScene,  // <scene>scene.htm?id=<start scene>
};
// A page file only when splitSceneFields marked it so (pageFile), so that
// SceneSplit::startScene never yields one, whatever the start scene reads.
LinkForm linkForm(const SiteRecord& site);

}  // namespace menu
