// The programs on the file system of the platform they run on: Unicode
// file and folder names, both separators, names that one file system sees
// as one file, and outputs that another program holds or that may not be
// written.  The same cases run on Linux and on Windows (under wine, in both
// ANSI code pages); their expectations differ only where the platforms do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "testsupport/support.h"

namespace {

using testsupport::readFile;
using testsupport::Result;
using testsupport::TempDir;
using testsupport::writeFile;

const std::string& sep = testsupport::separator;
const std::string folder = "\xEC\x9E\x90\xEB\xA3\x8C";                      // 자료
const std::string ontology = "\xEC\x98\xA8\xED\x86\xA8\xEB\xA1\x9C\xEC\xA7\x80";  // 온톨로지
const std::string flights = "\xED\x95\xAD\xEA\xB3\xB5";                     // 항공

Result runProgram(const std::string& program, const std::vector<std::string>& args, const TempDir& dir) {
    return testsupport::run(testsupport::programPath(program), args, dir.path());
}

// The test helper that runs a program in a situation of an office PC
// (Windows only): a file held by another program, a console in a code page.
std::string windowsRun() { return testsupport::programPath("../tests/windows_run"); }

// What a program writes for console text to a redirected stream (on
// Windows with CR LF), as the test of the code pages below pins it down.
std::string redirected(const std::string& text) {
    const std::string bytes = platform::redirectedText(text);
    return testsupport::onWindows ? testsupport::crlf(bytes) : bytes;
}

std::string circle() { return readFile(testsupport::sourcePath("ontology/tests/fixtures/reading_circle.lst")); }

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// The cases below are run in more than one ANSI code page on Windows: this
// one makes sure the code page is the one the run asks for.
TEST(PlatformNames, RunsInTheCodePageAsked) {
    const char* asked = std::getenv("HALVANE_EXPECT_CODE_PAGE");
    if (!asked) GTEST_SKIP() << "no code page asked for";
    EXPECT_EQ(testsupport::ansiCodePage(), static_cast<unsigned>(std::atoi(asked)));
}

// A Korean folder and list name, given in every form the platform takes:
// the page is the one an ASCII name gives, with the Korean base name in it,
// and the console names the files as they were given.
TEST(PlatformNames, KoreanFolderAndListNamesInEveryForm) {
    TempDir plain;
    std::filesystem::create_directory(testsupport::fsPath(plain / "data"));
    writeFile(plain / "data/zqxbase.lst", circle());
    ASSERT_EQ(runProgram("netloom", {"data/zqxbase.lst"}, plain).status, 0);
    const std::string page = replaced(readFile(plain / "data/zqxbase.htm"), "zqxbase", ontology);

    std::vector<std::string> arguments = {folder + "/" + ontology + ".lst"};
    if (testsupport::onWindows) {
        arguments.push_back(folder + "\\" + ontology + ".lst");
        arguments.push_back(".\\" + folder + "/" + ontology + ".lst");
    }
    for (const std::string& argument : arguments) {
        SCOPED_TRACE(argument);
        TempDir dir;
        std::filesystem::create_directory(testsupport::fsPath(dir / folder));
        writeFile(dir / (folder + "/" + ontology + ".lst"), circle());
        Result r = runProgram("netloom", {argument}, dir);
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string stem = argument.substr(0, argument.find(".lst"));
        EXPECT_NE(r.out.find("Creating " + stem + ".htm .... Encoding: KSX -> UTF-8\n"), std::string::npos)
            << r.out;
        EXPECT_EQ(r.rawOut, redirected(r.out));
        EXPECT_EQ(readFile(dir / (folder + "/" + ontology + ".htm")), page);
        EXPECT_EQ(testsupport::listDir(dir / folder),
                  (std::vector<std::string>{ontology + ".htm", ontology + ".lst"}));
    }
}

// A list deep below the current folder, beyond the 260 characters that
// Windows once limited paths to.
TEST(PlatformNames, LongPaths) {
    TempDir dir;
    std::string relative = ".";
    for (int i = 0; i < 12; ++i) relative += "/" + folder + "-" + std::string(20, static_cast<char>('a' + i));
    std::filesystem::create_directories(testsupport::fsPath(dir / relative));
    ASSERT_GT((dir / relative).size(), 300u);
    writeFile(dir / (relative + "/circle.lst"), circle());
    Result r = runProgram("netloom", {relative + "/circle.lst"}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string page = readFile(dir / (relative + "/circle.htm"));
    EXPECT_NE(page.find("circle"), std::string::npos);
    Result again = runProgram("netloom", {relative + "/circle.lst"}, dir);  // replaces the page
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(readFile(dir / (relative + "/circle.htm")), page);
}

// Globewell's scratch text is "<stem>.txt", the name Notepad saves a list
// under.  Given in another case, that list is the same file where the file
// system ignores case: the run is refused before anything is touched.
TEST(PlatformNames, ListNamedInAnotherCaseIsNeverOverwritten) {
    TempDir dir;
    const std::string list = "#SITE\nhall court 37.5 127.0 $Hall\n#HOST\n/VR/tours\n";
    writeFile(dir / (flights + ".txt"), list);
    Result r = runProgram("globewell", {flights + ".TXT"}, dir);
    if (testsupport::onWindows) {
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("globewell: error: the list file " + flights + ".TXT is the file " + flights + ".txt"),
                  std::string::npos)
            << r.err;
    } else {
        EXPECT_NE(r.status, 0);  // no such file on a file system that tells case apart
    }
    EXPECT_EQ(readFile(dir / (flights + ".txt")), list);
    EXPECT_EQ(testsupport::listDir(dir.path()), std::vector<std::string>{flights + ".txt"});
}

// The command line as every platform takes it (on Windows the wide one):
// options before "--", a Korean path after it, a usage error on standard
// error with status 2 and the option as given; and a Korean list in UTF-8
// without a byte-order mark read as UTF-8, with a note, unless asked.
TEST(PlatformNames, OptionsAndAListWithoutByteOrderMark) {
    TempDir dir;
    const std::string list = "#SITE\nhall court 37.5 127.0 $" + flights + "\n#HOST\n/VR/tours\n";
    std::filesystem::create_directory(testsupport::fsPath(dir / "bom"));
    writeFile(dir / ("bom/" + flights + ".lst"), testsupport::bom + list);
    ASSERT_EQ(runProgram("globewell", {"bom/" + flights}, dir).status, 0);
    const std::string kml = readFile(dir / ("bom/" + flights + ".kml"));

    writeFile(dir / (flights + ".lst"), list);
    Result r = runProgram("globewell", {"--", flights + ".lst"}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Text Encoding of LST file: 1 "), std::string::npos) << r.out;
    EXPECT_EQ(r.err.rfind("globewell: note: " + flights + ".lst has no byte-order mark", 0), 0u) << r.err;
    EXPECT_EQ(r.rawErr, redirected(r.err));
    EXPECT_EQ(readFile(dir / (flights + ".kml")), kml);

    r = runProgram("globewell", {"--encoding=ansi", flights}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Text Encoding of LST file: 0 "), std::string::npos) << r.out;
    EXPECT_NE(readFile(dir / (flights + ".kml")), kml);

    r = runProgram("globewell", {"--help"}, dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--encoding=ansi|utf-8"), std::string::npos) << r.out;
    EXPECT_EQ(r.rawOut, redirected(r.out));

    const struct {
        std::string option, message;
    } refused[] = {
        {"--" + flights, "unknown option '--" + flights + "'"},
        {"--encoding=euc-jp", "unknown encoding 'euc-jp'"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.option);
        r = runProgram("globewell", {flights, c.option}, dir);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("globewell: error: " + c.message, 0), 0u) << r.err;
        EXPECT_NE(r.err.find("Usage: Globewell"), std::string::npos) << r.err;
        EXPECT_EQ(r.rawErr, redirected(r.err));
    }
}

// An output that may not be written, or that another program holds open,
// stays as it was: an error line and status 1.
TEST(PlatformNames, OutputThatCannotBeReplacedStaysAsItWas) {
    if (!testsupport::onWindows)
        GTEST_SKIP() << "a read-only or open file can be replaced on POSIX; the fault tests cover its faults";
    for (bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only" : "held open");
        TempDir dir;
        writeFile(dir / "circle.lst", circle());
        writeFile(dir / "circle.htm", "earlier page");
        struct Closer {
            void operator()(std::FILE* f) const { std::fclose(f); }
        };
        std::unique_ptr<std::FILE, Closer> held;
        if (readOnly) {
            std::filesystem::permissions(testsupport::fsPath(dir / "circle.htm"), std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::remove);
        } else {
            held.reset(platform::openFile(dir / "circle.htm", "rb"));
            ASSERT_TRUE(held);
        }
        Result r = runProgram("netloom", {"circle.lst"}, dir);
        held.reset();
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("netloom: error: cannot "), std::string::npos) << r.err;
        EXPECT_EQ(readFile(dir / "circle.htm"), "earlier page");
        for (const std::string& name : testsupport::listDir(dir.path()))
            EXPECT_EQ(name.find("partial"), std::string::npos) << name;
    }
}

// Vistacraft and Netloom read NAME.lst whatever extension the argument has:
// a file named on the command line that is one of the run's own scratch
// files is refused, never overwritten and deleted.
TEST(PlatformNames, NamedFileThatTheRunWouldDeleteIsRefused) {
    struct Case {
        const char* program;
        const char* named;
    };
    for (const Case& c : {Case{"netloom", "circle.out"}, Case{"vistacraft", "circle.tmp"},
                          Case{"netloom", "circle.asc"}}) {
        SCOPED_TRACE(c.named);
        TempDir dir;
        writeFile(dir / "circle.lst", circle());
        writeFile(dir / c.named, "an editor's own file");
        Result r = runProgram(c.program, {c.named}, dir);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(std::string(c.program) + ": error: " + c.named + " is the file "), std::string::npos)
            << r.err;
        EXPECT_EQ(readFile(dir / c.named), "an editor's own file");
        std::vector<std::string> expected = {"circle.lst", c.named};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(testsupport::listDir(dir.path()), expected);
    }
}

}  // namespace

