// A base name that looks like the output conversion's markup ("U+0041",
// "&#67;", "&amp;") comes out in every output of the five programs as the
// file's own name: the XML outputs are read back with xmllint's XPath, the
// pages' scripts are checked with node, and the names found there must be
// the files the run wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "testsupport/programs.h"
#include "testsupport/support.h"

namespace {

using testsupport::readFile;
using testsupport::TempDir;

// The names the table runs each program on.
const std::vector<std::string> names = {"A1 U+0041", "A1&amp;b", "x&#67;"};

// An XML or HTML text of the name: its '&' as "&amp;" (the names hold no
// other special character).
std::string escaped(const std::string& name) {
    std::string out;
    for (char c : name) out += c == '&' ? std::string("&amp;") : std::string(1, c);
    return out;
}

// The string value of an XPath expression in an XML file, as xmllint reads it.
std::string xpath(const std::string& file, const std::string& expression) {
    std::string out, err;
    testsupport::runCommand("xmllint --xpath \"" + expression + "\" '" + file + "'", out, err);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// What one output must say: the XPath expression's value (XML), or a piece
// of the page's text (HTML).
struct Check {
    std::string output;  // the file, "@" standing for the name
    std::string what;    // XPath expression or a piece of text ("@" the name, "%" the name as HTML text)
    std::string value;   // the expected value ("@" likewise); empty for a piece of text
};

struct ProgramRun {
    const char* program;
    std::string argument;  // "@" standing for the name
    std::string listFile;  // where the list goes, "@" likewise
    std::string fixture;
    std::vector<std::string> panorama;
    std::vector<Check> checks;
};

// The text with '@' replaced by the name and '%' by the name as HTML text.
std::string withName(const std::string& text, const std::string& name) {
    std::string out;
    for (char c : text) out += c == '@' ? name : c == '%' ? escaped(name) : std::string(1, c);
    return out;
}

const std::vector<ProgramRun>& runs() {
    static const std::vector<ProgramRun> table = {
        {"vistacraft", "@", "@/@.lst", "scene/tests/fixtures/small/Tour.lst", {"hall", "court"},
         {{"@/@.xml", "string(/krpano/xmlscript/@name)", "@.xml"},
          {"@/@.xml", "string(/krpano/window/@title)", "@"},
          {"@/@.htm", "<title>Arcavia Halvane 3D Scene: %</title>", ""},
          {"@/@.htm", "xml: \"@.xml\",", ""},
          {"@/@scene.htm", "<title>Arcavia Halvane 3D Scene: %</title>", ""},
          {"@/@scene.htm", "homepano:\"@.xml\"", ""}}},
        {"portalcraft", "@", "@.lst", "menu/tests/fixtures/example/hall.lst", {},
         {{"@f.xml", "string(/krpano/xmlscript/@name)", "@f.xml"},
          {"@f.xml", "string(/krpano/window/@title)", "@ Starter"},
          {"@f.xml", "normalize-space(/krpano/action[@name='callmenu'])", "loadpano(@m.xml, null, MERGE);"},
          {"@m.xml", "string(/krpano/xmlscript/@name)", "@m.xml"},
          {"@m.xml", "string(/krpano/window/@title)", "@ Menu"},
          {"@m.xml", "normalize-space(/krpano/action[@name='logoscene'])", "loadpano(@g.xml);"},
          {"@m.xml", "string(//layer[@name='thumb_g']/@onclick)",
           "clearthumbs(); clearscenebuttons(); loadpano(@g.xml, null, MERGE,BLEND(0.5));"},
          {"@m.xml", "string(//layer[@name='thumb_f']/@onclick)", "openurl(@.kml, _self);"},
          {"@g.xml", "string(/krpano/xmlscript/@name)", "@g.xml"},
          {"@g.xml", "string(/krpano/window/@title)", "@ Tour Map"},
          {"@.kml", "string(//*[local-name()='Folder']/*[local-name()='name'])", "@"},
          {"index.htm", "<title>Arcavia Halvane 3D Scene: %</title>", ""},
          {"index.htm", "xml: \"@f.xml\",", ""}}},
        {"netloom", "@.lst", "@.lst", "ontology/tests/fixtures/reading_circle.lst", {},
         {{"@.htm", "<title>Simple Ontology Visualization: %</title>", ""},
          {"@.htm", "content=\"Simple Ontology Visualization: %\"", ""}}},
        // Markwell's page does not name the project: the page only has to be
        // written under the name.
        {"markwell", "@", "@.lst", "menu/tests/fixtures/example/hall.lst", {}, {{"@Nmap.htm", "<html", ""}}},
        {"globewell", "@", "@.lst", "menu/tests/fixtures/example/hall.lst", {},
         {{"@.kml", "string(//*[local-name()='Folder']/*[local-name()='name'])", "@"}}},
    };
    return table;
}

TEST(MarkupNames, EveryOutputNamesTheFilesTheRunWrote) {
    for (const ProgramRun& p : runs()) {
        for (const std::string& name : names) {
            SCOPED_TRACE(std::string(p.program) + " on \"" + name + "\"");
            TempDir dir;
            const std::string list = dir / withName(p.listFile, name);
            std::filesystem::create_directories(testsupport::fsPath(list).parent_path());
            testsupport::writeFile(list, readFile(testsupport::sourcePath(p.fixture)));
            const std::string listDir = testsupport::utf8Path(testsupport::fsPath(list).parent_path());
            for (const std::string& scene : p.panorama) {
                std::filesystem::create_directory(testsupport::fsPath(listDir + "/" + scene));
                testsupport::writeFile(listDir + "/" + scene + "/pano.xml",
                                       readFile(testsupport::sourcePath("scene/tests/fixtures/small/" + scene +
                                                                        "/pano.xml")));
            }
            const testsupport::Result r =
                testsupport::run(testsupport::programPath(p.program), {withName(p.argument, name)}, dir.path());
            ASSERT_EQ(r.status, 0) << r.err;
            std::set<std::string> parsed;
            for (const Check& c : p.checks) {
                const std::string output = dir / withName(c.output, name);
                ASSERT_TRUE(testsupport::exists(output)) << output;
                std::string message;
                const bool page = output.ends_with(".htm");
                if (parsed.insert(output).second) {
                    EXPECT_TRUE(page ? testsupport::scriptsParse(output, &message)
                                     : testsupport::xmlWellFormed(output, &message))
                        << output << ": " << message;
                }
                if (page) {
                    const std::string piece = withName(c.what, name);
                    EXPECT_NE(readFile(output).find(piece), std::string::npos) << output << ": " << piece;
                } else {
                    if (testsupport::onWindows) continue;  // xmllint runs on the host only
                    EXPECT_EQ(xpath(output, c.what), withName(c.value, name)) << output << ": " << c.what;
                }
            }
        }
    }
}

}  // namespace
