// Vistacraft end to end on the files beside its scene script: the pano.xml
// files it reads (one whose image block is not well-formed XML, found by
// fuzzing; one in UTF-8 with Korean text; one that is an output of the run
// itself), and the name of the scene script where the scene XML uses it.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/support.h"

namespace {

testsupport::Result vistacraft(const testsupport::TempDir& dir, const std::string& argument) {
    return testsupport::run(testsupport::programPath("vistacraft"), {argument}, dir.path());
}

// The scene gets an empty image element and a warning naming the line where
// the block opens, and the scene XML stays well-formed.
TEST(Pano, MalformedImageBlockKeepsSceneXmlWellFormed) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "Tour.lst", "#SCENE\nhall 90 0 $Hall\n");
    std::filesystem::create_directory(dir / "hall");
    testsupport::writeFile(dir / "hall/pano.xml",
                           "<krpano>\n\t<image 10 0.5 1 0 0 0 $x\n\t\t<level>\n</krpano>\n");
    testsupport::Result r = vistacraft(dir, "Tour.lst");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, testsupport::nativePath("vistacraft: warning: hall/pano.xml:2: the <image> block is not "
                                             "well-formed XML: the scene has no panorama image\n"));
    std::string message;
    EXPECT_TRUE(testsupport::xmlWellFormed(dir / "Tour.xml", &message)) << message;
}

// A pano.xml as the panorama tools save it, UTF-8 with Korean folder names,
// with or without a byte-order mark or a declaration: its characters reach
// the scene XML as they are.
TEST(Pano, KoreanTextOfAUtf8PanoXmlComesOutWhole) {
    const std::string tile = "\xED\x83\x80\xEC\x9D\xBC";  // 타일
    const std::string block = "<krpano>\n\t<image>\n\t\t<cube url=\"" + tile + "/%s.jpg\" />\n\t</image>\n</krpano>\n";
    for (const std::string& pano : {block, testsupport::bom + block,
                                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + block}) {
        SCOPED_TRACE(pano.substr(0, 10));
        testsupport::TempDir dir;
        testsupport::writeFile(dir / "Tour.lst", "#SCENE\nhall 90 0 $Hall\n");
        std::filesystem::create_directory(dir / "hall");
        testsupport::writeFile(dir / "hall/pano.xml", pano);
        testsupport::Result r = vistacraft(dir, "Tour.lst");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const std::string xml = testsupport::readFile(dir / "Tour.xml");
        EXPECT_NE(xml.find("\t\t<image>\r\n\t\t<cube url=\"hall/" + tile + "/%s.jpg\" />\r\n\t\t</image>\r\n"),
                  std::string::npos)
            << xml;
    }
}

// The scene "." of the script pano.lst has the pano.xml of the list folder,
// which is also the scene XML that the run writes: refused before anything
// is written, and the pano.xml stays as it was.
TEST(Pano, APanoXmlThatIsAnOutputIsRefused) {
    testsupport::TempDir dir;
    const std::string pano = "<krpano>\n\t<image>\n\t\t<cube url=\"p_%s.jpg\" />\n\t</image>\n</krpano>\n";
    testsupport::writeFile(dir / "pano.lst", "#SCENE\nhall 0 0 $Hall\n#SCENE\n. 0 0 $Here\n");
    testsupport::writeFile(dir / "pano.xml", pano);
    std::filesystem::create_directory(dir / "hall");
    testsupport::writeFile(dir / "hall/pano.xml", pano);
    testsupport::Result r = vistacraft(dir, "pano.lst");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("vistacraft: error: the panorama description " + testsupport::nativePath("./pano.xml") +
                         " of scene \".\" is the file pano.xml that this run writes"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out.find("has been Created"), std::string::npos) << r.out;
    EXPECT_EQ(testsupport::readFile(dir / "pano.xml"), pano);
    EXPECT_EQ(testsupport::listDir(dir.path()), (std::vector<std::string>{"hall", "pano.lst", "pano.xml"}));
}

// The base name reaches a krpano action only in the way back from a video
// loaded as a panorama: a name with a blank is told of there, and only there.
TEST(Pano, ABaseNameThatBreaksTheWayBackFromAVideoIsWarned) {
    const std::string pano = "<krpano>\n\t<image>\n\t\t<cube url=\"p_%s.jpg\" />\n\t</image>\n</krpano>\n";
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        testsupport::TempDir dir;
        testsupport::writeFile(dir / "My Tour.lst",
                               "#SCENE\nhall 0 0 $Hall\n#VIDEO\nfilm 1 2 " + std::to_string(kind) + " $Film\n");
        std::filesystem::create_directory(dir / "hall");
        testsupport::writeFile(dir / "hall/pano.xml", pano);
        testsupport::Result r = vistacraft(dir, "My Tour.lst");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, kind == 1 ? ""
                                   : "vistacraft: warning: the name \"My Tour\" holds ' ', which ends a krpano "
                                     "action argument: the way back from the videos to the tour will not work\n");
    }
}

}  // namespace
