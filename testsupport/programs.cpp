#include "testsupport/programs.h"

#include <filesystem>

#include "testsupport/support.h"

namespace testsupport {

const std::vector<ProgramCase>& programCases() {
    static const std::vector<ProgramCase> cases{
        {"vistacraft", "\nUsage: Vistacraft <Halvane Scene Script> \n", "\nHalvane Scene Script Converter 3.4 (2017/09/23)",
         "Tour.lst", "Tour.lst", "scene/tests/fixtures/small/Tour.lst", {"hall", "court"},
         {{"Tour.xml", "Xml Script Code Conversion Error!", true},
          {"Tour.htm", nullptr, false},
          {"Tourscene.htm", nullptr, false},
          {"loadPanoScene.xml", nullptr, false}},
         "Tour.asc", "Tour.tmp", "Lst File",
         "List file: Tour.lst\nXML  file: Tour.xml\nHTML File: Tour.htm\n\n", {}},
        {"portalcraft", "\nUsage: Portalcraft <Halvane Menu Script>  \n", "\nHalvane Menu Script Converter 3.5 (2017/10/23)",
         "hall", "hall.lst", "menu/tests/fixtures/example/hall.lst", {},
         {{"hallf.xml", "Enty File Code Conversion Error!", true},
          {"hallm.xml", "Menu File Code Conversion Error!", true},
          {"hallg.xml", "GIS File Code Conversion Error!", true},
          {"hall.kml", "KML File Code Conversion Error!", true},
          {"index.htm", nullptr, false}},
         "hall.asc", "hall.txt", "Lst File",
         "Halvane Name: hall\nList File: hall.lst\nMenu File: hallm.xml\nGIS File: hallg.xml\nKML File: hall.kml\n"
         "HTML File: index.htm\n\n",
         {"hall.txt", "hall.asc", "hall.kml", "index.htm"}},
        {"netloom", "\nUsage: Netloom <Ontology Data File> \n", "\nVisualization Script Converter 3.0 (2017/06/12)",
         "onto.lst", "onto.lst", "ontology/tests/fixtures/reading_circle.lst", {},
         {{"onto.htm", "Output File Encoding Conversion Error.", true}},
         "onto.asc", "onto.out", "Ontology Plan", "", {}},
        {"markwell", "\nUsage: Markwell <Halvane Menu Script>  \n", "\nNaver Map API Script Generator 2.0 (2020/06/01)",
         "hall", "hall.lst", "menu/tests/fixtures/example/hall.lst", {},
         {{"hallNmap.htm", "Script File Code Conversion Error!", true}},
         "hall.asc", "hall.txt", "Lst File", "List File: hall.lst\nNmap File: hallNmap.htm\n", {"hall.txt", "hall.asc"}},
        {"globewell", "\nUsage: Globewell <Halvane Menu Script>  \n", "\nGoogle Earth KML Script Generator 2.0 (2020/06/01)",
         "hall", "hall.lst", "menu/tests/fixtures/example/hall.lst", {},
         {{"hall.kml", "KML File Code Conversion Error!", true}},
         "hall.asc", "hall.txt", "Lst File", "List File: hall.lst\nKML File: hall.kml\n",
         {"hall.txt", "hall.asc", "hall.kml"}},
    };
    return cases;
}

void PrintTo(const ProgramCase& p, std::ostream* os) { *os << p.name; }

std::string earlier(const std::string& name) { return "earlier " + name + "\n"; }

std::string laySite(const ProgramCase& p, const std::string& dir, bool withBom) {
    namespace fs = std::filesystem;
    fs::create_directories(fsPath(dir));
    const std::string list = (withBom ? testsupport::bom : std::string()) + readFile(sourcePath(p.fixture));
    writeFile(dir + "/" + p.listName, list);
    for (const std::string& scene : p.panorama) {
        fs::create_directory(fsPath(dir + "/" + scene));
        writeFile(dir + "/" + scene + "/pano.xml",
                  readFile(sourcePath("scene/tests/fixtures/small/" + scene + "/pano.xml")));
    }
    for (const ProgramOutput& o : p.outputs) writeFile(dir + "/" + o.name, earlier(o.name));
    return list;
}

}  // namespace testsupport
