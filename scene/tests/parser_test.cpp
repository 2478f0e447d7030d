// The scene script parser, its field scanning and the scene listing.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "scene/fields.h"
#include "scene/parser.h"
#include "scene/vistacraft.h"

namespace scene {
namespace {

// Result of one parse: the model sits behind a unique_ptr so parseSceneScript can fill it through
// a reference, and scene(n) counts from 1 like the warnings and the listing do, so scene(1) is
// scenes[0].
struct Parsed {
    std::unique_ptr<SceneModel> model = std::make_unique<SceneModel>();
    std::vector<std::string> warnings;
    const Scene& scene(int n) const { return model->scenes[static_cast<std::size_t>(n - 1)]; }
};

// Parses from memory. Warnings pile up on the MemoryLines source while parseSceneScript reads, so
// they can only be copied out after the call returns.
Parsed parse(const std::string& text) {
    Parsed result;
    frontend::MemoryLines lines(text);
    parseSceneScript(lines, *result.model);
    result.warnings = lines.warnings;
    return result;
}

// Joins the warnings one per line. This is used as the failure message of the checks, and as the
// whole expected text where a test compares every warning at once.
std::string warningsOf(const Parsed& p) {
    std::string all;
    for (const auto& w : p.warnings) all += w + "\n";
    return all;
}

// Two scenes: every section up to the second #SCENE belongs to hall. The '*' line opens a gallery
// and the two lines after it become its objects. vid1 gives no explanation field, so that field
// takes the next word of the line.
const char* const definitionExample =
    "// two scenes of one tour\n"
    "#SCENE\n"
    "hall 90 0 $Main Hall\n"
    "#CROSSLINK\n"
    "court 120 -5 hotspot_arrow 90 $To the court\n"
    "#STILL\n"
    "p01 30 10 0.5 1 0 0 0 $Old map\n"
    "#GALLERY\n"
    "*gal1 200 0 $Portraits\n"
    "p1 1 0.6 exp/p1.htm $Portrait one\n"
    "vid1 2 0.8 $Interview\n"
    "#SCENE\n"
    "court 0 0 $Inner Court\n";

// Gallery objects sit in one list for the whole model. A gallery points at its own objects as a
// range, here first object 0 and two objects, rather than holding them itself.
TEST(SceneParser, ReadsTheSmallExample) {
    Parsed p = parse(definitionExample);
    EXPECT_EQ(p.warnings.size(), 0u) << warningsOf(p);
    ASSERT_EQ(countOf(p.model->scenes), 2);
    EXPECT_EQ(countOf(p.model->galleryObjects), 2);

    const Scene& hall = p.scene(1);
    EXPECT_EQ(hall.name, "hall");
    EXPECT_EQ(hall.title, "Main Hall");
    EXPECT_EQ(hall.hlookat, 90);
    EXPECT_EQ(hall.vlookat, 0);
    ASSERT_EQ(countOf(hall.crossLinks), 1);
    const Link& link = hall.crossLinks[0];
    EXPECT_EQ(link.target, "court");
    EXPECT_EQ(link.ath, 120);
    EXPECT_EQ(link.atv, -5);
    EXPECT_EQ(link.style, "hotspot_arrow");
    EXPECT_EQ(link.lookat, 90);
    EXPECT_EQ(link.hoverText, "To the court");
    ASSERT_EQ(countOf(hall.stills), 1);
    const StillImage& still = hall.stills[0];
    EXPECT_EQ(still.name, "p01");
    EXPECT_EQ(still.ath, 30);
    EXPECT_EQ(still.atv, 10);
    EXPECT_FLOAT_EQ(still.scale, 0.5f);
    EXPECT_EQ(still.distorted, 1);
    EXPECT_EQ(still.rx + still.ry + still.rz, 0);
    EXPECT_EQ(still.hoverText, "Old map");
    ASSERT_EQ(countOf(hall.galleries), 1);
    const Gallery& gallery = hall.galleries[0];
    EXPECT_EQ(gallery.folder, "gal1");
    EXPECT_EQ(gallery.ath, 200);
    EXPECT_EQ(gallery.atv, 0);
    EXPECT_EQ(gallery.title, "Portraits");
    EXPECT_EQ(gallery.firstObject, 0);
    EXPECT_EQ(gallery.objectCount, 2);
    const GalleryObject& p1 = p.model->galleryObjects[0];
    EXPECT_EQ(p1.file, "p1");
    EXPECT_EQ(p1.type, 1);
    EXPECT_FLOAT_EQ(p1.scale, 0.6f);
    EXPECT_EQ(p1.explanation, "exp/p1.htm");
    EXPECT_EQ(p1.title, "Portrait one");
    const GalleryObject& vid1 = p.model->galleryObjects[1];
    EXPECT_EQ(vid1.type, 2);
    EXPECT_EQ(vid1.explanation, "$Interview");  // no address: the title's first word
    EXPECT_EQ(vid1.title, "Interview");
    // The example has no #OUTLINK, #VIDEO or #REFERENCE section, so those tables stay empty.
    EXPECT_EQ(countOf(hall.outLinks) + countOf(hall.videos) + countOf(hall.references), 0);

    const Scene& court = p.scene(2);
    EXPECT_EQ(court.name, "court");
    EXPECT_EQ(court.title, "Inner Court");
    EXPECT_EQ(court.hlookat, 0);
    EXPECT_EQ(countOf(court.crossLinks) + countOf(court.stills) + countOf(court.galleries), 0);
}

// Section keywords count on their first five characters after upper-casing.
TEST(SceneParser, MatchesSectionsOnFiveCharacters) {
    // The expected effect of each section line: it starts a new scene, it is a gallery section, or
    // it is an unknown section whose lines are skipped.
    struct Case {
        const char* section;
        bool startsScene;
        bool galleries;
        bool ignored;
    };
    // "#SCENERY" and "#Scene" upper-case to the same first five characters as "#SCENE" and "#Gall"
    // to those of "#GALLERY". "#SCE" has only four and "#LINKS" and "#ABCD" match no section name.
    const Case cases[] = {
        {"#scene", true, false, false},   {"#Scene", true, false, false},
        {"#SCENERY", true, false, false}, {"#Gall", false, true, false},
        {"#gallery", false, true, false}, {"#LINKS", false, false, true},
        {"#SCE", false, false, true},     {"#ABCD", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        const std::string text = std::string("#SCENE\nfirst 1 2 $First\n") + c.section +
                                 "\nsecond 3 4 $Second\n*gal 5 6 $Gallery\n";
        Parsed p = parse(text);
        EXPECT_EQ(countOf(p.model->scenes), c.startsScene ? 2 : 1);
        if (c.startsScene) {
            EXPECT_EQ(p.scene(2).name, "second");
        }
        EXPECT_EQ(countOf(p.scene(1).galleries) + (c.startsScene ? countOf(p.scene(2).galleries) : 0),
                  c.ignored ? 0 : 1);
        if (c.galleries) {
            // the data line is an object line before any gallery line
            EXPECT_EQ(countOf(p.model->galleryObjects), 0);
        }
        if (c.ignored) {
            // The section line itself, named as written, and each line it swallows.
            ASSERT_EQ(p.warnings.size(), 3u) << warningsOf(p);
            // rfind with position 0 only matches at the start, so this checks that the warning
            // begins with the line number and the given text.
            EXPECT_EQ(p.warnings[0].rfind(std::string("3: the section line \"") + c.section +
                                              "\" opens no known section",
                                          0),
                      0u)
                << warningsOf(p);
            EXPECT_EQ(p.warnings[1].rfind(std::string("4: line skipped: it belongs to the section \"") +
                                              c.section + "\" of line 3",
                                          0),
                      0u)
                << warningsOf(p);
        }
    }
}

TEST(SceneParser, AppliesTheDefaultsOfTheFormat) {
    // Lines: 2 has no view numbers, 4 to 6 are links with and without a lookat, 8 is an out link
    // and 10 is a scene with only one view number.
    Parsed p = parse(
        "#SCENE\n"
        "hall $Main Hall\n"
        "#CROSSLINK\n"
        "court 120 -5 hotspot_arrow $No lookat\n"
        "court 120 -5 hotspot_arrow 90 $With lookat\n"
        "court 120 -5 hotspot_arrow 90$Glued\n"
        "#OUTLINK\n"
        "tour2.xml(hall) 1 2 door $Out\n"
        "#SCENE\n"
        "court 45 $Only hlookat\n");
    // With no view numbers at all the scene view is 0 0, and no warning is given for it.
    EXPECT_EQ(p.scene(1).hlookat, 0);
    EXPECT_EQ(p.scene(1).vlookat, 0);
    // A link without a lookat gets 360.
    EXPECT_EQ(p.scene(1).crossLinks[0].lookat, 360);
    EXPECT_EQ(p.scene(1).crossLinks[1].lookat, 90);
    // A '$' glued to the lookat still ends the number, so the lookat is 90 and the hover text is
    // "Glued".
    EXPECT_EQ(p.scene(1).crossLinks[2].lookat, 90);
    EXPECT_EQ(p.scene(1).crossLinks[2].hoverText, "Glued");
    // The target keeps its parentheses as written.
    EXPECT_EQ(p.scene(1).outLinks[0].target, "tour2.xml(hall)");
    EXPECT_EQ(p.scene(1).outLinks[0].lookat, 360);
    // fewer than both view numbers: the view is 0 0, and the dropped one is told
    EXPECT_EQ(p.scene(2).hlookat, 0);
    EXPECT_EQ(p.scene(2).vlookat, 0);
    ASSERT_EQ(p.warnings.size(), 1u) << warningsOf(p);
    EXPECT_NE(p.warnings[0].find("10: hlookat given without vlookat"), std::string::npos);
}

// Fields of every section but the links are read from the whole line, so a
// text field left out takes the title's first word; numbers that are left
// out are 0 (a scale 1) with a warning.
TEST(SceneParser, ReadsMissingAndBadFieldsAsDefaultsWithAWarning) {
    Parsed p = parse(
        "#SCENE\n"
        "hall 0 0 $Hall\n"
        "#STILL\n"
        "p01 30 10 $No scale\n"
        "p02 30 10 0.5 7 1 2 3 $Odd distorted\n"
        "#REFERENCE\n"
        "map.kml 1 2 $Title\n"
        "#VIDEO\n"
        "v1 1x 2 3 $Bad ath\n"
        "#GALLERY\n"
        "*gal 5 $Gallery\n"
        "obj $Object\n");
    // Worked through the fields: "p01 30 10 $No scale" stops at "$No", so scale falls back to 1
    // and the rest to 0. For map.kml the icon takes the next word, "$Title", and only scale is
    // told. "1x" gives ath 1, and then "x" fails as atv.
    const Scene& s = p.scene(1);
    EXPECT_FLOAT_EQ(s.stills[0].scale, 1.0f);
    EXPECT_EQ(s.stills[0].distorted, 0);
    EXPECT_EQ(s.stills[1].distorted, 7);
    EXPECT_EQ(s.references[0].icon, "$Title");
    EXPECT_FLOAT_EQ(s.references[0].scale, 1.0f);
    EXPECT_EQ(s.videos[0].ath, 1);
    EXPECT_EQ(s.videos[0].atv, 0);
    EXPECT_EQ(s.videos[0].kind, 0);
    EXPECT_EQ(s.galleries[0].atv, 0);
    // "obj $Object": the type read fails at "$Object", so scanning stops there and the explanation
    // stays empty. In the first test vid1 read its type and scale first, so its explanation took
    // the word.
    EXPECT_EQ(p.model->galleryObjects[0].type, 0);
    EXPECT_FLOAT_EQ(p.model->galleryObjects[0].scale, 1.0f);
    EXPECT_EQ(p.model->galleryObjects[0].explanation, "");

    const std::vector<std::string> expected = {
        "4: fields not given, read as: scale 1, distorted 0, rx 0, ry 0, rz 0",
        "5: distorted is 7, not 0 or 1: written as true",
        "7: fields not given, read as: scale 1",
        "9: ath \"1x\" is not a number; fields not given, read as: atv 0, kind 0",
        "11: fields not given, read as: atv 0",
        "12: fields not given, read as: type 0, scale 1, explanation empty",
    };
    EXPECT_EQ(p.warnings, expected);
}

// A number in the wrong form is read as the C library reads it (the number
// its word begins with, the rest of the word as the next field), and the
// warning names the field and the word the editor wrote.
TEST(SceneParser, NamesTheFieldOfANumberInTheWrongForm) {
    Parsed p = parse(
        "#SCENE\n"
        "hall 90 0.5 $Hall\n"
        "#CROSSLINK\n"
        "hall 90.5 -5 hotspot_arrow 180 $To the yard\n"
        "#STILL\n"
        "p01 30 10 0.5x 1 0 0 0 $Old map\n"
        "p02 30 10 0.5 1 0 0 12deg $Turned\n");
    const Scene& s = p.scene(1);
    // "0.5" gives vlookat 0. For the link, "90.5" gives ath 90, and ".5" then fails as an integer
    // atv, so style is empty and lookat falls back to its 360 without being told.
    EXPECT_EQ(s.vlookat, 0);
    EXPECT_EQ(s.crossLinks[0].ath, 90);
    EXPECT_EQ(s.crossLinks[0].atv, 0);
    EXPECT_EQ(s.crossLinks[0].style, "");
    EXPECT_EQ(s.crossLinks[0].lookat, 360);
    // "0.5x" gives scale 0.5, then "x" fails as distorted. "12deg" gives rz 12, and "deg" is then
    // passed over.
    EXPECT_FLOAT_EQ(s.stills[0].scale, 0.5f);
    EXPECT_EQ(s.stills[0].distorted, 0);
    EXPECT_EQ(s.stills[1].rz, 12);
    const std::vector<std::string> expected = {
        "2: vlookat \"0.5\" must be a whole number",
        "4: ath \"90.5\" must be a whole number; fields not given, read as: atv 0, style empty",
        "6: scale \"0.5x\" is not a number; fields not given, read as: distorted 0, rx 0, ry 0, rz 0",
        "7: rz \"12deg\" is not a number",
    };
    EXPECT_EQ(p.warnings, expected);
}

// The '$' before a text is a character of its own: an extended Hanja code
// whose trail byte is the byte of '$' stays whole in a name.
TEST(SceneParser, FindsTheDollarOutsideTwoByteCodes) {
    // 0x81 followed by 0x24: a two-byte code whose trail byte is the byte of '$'. If it split the
    // name or the title, the checks below would fail.
    const std::string hanja = "\x81\x24";
    Parsed p = parse("#SCENE\nha" + hanja + "ll 90 0 $Hall\n#CROSSLINK\nha" + hanja +
                     "ll 1 2 arrow $Back\n#GALLERY\n*g" + hanja + " 3 4 $Gallery " + hanja + "\n");
    EXPECT_TRUE(p.warnings.empty()) << warningsOf(p);
    const Scene& s = p.scene(1);
    EXPECT_EQ(s.name, "ha" + hanja + "ll");
    EXPECT_EQ(s.hlookat, 90);
    EXPECT_EQ(s.title, "Hall");
    ASSERT_EQ(countOf(s.crossLinks), 1);
    EXPECT_EQ(s.crossLinks[0].target, "ha" + hanja + "ll");
    EXPECT_EQ(s.crossLinks[0].hoverText, "Back");
    ASSERT_EQ(countOf(s.galleries), 1);
    EXPECT_EQ(s.galleries[0].folder, "g" + hanja);
    EXPECT_EQ(s.galleries[0].atv, 4);
    EXPECT_EQ(s.galleries[0].title, "Gallery " + hanja);
}

// Names and addresses reach krpano actions as written: one that holds a
// character ending an action argument is warned with its field.
TEST(SceneParser, WarnsAboutNamesThatBreakActionCalls) {
    Parsed p = parse(
        "#SCENE\n"
        "c,b 0 0 $Hall\n"
        "#CROSSLINK\n"
        "c,b 1 2 arrow $Back\n"
        "#OUTLINK\n"
        "tour2.xml(hall) 1 2 door $Fine\n"
        "tour2.xml(a;b) 1 2 door $Its scene\n"
        "it's.xml 1 2 door $Its file\n"
        "#VIDEO\n"
        "a(1) 1 2 1 $Played in place: a file name in an attribute\n"
        "a(1) 1 2 2 $Loaded by an action\n"
        "#REFERENCE\n"
        "map;old.kml 1 2 icon.png 1 $Map\n"
        "page.htm?a=1&b=2 1 2 a(1).png 1 $Fine: the icon is an attribute\n");
    EXPECT_EQ(p.scene(1).name, "c,b");  // kept as written
    // The middle part common to every warning below.
    const std::string breaks = ", which ends a krpano action argument: ";
    const std::vector<std::string> expected = {
        "2: the scene name \"c,b\" holds ','" + breaks + "links to this scene will not work",
        "4: the cross link target \"c,b\" holds ','" + breaks + "this link will not work",
        "7: the out link target \"tour2.xml(a;b)\" holds ';'" + breaks + "this link will not work",
        "8: the out link target \"it's.xml\" holds \"'\"" + breaks + "this link will not work",
        "11: the video name \"a(1)\" holds '('" + breaks + "this video will not open",
        "13: the reference target \"map;old.kml\" holds ';'" + breaks + "this reference will not open",
    };
    EXPECT_EQ(p.warnings, expected);
}

// Only a first field that begins with '#' makes a section line: a '#' in a
// text, even as its first character, does not.
TEST(SceneParser, AHashInATextIsNoSectionLine) {
    // The title's "#2" follows the '$', and the hover text begins with "#2" right after its '$'.
    // Neither is a first field, so no section starts.
    Parsed p = parse("#SCENE\nhall 0 0 $Hall #2\n#CROSSLINK\nhall 1 2 arrow $#2 of the hall\n");
    EXPECT_TRUE(p.warnings.empty()) << warningsOf(p);
    EXPECT_EQ(p.scene(1).title, "Hall #2");
    ASSERT_EQ(countOf(p.scene(1).crossLinks), 1);
    EXPECT_EQ(p.scene(1).crossLinks[0].hoverText, "#2 of the hall");
}

// Lines that are warned are the ones holding content the parser cannot place. Comments, empty or
// blank lines, and lines too short to be read pass silently.
TEST(SceneParser, SkipsLinesWithAWarningOnlyWhereAUserWouldNotExpectIt) {
    Parsed p = parse(
        "before 1 2 $Before any section\n"  // 1: warned
        "#SCENE\n"
        "hall 0 0 $Hall\n"
        "hall2 0 0 $Second scene line\n"  // 4: warned
        "   // an indented comment\n"     // silent
        "\n"                              // silent
        "abc\n"                           // silent: shorter than 5 bytes
        "        \n"                      // silent: blank
        "#CROSSLINK\n"
        "court 1 2 arrow no dollar\n"  // 10: warned
        "#REMARKS\n"            // 11: warned
        "anything 1 2 $Text\n"  // 12: warned
        "#GALLERY\n"
        "obj 1 1 $Object before its gallery\n"  // 14: warned
        "*gal 1 2 no dollar\n"                  // 15: warned
        "obj 1 1 $Object of a skipped gallery\n"  // 16: warned
        "*gal 1 2 $Gallery\n"
        "obj 1 1 $Object\n");
    EXPECT_EQ(p.scene(1).name, "hall");
    EXPECT_EQ(countOf(p.scene(1).crossLinks), 0);
    EXPECT_EQ(countOf(p.scene(1).galleries), 1);
    EXPECT_EQ(countOf(p.model->galleryObjects), 1);
    std::vector<std::string> lines;
    // Keeps the text of each warning up to its first ':', which is its line number.
    for (const auto& w : p.warnings) lines.push_back(w.substr(0, w.find(':')));
    EXPECT_EQ(lines, (std::vector<std::string>{"1", "4", "10", "11", "12", "14", "15", "16"}))
        << warningsOf(p);
}

// A line of four characters and its LF is read; one of three is not.
TEST(SceneParser, ReadsLinesOfFiveBytes) {
    // "$abc" plus its LF is five bytes, so it is read: the first field "$abc" becomes the name and
    // the text after the '$' becomes the title. "$ab" plus its LF is four bytes, so it is skipped,
    // yet the #SCENE before it still makes a scene with an empty name.
    Parsed p = parse("#SCENE\n$abc\n#SCENE\n$ab\n");
    ASSERT_EQ(countOf(p.model->scenes), 2);
    EXPECT_EQ(p.scene(1).name, "$abc");
    EXPECT_EQ(p.scene(1).title, "abc");
    EXPECT_EQ(p.scene(2).name, "");
}

// A section repeated within a scene throws away what the earlier one of that kind gave. s1 to s3
// go and t1 stays; the empty second #REFERENCE clears r1; the second #GALLERY drops g1 and g2. o1
// stays in the model list, which is why g3 begins at object 1.
TEST(SceneParser, RepeatedSectionsStartOver) {
    Parsed p = parse(
        "#CROSSLINK\n"
        "court 1 1 arrow $Before the first scene\n"
        "#SCENE\n"
        "hall 0 0 $Hall\n"
        "#STILL\n"
        "s1 1 1 1 0 0 0 0 $S1\n"
        "s2 1 1 1 0 0 0 0 $S2\n"
        "s3 1 1 1 0 0 0 0 $S3\n"
        "#VIDEO\n"
        "#STILL\n"
        "t1 1 1 1 0 0 0 0 $T1\n"
        "#REFERENCE\n"
        "r1 1 1 icon 1 $R1\n"
        "#REFERENCE\n"
        "#GALLERY\n"
        "*g1 1 1 $G1\n"
        "o1 1 1 $O1\n"
        "*g2 1 1 $G2\n"
        "#GALLERY\n"
        "*g3 1 1 $G3\n"
        "o2 1 1 $O2\n"
        "#SCENE\n"
        "court 0 0 $Court\n"
        "#STILL\n"
        "*g4 1 1 $A gallery line in another section\n"
        "#GALLERY\n"
        "*g5 1 1 $G5\n");
    // The '*g4' line under #STILL is counted as a gallery too. The #GALLERY after it is the
    // scene's first, so it does not clear g4.
    EXPECT_EQ(countOf(p.scene(2).galleries), 2);  // the first #GALLERY section of the scene
    const Scene& hall = p.scene(1);
    // Unlike a data line before any section, this link raises no warning; it is added to scene 1
    // instead.
    ASSERT_EQ(countOf(hall.crossLinks), 1);  // sections before the first #SCENE belong to scene 1
    EXPECT_EQ(hall.crossLinks[0].target, "court");
    ASSERT_EQ(countOf(hall.stills), 1);
    EXPECT_EQ(hall.stills[0].name, "t1");
    EXPECT_EQ(countOf(hall.references), 0);
    ASSERT_EQ(countOf(hall.galleries), 1);
    EXPECT_EQ(hall.galleries[0].folder, "g3");
    EXPECT_EQ(hall.galleries[0].firstObject, 1);
    EXPECT_EQ(hall.galleries[0].objectCount, 1);
    EXPECT_EQ(countOf(p.model->galleryObjects), 2);
    EXPECT_TRUE(p.warnings.empty()) << warningsOf(p);
}

// A cross link loads a scene by name: one that names no scene of the script
// is warned with its line; the model keeps it as written.
TEST(SceneParser, WarnsAboutCrossLinksToNoScene) {
    // Gallery scenes are named "Gallery-" plus the scene number and the gallery number, so 1-1
    // exists and 1-2 does not. The second "hall" is named "hall-copy". "yard" is defined further
    // down, and "YARD" is accepted because case is ignored.
    Parsed p = parse(
        "#SCENE\n"
        "hall 0 0 $Hall\n"
        "#CROSSLINK\n"
        "yard 1 1 arrow $A scene further down\n"
        "YARD 1 1 arrow $krpano ignores case\n"
        "yrad 1 1 arrow $A typo\n"
        "hall-copy 1 1 arrow $The second hall\n"
        "Gallery-1-1 1 1 arrow $A gallery scene\n"
        "Gallery-1-2 1 1 arrow $No such gallery\n"
        "#GALLERY\n"
        "*pics 1 1 $Pictures\n"
        "#SCENE\n"
        "yard 0 0 $Yard\n"
        "#SCENE\n"
        "hall 0 0 $Hall again\n"
        "#CROSSLINK\n"
        "\xB8\xB6\xB4\xE7 1 1 arrow $A Korean name\n");
    EXPECT_EQ(p.scene(1).crossLinks[2].target, "yrad");
    EXPECT_EQ(warningsOf(p),
              "6: cross link to \"yrad\", which names no scene of the script: the link leads nowhere\n"
              "9: cross link to \"Gallery-1-2\", which names no scene of the script: the link leads nowhere\n"
              "17: cross link to \"\xEB\xA7\x88\xEB\x8B\xB9\", which names no scene of the script: the link "
              "leads nowhere\n");
}

// The names checked are the ones the scene XML gives: a scene named like an
// earlier one but for letter case keeps its own name (no "-copy" name), and
// a scene without a name still has its gallery scenes.
TEST(SceneParser, ChecksCrossLinksAgainstTheNamesOfTheSceneXml) {
    Parsed p = parse(
        "#SCENE\n"
        "Hall 0 0 $Hall\n"
        "#CROSSLINK\n"
        "hall-copy 1 1 arrow $No scene of this name\n"
        "Gallery-3-1 1 1 arrow $The gallery of the scene without a line\n"
        "#SCENE\n"
        "hall 0 0 $Small hall\n"
        "#SCENE\n"
        "#GALLERY\n"
        "*pics 1 1 $Pictures\n");
    ASSERT_EQ(countOf(p.model->scenes), 3);
    EXPECT_EQ(sceneElementName(*p.model, 1), "hall");
    EXPECT_EQ(warningsOf(p),
              "4: cross link to \"hall-copy\", which names no scene of the script: the link leads nowhere\n");
}

TEST(SceneParser, KeepsTheCapacitiesAndWarnsBeyondThem) {
    // Thirteen scenes against a capacity of 12. Scene 1 gets 31 links and 31 galleries against 30
    // each, and scene 2 gets one gallery of 101 objects against 100.
    std::string text;
    for (int n = 1; n <= 13; ++n) {
        text += "#SCENE\nscene" + std::to_string(n) + " 0 0 $Scene\n";
        if (n == 1) {
            text += "#CROSSLINK\n";
            // j % 12 + 1 keeps every target within scene1 to scene12, so no cross-link warning is
            // added to the six counted below. Link 30 aims at 30 % 12 + 1 = 7, which is checked
            // below as "scene7".
            for (int j = 1; j <= 31; ++j) text += "scene" + std::to_string(j % 12 + 1) + " 1 2 arrow $L\n";
            text += "#GALLERY\n";
            for (int g = 1; g <= 31; ++g) text += "*g" + std::to_string(g) + " 1 2 $G\n";
        }
        if (n == 2) {
            text += "#GALLERY\n*big 0 0 $Big\n";
            for (int k = 1; k <= 101; ++k) text += "o" + std::to_string(k) + " 1 1 $O\n";
        }
        // This still belongs to the dropped 13th scene, so it lands nowhere and is warned as the
        // sixth warning.
        if (n == 13) text += "#STILL\ns 1 1 1 0 0 0 0 $S\n";
    }
    Parsed p = parse(text);
    EXPECT_EQ(countOf(p.model->scenes), 12);
    EXPECT_EQ(p.scene(12).name, "scene12");
    EXPECT_EQ(countOf(p.scene(12).stills), 0);
    EXPECT_EQ(countOf(p.scene(1).crossLinks), 30);
    EXPECT_EQ(p.scene(1).crossLinks[29].target, "scene7");
    EXPECT_EQ(countOf(p.scene(1).galleries), 30);
    EXPECT_EQ(countOf(p.model->galleryObjects), 100);
    EXPECT_EQ(p.scene(2).galleries[0].objectCount, 100);
    // 31st link, 31st gallery, 101st object, 13th scene, its data line and its still
    ASSERT_EQ(p.warnings.size(), 6u) << warningsOf(p);
    EXPECT_NE(p.warnings[0].find("at most 30 entries"), std::string::npos);
    EXPECT_NE(p.warnings[1].find("at most 30 galleries"), std::string::npos);
    EXPECT_NE(p.warnings[2].find("at most 100 gallery objects"), std::string::npos);
    EXPECT_NE(p.warnings[3].find("at most 12 scenes"), std::string::npos);
}

TEST(SceneParser, CutsLongLinesIntoPieces) {
    // A cross link whose hover text runs past 999 bytes: the rest of the
    // line is a piece of its own, a data line without '$'.
    const std::string link = "court 1 2 arrow $" + std::string(1100, 'x');
    Parsed p = parse("#SCENE\r\ncourt 0 0 $Court\r\n#CROSSLINK\r\n" + link + "\r\ncourt 3 4 arrow $Second\r\n");
    ASSERT_EQ(countOf(p.scene(1).crossLinks), 2);
    EXPECT_EQ(p.scene(1).crossLinks[0].hoverText, std::string(999 - 17, 'x'));
    EXPECT_EQ(p.scene(1).crossLinks[1].hoverText, "Second");
    const std::vector<std::string> expected = {
        "4: line longer than 999 bytes: it is read in pieces of 999 bytes, each as a line of its own",
        "4: line skipped: it has no '$' before its text"};
    EXPECT_EQ(p.warnings, expected);
}

// ---- field scanning ---------------------------------------------------------

TEST(FieldScanner, ReadsLikeScanf) {
    // Format letters: s reads a word, d an int and g a float. An empty bad field means reading
    // ended without a word stopping it, as at the end of the text.
    struct Case {
        const char* text;
        const char* format;  // s, d, g
        const char* expected;  // the values read, blank-separated
        const char* bad;       // the field that stopped the reading
    };
    // Cases to note: "12abc" gives 12 and leaves "abc" for the next field. Out-of-range integers
    // clamp to the int limits. 1e40 clamps to the largest float and 1e-50 goes to 0. "0x10" gives
    // 0 with "x10" left over. "inf", "nan" and "." are rejected.
    const Case cases[] = {
        {"hall 90 0", "sdd", "hall 90 0", ""},
        {"  hall\t 90\r\n", "sdd", "hall 90", ""},
        {"12abc 7", "dsd", "12 abc 7", ""},
        {"+5 -0 -12", "ddd", "5 0 -12", ""},
        {"- 5", "dd", "", "-"},
        {"+x", "d", "", "+x"},
        {"abc 5", "dd", "", "abc"},
        {"99999999999999999999 -99999999999999999999", "dd", "2147483647 -2147483648", ""},
        {"2147483648 -2147483649", "dd", "2147483647 -2147483648", ""},
        {"0.5 .5 5. 1e3 1E-2 -2.5e+1", "gggggg", "0.5 0.5 5 1000 0.01 -25", ""},
        {"1e 2", "gg", "1", "e"},  // "1e": the letter is not part of the number
        {"1e+x", "gs", "1 e+x", ""},
        {"0x10", "gs", "0 x10", ""},
        {"inf", "g", "", "inf"},
        {"nan", "g", "", "nan"},
        {".", "g", "", "."},
        {"1e40 -1e40", "gg", "3.40282e+38 -3.40282e+38", ""},
        {"1e-50", "g", "0", ""},
        {"0.6$Title", "gs", "0.6 $Title", ""},
        {"p1 1", "sdgs", "p1 1", ""},
        {"", "s", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FieldScanner scan(c.text);
        std::string got;
        // Reads the fields in format order and stops at the first failed read, so got holds only
        // the values read before the stop.
        for (const char* f = c.format; *f; ++f) {
            std::string value;
            bool ok = false;
            if (*f == 's') {
                ok = scan.text(value);
            } else if (*f == 'd') {
                int n = 0;
                ok = scan.integer(n);
                value = std::to_string(n);
            } else {
                float x = 0;
                ok = scan.real(x);
                char buffer[32];
                // The float is widened for %g, which prints it in the form the expected strings
                // are written in, such as 3.40282e+38.
                std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(x));
                value = buffer;
            }
            if (!ok) break;
            if (!got.empty()) got += ' ';
            got += value;
        }
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(std::string(scan.badField()), c.bad);
    }
}

// ---- the listing ------------------------------------------------------------

TEST(SceneListing, PrintsEveryTableOfEveryScene) {
    // Each table is printed with its own numbering. Gallery objects are numbered across the whole
    // model, so the second gallery's objects are 4 and 5, and a gallery line ends in first object
    // and count, as in 3-2.
    Parsed p = parse(
        "#SCENE\n"
        "hall 90 -5 $Main Hall\n"
        "#CROSSLINK\n"
        "court 120 -5 hotspot_arrow 90 $To the court\n"
        "#OUTLINK\n"
        "tour2.xml(hall) 10 20 door $Other tour\n"
        "#STILL\n"
        "p01 30 10 0.5 1 4 5 6 $Old map\n"
        "p02 31 11 1.0 0 0 0 0 $New map\n"
        "#VIDEO\n"
        "v1 40 -3 2 $Film\n"
        "#GALLERY\n"
        "*gal1 200 0 $Portraits\n"
        "a 1 0.6 $A\n"
        "b 1 0.6 $B\n"
        "c 2 0.8 $C\n"
        "*gal2 210 1 $Letters\n"
        "d 1 1.25 $D\n"
        "e 1 0.000012 $E\n"
        "#REFERENCE\n"
        "map.kml 1 2 /VR/style/earth.png 0.75 $Map\n"
        "#SCENE\n"
        "court 0 0 $\xB0\xA1\xB3\xAA\n");  // Korean title in ANSI
    // An empty table still prints its blank line, so scene 2, which has no tables, ends in six
    // newlines. Scales print like %g: 1.0 as 1 and 0.000012 as 1.2e-05. The ANSI title of scene 2
    // comes out in UTF-8.
    const std::string expected =
        "\n#Scene 1: Main Hall hall (90, -5)\n\n"
        "  Cross Link 1: To the court court (120, -5)\n"
        "\n"
        "  Out Link 1: Other tour tour2.xml(hall) (10, 20)\n"
        "\n"
        "  Still Image 1: Old map p01[0.5] (30, 10) 4 5 6\n"
        "  Still Image 2: New map p02[1] (31, 11) 0 0 0\n"
        "\n"
        "  Video 1: Film v1[2] (40, -3)\n"
        "\n"
        "  Gallery 1: Portraits gal1 (200, 0) 0-3\n"
        "\tGallery Object 1: A 1 a 0.6\n"
        "\tGallery Object 2: B 1 b 0.6\n"
        "\tGallery Object 3: C 2 c 0.8\n"
        "  Gallery 2: Letters gal2 (210, 1) 3-2\n"
        "\tGallery Object 4: D 1 d 1.25\n"
        "\tGallery Object 5: E 1 e 1.2e-05\n"
        "\n"
        "  Reference 1: Map map.kml /VR/style/earth.png[0.75] (1, 2)\n"
        "\n"
        "\n#Scene 2: \xEA\xB0\x80\xEB\x82\x98 court (0, 0)\n\n"
        "\n\n\n\n\n\n";
    EXPECT_EQ(sceneListing(*p.model), expected);
}

TEST(SceneListing, IsEmptyWithoutScenes) {
    // With no #SCENE at all, the link before it makes no scene, and the listing is empty.
    Parsed p = parse("#CROSSLINK\ncourt 1 2 arrow $Link\n");
    EXPECT_EQ(countOf(p.model->scenes), 0);
    EXPECT_EQ(sceneListing(*p.model), "");
}

}  // namespace
}  // namespace scene
