#include <gtest/gtest.h>

#include <filesystem>

#include "frontend/frontend.h"
#include "testsupport/support.h"

using namespace frontend;

namespace {

struct SplitCase {
    const char* path;
    const char* directory;
    const char* last;
    std::size_t firstDot;
    std::size_t lastDot;
};

constexpr auto npos = std::string_view::npos;

TEST(Paths, SplitsOnBothSeparatorsAndFindsDotsInTheLastComponentOnly) {
    const SplitCase cases[] = {
        {"D:\\VR\\Tour\\Tour.lst", "D:\\VR\\Tour", "Tour.lst", 15, 15},
        {"D:/VR/Tour", "D:/VR", "Tour", npos, npos},
        {"Tour.lst", "", "Tour.lst", 4, 4},
        {"./tour.lst", ".", "tour.lst", 6, 6},
        {"../a.b/tour.lst", "../a.b", "tour.lst", 11, 11},
        {"C:\\my.dir\\onto.lst", "C:\\my.dir", "onto.lst", 14, 14},
        {"C:\\work\\onto.old.lst", "C:\\work", "onto.old.lst", 12, 16},
        {"../a.b/tour", "../a.b", "tour", npos, npos},
        {"dir/.hidden", "dir", ".hidden", npos, npos},
        {"..", "", "..", npos, npos},
        {"/x.lst", "/", "x.lst", 2, 2},
        {"mixed\\dir/x.y", "mixed\\dir", "x.y", 11, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(directoryPart(c.path), c.directory);
        EXPECT_EQ(lastComponent(c.path), c.last);
        EXPECT_EQ(firstExtensionDot(c.path), c.firstDot);
        EXPECT_EQ(lastExtensionDot(c.path), c.lastDot);
    }
}

TEST(Paths, JoinUsesThePlatformSeparatorAndTheCurrentDirectoryForNoDirectory) {
    EXPECT_EQ(joinPath("", "Tour.lst"), "Tour.lst");
    EXPECT_EQ(joinPath("D:\\VR", "Tour.lst"), std::string("D:\\VR") + separator + "Tour.lst");
    EXPECT_EQ(joinPath("/", "x.lst"), "/x.lst");
    EXPECT_EQ(joinPath("a/", "x"), "a/x");
}

TEST(Paths, SameFileSeesLinksAndSpellings) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "hall.txt", "x");
    EXPECT_TRUE(sameFile(dir / "hall.txt", dir.path() + "/./hall.txt"));
    EXPECT_FALSE(sameFile(dir / "hall.txt", dir / "hall.asc"));
    EXPECT_TRUE(sameFile(dir / "new.kml", dir.path() + "/sub/../new.kml"));
    std::filesystem::create_hard_link(testsupport::fsPath(dir / "hall.txt"), testsupport::fsPath(dir / "alias.lst"));
    EXPECT_TRUE(sameFile(dir / "alias.lst", dir / "hall.txt"));
    // Names that differ only in case are one file where the file system
    // ignores case (Windows), whether the file exists or not yet.
    EXPECT_EQ(sameFile(dir / "HALL.TXT", dir / "hall.txt"), testsupport::onWindows);
    EXPECT_EQ(sameFile(dir / "NEW.kml", dir.path() + "\\new.KML"), testsupport::onWindows);
    EXPECT_FALSE(sameFile(dir / "new.kml", dir / "new.kmz"));
    // A short 8.3 alias names the file too.
    testsupport::writeFile(dir / "a long list name.txt", "y");
    const std::string alias = testsupport::shortPath(dir / "a long list name.txt");
    if (!alias.empty() && alias != dir / "a long list name.txt") {
        EXPECT_TRUE(sameFile(alias, dir / "a long list name.txt")) << alias;
        EXPECT_FALSE(sameFile(alias, dir / "hall.txt")) << alias;
    }
    // Korean names, existing or not.
    testsupport::writeFile(dir / "\xED\x95\xAD\xEA\xB3\xB5.txt", "x");
    EXPECT_TRUE(sameFile(dir / "\xED\x95\xAD\xEA\xB3\xB5.txt", dir.path() + "/./\xED\x95\xAD\xEA\xB3\xB5.txt"));
    EXPECT_FALSE(sameFile(dir / "\xED\x95\xAD\xEA\xB3\xB5.txt", dir / "hall.txt"));
}

// A scratch file is made only where nothing was; a taken name (by a file,
// a folder or a link to nothing) gets the first free NAME-N.EXT beside it,
// the extension found in the last component only.
TEST(Paths, FreeFileNameNeverTakesAnExistingOne) {
    struct Case {
        std::string asked;
        std::vector<std::string> taken;  // "/" at the end: a folder; "@": a dangling link
        std::string created;
    } cases[] = {
        {"hall.txt", {}, "hall.txt"},
        {"hall.txt", {"hall.txt"}, "hall-1.txt"},
        {"hall.txt", {"hall.txt/", "hall-1.txt"}, "hall-2.txt"},
        {"a.b/scratch", {"a.b/scratch"}, "a.b/scratch-1"},
        {"a.b/x.y.out", {"a.b/x.y.out"}, "a.b/x.y-1.out"},
        {"Tour.tmp", {"Tour.tmp@"}, "Tour-1.tmp"},
    };
    for (const Case& c : cases) {
        // A link to nothing needs a symbolic link, which Windows keeps for the privileged.
        if (testsupport::onWindows && c.taken.size() == 1 && c.taken[0].ends_with("@")) continue;
        testsupport::TempDir dir;
        std::filesystem::create_directory(testsupport::fsPath(dir / "a.b"));
        for (const std::string& t : c.taken) {
            if (t.ends_with("/")) std::filesystem::create_directory(testsupport::fsPath(dir / t));
            else if (t.ends_with("@")) testsupport::linkFile(dir / "nothing", dir / t.substr(0, t.size() - 1));
            else testsupport::writeFile(dir / t, "taken");
        }
        std::string path = dir / c.asked;
        ASSERT_EQ(createFreeFile(path), 0) << c.asked;
        EXPECT_EQ(path, dir / c.created) << c.asked;
        EXPECT_EQ(testsupport::readFile(path), "") << c.asked;
        for (const std::string& t : c.taken)
            if (!t.ends_with("/") && !t.ends_with("@")) {
                EXPECT_EQ(testsupport::readFile(dir / t), "taken") << t;
            }
    }
}

}  // namespace
