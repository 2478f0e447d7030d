/*
 * Describes each built program as the shared run tests see it, through one table of rows:
 * argument, fixture list file, outputs with their error lines, scratch names and printed lines.
 * listedPrograms reads the program names from programs.txt so tests can compare them with the
 * table. laySite uses a row to build the folder a run works in: the list file (optionally with a
 * byte-order mark), the scene folders with their pano.xml, and a marked earlier copy of every
 * output. This lets a test see which outputs the run replaced and which it left.
 */
#include "testsupport/programs.h"

#include <filesystem>
#include <sstream>

#include "testsupport/support.h"

namespace testsupport {

// Built once on the first call. The returned reference stays valid for the rest of the process.
const std::vector<ProgramCase>& programCases() {
    // Only Vistacraft's row lists panorama folders. Rows that leave out namesLines or
    // clashingArguments, such as netloom's, get empty defaults.
    static const std::vector<ProgramCase> cases{
        {
            .name = "vistacraft",
            .usage = "\nUsage: Vistacraft <Halvane Scene Script> \n",
            .banner = "\nHalvane Scene Script Converter 3.4 (2017/09/23)",
            .argument = "Tour.lst",
            .listName = "Tour.lst",
            .fixture = "scene/tests/fixtures/small/Tour.lst",
            .panorama = {"hall", "court"},
            .outputs = {{.name = "Tour.xml", .errorLine = "Xml Script Code Conversion Error!", .converted = true},
                        {.name = "Tour.htm"},
                        {.name = "Tourscene.htm"},
                        {.name = "loadPanoScene.xml"}},
            .scratchList = "Tour.asc",
            .outputScratch = "Tour.tmp",
            .notFound = "Lst File",
            .namesLines = "List file: Tour.lst\nXML  file: Tour.xml\nHTML File: Tour.htm\n\n",
        },
        {
            .name = "portalcraft",
            .usage = "\nUsage: Portalcraft <Halvane Menu Script>  \n",
            .banner = "\nHalvane Menu Script Converter 3.5 (2017/10/23)",
            .argument = "hall",
            .listName = "hall.lst",
            .fixture = "menu/tests/fixtures/example/hall.lst",
            .outputs = {{.name = "hallf.xml", .errorLine = "Enty File Code Conversion Error!", .converted = true},
                        {.name = "hallm.xml", .errorLine = "Menu File Code Conversion Error!", .converted = true},
                        {.name = "hallg.xml", .errorLine = "GIS File Code Conversion Error!", .converted = true},
                        {.name = "hall.kml", .errorLine = "KML File Code Conversion Error!", .converted = true},
                        {.name = "index.htm"}},
            .scratchList = "hall.asc",
            .outputScratch = "hall.txt",
            .notFound = "Lst File",
            .namesLines = "Halvane Name: hall\nList File: hall.lst\nMenu File: hallm.xml\nGIS File: hallg.xml\n"
                          "KML File: hall.kml\nHTML File: index.htm\n\n",
            .clashingArguments = {"hall.txt", "hall.asc", "hall.kml", "index.htm"},
        },
        {
            .name = "netloom",
            .usage = "\nUsage: Netloom <Ontology Data File> \n",
            .banner = "\nVisualization Script Converter 3.0 (2017/06/12)",
            .argument = "onto.lst",
            .listName = "onto.lst",
            .fixture = "ontology/tests/fixtures/reading_circle.lst",
            .outputs = {{.name = "onto.htm", .errorLine = "Output File Encoding Conversion Error.", .converted = true}},
            .scratchList = "onto.asc",
            .outputScratch = "onto.out",
            .notFound = "Ontology Plan",
        },
        {
            .name = "markwell",
            .usage = "\nUsage: Markwell <Halvane Menu Script>  \n",
            .banner = "\nNaver Map API Script Generator 2.0 (2020/06/01)",
            .argument = "hall",
            .listName = "hall.lst",
            .fixture = "menu/tests/fixtures/example/hall.lst",
            .outputs = {{.name = "hallNmap.htm", .errorLine = "Script File Code Conversion Error!", .converted = true}},
            .scratchList = "hall.asc",
            .outputScratch = "hall.txt",
            .notFound = "Lst File",
            .namesLines = "List File: hall.lst\nNmap File: hallNmap.htm\n",
            .clashingArguments = {"hall.txt", "hall.asc"},
        },
        {
            .name = "globewell",
            .usage = "\nUsage: Globewell <Halvane Menu Script>  \n",
            .banner = "\nGoogle Earth KML Script Generator 2.0 (2020/06/01)",
            .argument = "hall",
            .listName = "hall.lst",
            .fixture = "menu/tests/fixtures/example/hall.lst",
            .outputs = {{.name = "hall.kml", .errorLine = "KML File Code Conversion Error!", .converted = true}},
            .scratchList = "hall.asc",
            .outputScratch = "hall.txt",
            .notFound = "Lst File",
            .namesLines = "List File: hall.lst\nKML File: hall.kml\n",
            .clashingArguments = {"hall.txt", "hall.asc", "hall.kml"},
        },
    };
    return cases;
}

std::vector<std::string> listedPrograms() {
    std::vector<std::string> names;
    // readFile throws when programs.txt cannot be read.
    std::istringstream lines(readFile(sourcePath("programs.txt")));
    for (std::string line; std::getline(lines, line);) {
        // A line counts as a comment only when '#' is its first byte.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name;
        // Only the first whitespace-separated word of a line is taken. A line of only white space
        // adds nothing, because the extraction fails.
        if (fields >> name) names.push_back(name);
    }
    return names;
}

// GoogleTest looks up a function with this name to print a parameter, so test names and messages
// show the program's name instead of raw bytes.
void PrintTo(const ProgramCase& p, std::ostream* os) { *os << p.name; }

// earlier("Tour.xml") gives "earlier Tour.xml\n".
std::string earlier(const std::string& name) { return "earlier " + name + "\n"; }

std::string laySite(const ProgramCase& p, const std::string& dir, bool withBom) {
    namespace fs = std::filesystem;
    // Creates dir and any missing parents, and does nothing when they already exist.
    fs::create_directories(fsPath(dir));
    // The returned bytes include the mark when withBom is set, so the caller can compare them with
    // what the run leaves in the list file.
    const std::string list = (withBom ? testsupport::bom : std::string()) + readFile(sourcePath(p.fixture));
    writeFile(dir + "/" + p.listName, list);
    // For Vistacraft this copies scene/tests/fixtures/small/hall/pano.xml and court/pano.xml into
    // hall/ and court/ under dir.
    for (const std::string& scene : p.panorama) {
        fs::create_directory(fsPath(dir + "/" + scene));
        writeFile(dir + "/" + scene + "/pano.xml",
                  readFile(sourcePath("scene/tests/fixtures/small/" + scene + "/pano.xml")));
    }
    // Every output is pre-filled with earlier(name), so a test can tell an output the run rewrote
    // from one it left alone.
    for (const ProgramOutput& o : p.outputs) writeFile(dir + "/" + o.name, earlier(o.name));
    return list;
}

}  // namespace testsupport