namespace {

// Windows keeps the names CON, PRN, AUX, NUL, COM1-9 and LPT1-9 for devices
// whatever extension follows, and drops a dot or a blank at the end of a
// name; elsewhere all of these are ordinary names.
TEST(PlatformNames, DeviceNamesAndNamesEndingInADotOrBlank) {
    using platform::ReservedName;
    const struct {
        const char* path;
        ReservedName onWindows;
        const char* device;
    } cases[] = {
        {"aux", ReservedName::device, "aux"},
        {"AUX.lst", ReservedName::device, "AUX"},
        {"D:\\VR\\Nul.tar.gz", ReservedName::device, "Nul"},
        {"tours/con.kml", ReservedName::device, "con"},
        {"C:prn.txt", ReservedName::device, "prn"},
        {"nul .txt", ReservedName::device, "nul"},
        {"Com1.lst", ReservedName::device, "Com1"},
        {"lpt9", ReservedName::device, "lpt9"},
        {"COM\xC2\xB9.kml", ReservedName::device, "COM\xC2\xB9"},  // COM and a superscript one
        {"lpt\xC2\xB3", ReservedName::device, "lpt\xC2\xB3"},
        {"CONOUT$", ReservedName::device, "CONOUT$"},
        {"tour.", ReservedName::dotOrBlankAtEnd, ""},
        {"tour.lst ", ReservedName::dotOrBlankAtEnd, ""},
        {"..\\tour. ", ReservedName::dotOrBlankAtEnd, ""},
        {"com0.lst", ReservedName::none, ""},
        {"com10.lst", ReservedName::none, ""},
        {"lpt\xC2\xB4", ReservedName::none, ""},  // LPT and an acute accent
        {"auxiliary.lst", ReservedName::none, ""},
        {"con-tour.lst", ReservedName::none, ""},
        {"tour.con", ReservedName::none, ""},
        {"con\\tour.lst", ReservedName::none, ""},  // a folder's name is not the file's
        {"..", ReservedName::none, ""},
        {"..\\tour.lst", ReservedName::none, ""},
        {"\xEC\x9E\x90\xEB\xA3\x8C.lst", ReservedName::none, ""},  // 자료.lst
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string_view device = "untouched";
        EXPECT_EQ(platform::reservedName(c.path, &device), testsupport::onWindows ? c.onWindows : ReservedName::none);
        if (testsupport::onWindows && c.onWindows == ReservedName::device) {
            EXPECT_EQ(device, c.device);
        }
    }
}

// `globewell aux` waited forever on the AUX device, `globewell nul` wrote
// its KML into the NUL device and said it was created, `globewell con`
// failed on the console, and `globewell tour.lst.` read tour.lst.  On
// Windows such a run is refused before anything is touched; elsewhere the
// names are files like any other.
TEST(PlatformNames, DeviceNamesAndNamesEndingInADotOrBlankAreRefusedOnWindows) {
    const std::string list = "#SITE\nhall court 37.5 127.0 $Hall\n#HOST\n/VR/tours\n";
    const struct {
        std::string argument, listName, refusal;
    } cases[] = {
        {"aux", "aux.lst", "the list file aux.lst would be the device aux, not a file; nothing was done: rename the "
                           "list file aux.lst so that its name before the first dot is not aux"},
        {"nul", "nul.lst", "the list file nul.lst would be the device nul"},
        {"con", "con.lst", "the list file con.lst would be the device con"},
        {"Com1.lst", "Com1.lst", "the list file Com1.lst would be the device Com1"},
        {"lpt\xC2\xB9", "lpt\xC2\xB9.lst", "the list file lpt\xC2\xB9.lst would be the device lpt\xC2\xB9"},
        {"tour.lst.", "tour.lst.", "the list file tour.lst. ends in a dot or a blank"},
        {"tour.lst ", "tour.lst ", "the list file tour.lst  ends in a dot or a blank"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        TempDir dir;
        writeFile(dir / "tour.lst", list);
        if (!testsupport::onWindows) writeFile(dir / c.listName, list);
        const std::vector<std::string> before = testsupport::listDir(dir.path());
        Result r = runProgram("globewell", {c.argument}, dir);
        if (testsupport::onWindows) {
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err.rfind("globewell: error: " + c.refusal, 0), 0u) << r.err;
            EXPECT_EQ(testsupport::listDir(dir.path()), before);
            EXPECT_EQ(readFile(dir / "tour.lst"), list);
        } else {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_TRUE(testsupport::exists(dir / (c.argument.substr(0, c.argument.find('.')) + ".kml")));
        }
    }
}

// A virus scanner, the search indexer or a cloud folder holds a file just
// written for a moment, without sharing it: the run waits for it.  A file
// held for longer fails the run as before, and the earlier output stays.
TEST(PlatformNames, OutputHeldForAMomentByAnotherProgramIsWaitedFor) {
    if (!testsupport::onWindows) GTEST_SKIP() << "POSIX has no files that another program holds";
    const std::string netloom = testsupport::programPath("netloom");
    TempDir plain;
    writeFile(plain / "circle.lst", circle());
    ASSERT_EQ(runProgram("netloom", {"circle.lst"}, plain).status, 0);
    const std::string page = readFile(plain / "circle.htm");

    // The program takes a few hundred milliseconds to start under wine: a
    // second's hold still finds it waiting for the page.
    TempDir dir;
    writeFile(dir / "circle.lst", circle());
    writeFile(dir / "circle.htm", "earlier page");
    Result r = testsupport::run(windowsRun(), {"hold", "1000", "circle.htm", netloom, "circle.lst"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readFile(dir / "circle.htm"), page);
    EXPECT_EQ(testsupport::listDir(dir.path()), (std::vector<std::string>{"circle.htm", "circle.lst"}));

    writeFile(dir / "circle.htm", "earlier page");
    r = testsupport::run(windowsRun(), {"hold", "forever", "circle.htm", netloom, "circle.lst"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("netloom: error: cannot write circle.htm"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(dir / "circle.htm"), "earlier page");
}

// Redirected to a file or a pipe, the console lines reach the reader in its
// code page: a shell reads them in the console's output code page (after
// `chcp`, say), and with no console the ANSI code page is what readers
// assume.  65001 is UTF-8; a character that a code page lacks comes as a
// numeric reference.
TEST(PlatformNames, RedirectedLinesAreInTheReadersCodePage) {
    const std::string name = "\xED\x95\xAD\xEA\xB3\xB5-\xEB\x98\xA0-\xC3\xA9";  // 항공-똠-é
    const std::string list = "#SITE\nhall court 37.5 127.0 $Hall\n#HOST\n/VR/tours\n";
    const struct {
        unsigned codePage;
        std::string line;
    } cases[] = {
        {949, "List File: \xC7\xD7\xB0\xF8-\x8C\x63-&#00233;.lst\r\n"},
        {1252, "List File: &#54637;&#44277;-&#46624;-\xE9.lst\r\n"},
        {437, "List File: &#54637;&#44277;-&#46624;-\x82.lst\r\n"},
        {65001, "List File: " + name + ".lst\r\n"},
    };
    TempDir dir;
    writeFile(dir / (name + ".lst"), list);
    Result r = runProgram("globewell", {name + ".lst"}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("List File: " + name + ".lst\n"), std::string::npos) << r.out;
    if (!testsupport::onWindows) {
        EXPECT_EQ(r.rawOut, r.out);
        return;
    }
    // Without a console: the ANSI code page the tests run in.
    for (const auto& c : cases) {
        if (c.codePage == testsupport::ansiCodePage()) {
            EXPECT_NE(r.rawOut.find(c.line), std::string::npos) << r.rawOut;
        }
    }
    // With a console in each code page.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        r = testsupport::run(windowsRun(),
                             {"console", std::to_string(c.codePage), testsupport::programPath("globewell"), name + ".lst"},
                             dir.path());
        EXPECT_EQ(r.status, 0) << r.rawErr;
        EXPECT_NE(r.rawOut.find(c.line), std::string::npos) << r.rawOut;
    }
}

// Paths as editors have them on Windows: a UNC path, a drive-relative one
// ("C:Tour" is Tour in the current folder of drive C) and ".\" or "..\"
// before a name.  The names a run derives keep the prefix as given; a list
// that is not there is said so.  On POSIX "C:" is part of a name.
TEST(PlatformNames, EditorsPathPrefixesAreKeptInDerivedNames) {
    const std::string unc = "\\\\server\\share\\\xEC\xA0\x84\xEC\x8B\x9C";  // \\server\share\전시
    const std::string s = testsupport::separator;
    const bool w = testsupport::onWindows;
    const struct {
        std::string argument, baseName, startPage;
    } cases[] = {
        {unc + "\\Tour", "Tour", unc + s + "index.htm"},
        {"C:Tour", w ? "Tour" : "C:Tour", w ? "C:index.htm" : "index.htm"},
        {"c:\\Tour", "Tour", w ? "c:\\index.htm" : "c:" + s + "index.htm"},
        {".\\Tour", "Tour", "." + s + "index.htm"},
        {"..\\Tour", "Tour", ".." + s + "index.htm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        TempDir dir;
        Result r = runProgram("portalcraft", {c.argument}, dir);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find("Halvane Name: " + c.baseName + "\nList File: " + c.argument + ".lst\nMenu File: " +
                             c.argument + "m.xml\n"),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("HTML File: " + c.startPage + "\n"), std::string::npos) << r.out;
        EXPECT_NE(r.err.find("portalcraft: error: cannot open the list file " + c.argument + ".lst"),
                  std::string::npos)
            << r.err;
        EXPECT_TRUE(testsupport::listDir(dir.path()).empty());
    }

    // Vistacraft takes a folder: its list file has the folder's last name.
    TempDir dir;
    Result r = runProgram("vistacraft", {"C:Tour"}, dir);
    EXPECT_NE(r.out.find(w ? "List file: C:Tour\\Tour.lst\n" : "List file: C:Tour/C:Tour.lst\n"), std::string::npos)
        << r.out;
}

// The same prefixes where a list is there: the run writes what a plain
// name gives, beside the list.
TEST(PlatformNames, ListsGivenWithPathPrefixesAreConverted) {
    TempDir plain;
    writeFile(plain / "circle.lst", circle());
    ASSERT_EQ(runProgram("netloom", {"circle.lst"}, plain).status, 0);
    const std::string page = readFile(plain / "circle.htm");

    TempDir dir;
    const std::string name = testsupport::utf8Path(testsupport::fsPath(dir.path()).filename());
    std::vector<std::string> arguments = {"./circle.lst", "../" + name + "/circle.lst"};
    if (testsupport::onWindows) {
        arguments.push_back(".\\circle.lst");
        arguments.push_back("..\\" + name + "\\circle.lst");
        // The drive of the folder the run is in, without a folder: that folder.
        if (dir.path().size() > 2 && dir.path()[1] == ':') arguments.push_back(dir.path().substr(0, 2) + "circle.lst");
    }
    for (const std::string& argument : arguments) {
        SCOPED_TRACE(argument);
        writeFile(dir / "circle.lst", circle());
        Result r = runProgram("netloom", {argument}, dir);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("Creating " + argument.substr(0, argument.size() - 4) + ".htm"), std::string::npos)
            << r.out;
        EXPECT_EQ(readFile(dir / "circle.htm"), page);
        EXPECT_EQ(testsupport::listDir(dir.path()), (std::vector<std::string>{"circle.htm", "circle.lst"}));
        std::filesystem::remove(testsupport::fsPath(dir / "circle.htm"));
    }
}

}  // namespace
