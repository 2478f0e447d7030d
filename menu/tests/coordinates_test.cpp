// Site coordinates in every output that writes them: Portalcraft's map spots,
// map centre and KML, Markwell's markers and Globewell's KML.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/support.h"
#include "textconv/numbers.h"

namespace {

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

// A plain decimal number is an optional sign, digits and at most one dot;
// anything else is written as the plain number it begins with.
TEST(CoordinateText, KeepsPlainDecimalsAndCutsTheRest) {
    // Each case pairs a coordinate as written with the text the outputs carry and whether it was
    // plain. "1.2.3" stops at its second dot as "1.2", and a text that begins with no number, such
    // as "e5" or "inf", becomes "0".
    struct Case {
        const char* text;
        const char* written;
        bool plain;
    } cases[] = {
        {"37.5796", "37.5796", true}, {"-037.50", "-037.50", true}, {"+3", "+3", true},
        {".5", ".5", true},           {"5.", "5.", true},           {"1e3", "1", false},
        {"127.0E2", "127.0", false},  {"1e99999", "1", false},      {"-.5e-3", "-.5", false},
        {"1.2.3", "1.2", false},      {"37.5N", "37.5", false},     {"3<7", "3", false},
        {"", "0", false},             {"e5", "0", false},           {"-", "0", false},
        {".", "0", false},            {"inf", "0", false},          {"0x1A", "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The flag starts at the opposite of the expected answer, so each case proves that
        // coordinateText sets it both ways rather than leaving it untouched.
        bool plain = !c.plain;
        EXPECT_EQ(textconv::coordinateText(c.text, plain), c.written);
        EXPECT_EQ(plain, c.plain);
    }
}

// One menu script through the three programs: an exponent form, latitude
// and longitude swapped, a leading zero, a position off the globe.
const char* const sites =
    "#SITE\n"
    "h1 gallery 1e99999 127.0E2 $Exp\n"
    "h2 gallery 127.0 37.5 $Swapped\n"
    "h3 gallery 037.5 126.9 $Zero\n"
    "h4 gallery -95 200.5 $Off\n"
    "#HOST\n"
    "/VR/tours\n";

std::string warnings(const std::string& program) {
    const std::string at = program + ": warning: sites.lst:";
    return at + "2: site \"Exp\": the latitude \"1e99999\" is not a number; written as 1\n" +
           at + "2: site \"Exp\": the longitude \"127.0E2\" is not a number; written as 127.0\n" +
           at + "3: site \"Swapped\": the latitude 127.0 lies outside -90..90 (latitude and longitude swapped?)\n" +
           at + "5: site \"Off\": the latitude -95 lies outside -90..90\n" +
           at + "5: site \"Off\": the longitude 200.5 lies outside -180..180\n";
}

// The map centre comes from the written values. The latitudes give 1 + 127.0 + 37.5 - 95 = 70.5,
// and 70.5 / 4 = 17.625. The longitudes give 127.0 + 37.5 + 126.9 + 200.5 = 491.9, and 491.9 / 4 =
// 122.975. The KML puts longitude first and adds a 0 altitude. Markwell alone drops the leading
// zero of 037.5.
TEST(Coordinates, EveryProgramWritesThemByOneRule) {
    struct Case {
        const char* program;
        const char* output;
        std::vector<std::string> lines;
    } cases[] = {
        {"portalcraft",
         "sitesg.xml",
         {
             "\t      lat=\"17.625\" lng=\"122.975\"\r\n",  // the centre of what the spots say
             "spot_01\"  lat=\"1\" lng=\"127.0\" ",
             "spot_02\"  lat=\"127.0\" lng=\"37.5\" ",
             "spot_03\"  lat=\"037.5\" lng=\"126.9\" ",
             "spot_04\"  lat=\"-95\" lng=\"200.5\" ",
         }},
        {"portalcraft",
         "sites.kml",
         {
             "<coordinates>127.0, 1, 0</coordinates>",
             "<coordinates>37.5, 127.0, 0</coordinates>",
             "<coordinates>126.9, 037.5, 0</coordinates>",
             "<coordinates>200.5, -95, 0</coordinates>",
         }},
        {"globewell",
         "sites.kml",
         {
             "<coordinates>127.0, 1, 0</coordinates>",
             "<coordinates>37.5, 127.0, 0</coordinates>",
             "<coordinates>126.9, 037.5, 0</coordinates>",
             "<coordinates>200.5, -95, 0</coordinates>",
         }},
        {"markwell",
         "sitesNmap.htm",
         {
             "LatLng(1, 127.0),",
             "LatLng(127.0, 37.5),",
             "LatLng(37.5, 126.9),",  // a leading zero would make an octal literal
             "LatLng(-95, 200.5),",
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.output);
        TempDir dir;
        writeFile(dir / "sites.lst", testsupport::crlf(sites));
        // Each case runs in a fresh folder on a CRLF copy of the script, and warnings leave the
        // exit status at 0.
        const testsupport::Result r = testsupport::run(testsupport::programPath(c.program), {"sites"}, dir.path());
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, warnings(c.program));
        const std::string output = readFile(dir / c.output);
        for (const std::string& line : c.lines) EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
        std::string message;
        // Markwell's page holds script, so it goes to the script parser. The XML and KML outputs
        // must be well formed instead.
        if (std::string(c.program) == "markwell")
            EXPECT_TRUE(testsupport::scriptsParse(dir / c.output, &message)) << message;
        else
            EXPECT_TRUE(testsupport::xmlWellFormed(dir / c.output, &message)) << message;
    }
}

// Plain coordinates on the globe pass without a word.
TEST(Coordinates, OrdinaryPositionsGiveNoWarning) {
    TempDir dir;
    writeFile(dir / "calm.lst", testsupport::crlf("#SITE\n"
                                                  "h1 gallery 37.5796 126.9770 $A\n"
                                                  "h2 gallery -90 -180 $B\n"
                                                  "h3 gallery 90.0 180.0 $C\n"
                                                  "#HOST\n/VR\n"));
    // -90, -180, 90.0 and 180.0 are the ends of the ranges, so the bounds count as inside. The
    // three programs run one after another in the same folder.
    for (const char* program : {"portalcraft", "markwell", "globewell"}) {
        SCOPED_TRACE(program);
        const testsupport::Result r = testsupport::run(testsupport::programPath(program), {"calm"}, dir.path());
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
    }
}

}  // namespace
