// Splitting the command-line argument into the list directory and base name.

#include <gtest/gtest.h>

#include "frontend/frontend.h"
#include "scene/vistacraft.h"

namespace scene {
namespace {

TEST(Names, SplitsTheArgument) {
    struct Case {
        const char* argument;
        const char* directory;
        const char* base;
    };
    // Each case expects an argument naming a .lst file to split at its last separator with the
    // extension dropped, and any other argument to be taken whole as the directory, with its last
    // component as the base name. So "D:\\Tours.2020\\Tour" stays a directory and "tour.v2.lst"
    // keeps "tour.v2".
    const Case cases[] = {
        {"D:\\VR\\Tour\\Tour.lst", "D:\\VR\\Tour", "Tour"},
        {"D:\\VR\\Tour", "D:\\VR\\Tour", "Tour"},
        {"D:\\VR\\Tour\\", "D:\\VR\\Tour", "Tour"},
        {"D:\\My Tours\\Tour.lst", "D:\\My Tours", "Tour"},
        {"Tour.lst", "", "Tour"},
        {"Tour", "Tour", "Tour"},
        {"examples/tour", "examples/tour", "tour"},
        {"examples/tour/", "examples/tour", "tour"},
        {"examples/tour/tour.lst", "examples/tour", "tour"},
        {"./tour.lst", ".", "tour"},
        {"../a.b/tour.lst", "../a.b", "tour"},
        {"D:\\Tours.2020\\Tour", "D:\\Tours.2020\\Tour", "Tour"},
        {"C:\\my.dir\\tour.v2.lst", "C:\\my.dir", "tour.v2"},
        {"/Tour.lst", "/", "Tour"},
    };
    for (const Case& c : cases) {
        // Names the argument in any failure the loop reports, so a failing case can be told from
        // the others.
        SCOPED_TRACE(c.argument);
        const std::optional<Names> names = formNames(c.argument);
        // Stops this test before an empty optional is dereferenced below.
        ASSERT_TRUE(names);
        const Names& paths = *names;
        EXPECT_EQ(paths.listDirectory, c.directory);
        EXPECT_EQ(paths.baseName, c.base);
        const std::string& dir = paths.listDirectory;
        const std::string base = c.base;
        // Each derived path is expected to be the base name plus its own extension, joined to the
        // list directory.
        EXPECT_EQ(paths.listPath, frontend::joinPath(dir, base + ".lst"));
        EXPECT_EQ(paths.scratchListPath, frontend::joinPath(dir, base + ".asc"));
        EXPECT_EQ(paths.mainPagePath, frontend::joinPath(dir, base + ".htm"));
        EXPECT_EQ(paths.startScenePath, frontend::joinPath(dir, base + "scene.htm"));
        EXPECT_EQ(paths.xmlScratchPath, frontend::joinPath(dir, base + ".tmp"));
        EXPECT_EQ(paths.sceneXmlPath, frontend::joinPath(dir, base + ".xml"));
        // The loader's file name is fixed, whatever the base name.
        EXPECT_EQ(paths.loaderPath, frontend::joinPath(dir, "loadPanoScene.xml"));
    }
}

TEST(Names, JoinsWithThePlatformSeparator) {
    EXPECT_EQ(formNames("Tour")->listPath, std::string("Tour") + frontend::separator + "Tour.lst");
    const std::optional<Names> here = formNames("Tour.lst");
    ASSERT_TRUE(here);
    // An empty list directory is expected to leave the bare file name, with no separator before
    // it.
    EXPECT_EQ(here->listPath, "Tour.lst");  // the current directory
    EXPECT_EQ(here->loaderPath, "loadPanoScene.xml");
}

TEST(Names, RefusesAnArgumentWithoutABaseName) {
    // None of these arguments has a last component that can serve as a base name, so formNames is
    // expected to give no value.
    for (const char* argument : {".", "..", "/", "tours/.."}) {
        EXPECT_FALSE(formNames(argument)) << argument;
    }
}

}  // namespace
}  // namespace scene
