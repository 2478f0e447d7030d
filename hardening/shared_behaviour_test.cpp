// What every program does alike, run on each of them: the usage without
// an argument, the options, a list file that is missing or cannot be read,
// and a list file that the run would write or delete.
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "settings.h"
#include "testsupport/programs.h"
#include "testsupport/support.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ProgramCase;
using testsupport::ProgramOutput;
using testsupport::Result;
using testsupport::TempDir;

std::string diagnostics(const Result& r) { return "stdout:\n" + r.out + "\nstderr:\n" + r.err; }

class SharedBehaviour : public ::testing::TestWithParam<ProgramCase> {
protected:
    Result run(const std::vector<std::string>& args, const std::string& cwd) const {
        return testsupport::run(testsupport::programPath(GetParam().name), args, cwd);
    }
    bool untouched(const std::string& dir, const ProgramOutput& o) const {
        return testsupport::readFile(dir + "/" + o.name) == testsupport::earlier(o.name);
    }
};

// Without an argument: the usage alone on standard output, the reason on
// standard error, status 2, nothing written.
TEST_P(SharedBehaviour, UsageWithoutAnArgument) {
    const ProgramCase& p = GetParam();
    TempDir dir;
    const Result r = run({}, dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, p.usage);
    EXPECT_EQ(r.err, std::string(p.name) + ": error: no list file given\n");
    EXPECT_TRUE(testsupport::listDir(dir.path()).empty());
}

// Options before "--", the path after it; usage errors touch nothing.
TEST_P(SharedBehaviour, CommandLineOptions) {
    const ProgramCase& p = GetParam();
    TempDir dir;
    testsupport::laySite(p, dir.path(), false);
    Result r = run({"--help"}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    for (const std::string& part : {std::string("Usage: "), std::string("--encoding=ansi|utf-8"),
                                   std::string("Exit status:"), std::string(p.name) + "(1)"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
    r = run({"-h"}, dir.path());
    EXPECT_EQ(r.status, 0);
    r = run({"--version"}, dir.path());
    EXPECT_EQ(r.status, 0);
    // The command, the package and its version, then the banner.
    EXPECT_EQ(r.out, std::string(p.name) + " (Halvane) 1.0.0\n" + (p.banner + 1) + "\n");
    for (std::vector<std::string> args : {std::vector<std::string>{"--verbose"}, {p.argument, "--verbose"},
                                          {"--encoding=latin1", p.argument}}) {
        r = run(args, dir.path());
        EXPECT_EQ(r.status, 2) << diagnostics(r);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind(std::string(p.name) + ": error: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("Usage: "), std::string::npos) << r.err;
    }
    EXPECT_NE(run({"--verbose"}, dir.path()).err.find("unknown option '--verbose'"), std::string::npos);
    for (const ProgramOutput& o : p.outputs) EXPECT_TRUE(untouched(dir.path(), o)) << o.name;

    // An ANSI list read as ANSI on request, given after "--".
    r = run({"--encoding=ansi", "--", p.argument}, dir.path());
    EXPECT_EQ(r.status, 0) << diagnostics(r);
    EXPECT_NE(r.out.find("Text Encoding of LST file: 0 "), std::string::npos) << r.out;
    for (const ProgramOutput& o : p.outputs) EXPECT_FALSE(untouched(dir.path(), o)) << o.name;
}

// A list file that is not there, or that cannot be read (a folder stands at
// its name): the banner, the names, the program's own line, status 1, no
// output touched.  (An unreadable list once gave outputs of an empty list
// over the earlier ones.)
TEST_P(SharedBehaviour, ListMissingOrUnreadable) {
    const ProgramCase& p = GetParam();
    for (bool folder : {false, true}) {
        // Under wine a folder opened as a file fails in a way of its own.
        if (folder && testsupport::onWindows) continue;
        SCOPED_TRACE(folder ? "a folder at the list's name" : "no list");
        TempDir dir;
        testsupport::laySite(p, dir.path(), true);
        fs::remove(testsupport::fsPath(dir / p.listName));
        if (folder) fs::create_directory(testsupport::fsPath(dir / p.listName));
        const Result r = run({p.argument}, dir.path());
        EXPECT_EQ(r.status, 1) << diagnostics(r);
        EXPECT_EQ(r.out, std::string(p.banner) + "\n" + settings::credit + "\n\n" + p.namesLines + p.notFound +
                             " \"" + p.listName + "\" Not Found!\n");
        // Standard error tells why, whatever the line on standard output.
        const std::string why = folder ? ": error: cannot read " : ": error: cannot open the list file ";
        EXPECT_NE(r.err.find(std::string(p.name) + why + p.listName), std::string::npos) << diagnostics(r);
        for (const ProgramOutput& o : p.outputs) EXPECT_TRUE(untouched(dir.path(), o)) << o.name;
        EXPECT_FALSE(testsupport::exists(dir / p.scratchList));
        EXPECT_FALSE(testsupport::exists(dir / p.outputScratch));
    }
}

// A list file that is also a file the run writes or deletes (a second name
// for it at an output's or a scratch file's name) is refused before
// anything is touched.
TEST_P(SharedBehaviour, RefusesAListFileTheRunWouldWriteOrDelete) {
    const ProgramCase& p = GetParam();
    std::vector<std::string> written{p.scratchList, p.outputScratch};
    for (const ProgramOutput& o : p.outputs) written.push_back(o.name);
    for (const std::string& name : written) {
        SCOPED_TRACE(name);
        TempDir dir;
        const std::string list = testsupport::laySite(p, dir.path(), true);
        fs::remove(testsupport::fsPath(dir / name));
        testsupport::linkFile(p.listName, dir / name);
        const std::vector<std::string> before = testsupport::listDir(dir.path());
        const Result r = run({p.argument}, dir.path());
        EXPECT_EQ(r.status, 2) << diagnostics(r);
        EXPECT_NE(r.err.find(std::string(p.name) + ": error: "), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("Text Encoding"), std::string::npos) << r.out;
        EXPECT_EQ(testsupport::readFile(dir / p.listName), list);
        EXPECT_EQ(testsupport::listDir(dir.path()), before);
        for (const ProgramOutput& o : p.outputs)
            if (o.name != name) {
                EXPECT_TRUE(untouched(dir.path(), o)) << o.name;
            }
    }
}

// The programs that read the list under the name given refuse a list given
// under the name of a file the run writes or deletes.  A list saved as
// Name.txt (as Notepad saves it) would be overwritten by the scratch text:
// the message advises to rename it to Name.lst.
TEST_P(SharedBehaviour, RefusesAListGivenUnderTheNameOfAFileTheRunWrites) {
    const ProgramCase& p = GetParam();
    if (p.clashingArguments.empty()) GTEST_SKIP() << "the list file is always Name.lst";
    for (const std::string& argument : p.clashingArguments) {
        SCOPED_TRACE(argument);
        TempDir dir;
        // UTF-8: a scratch list would be written.
        const std::string list = testsupport::bom + testsupport::readFile(testsupport::sourcePath(p.fixture));
        testsupport::writeFile(dir / argument, list);
        const Result r = run({argument}, dir.path());
        EXPECT_EQ(r.status, 2) << diagnostics(r);
        EXPECT_NE(r.err.find(std::string(p.name) + ": error: the list file " + argument), std::string::npos)
            << r.err;
        if (argument.ends_with(".txt")) {
            EXPECT_NE(r.err.find(argument.substr(0, argument.size() - 4) + ".lst"), std::string::npos) << r.err;
        }
        EXPECT_EQ(r.out.find("Text Encoding"), std::string::npos) << r.out;
        EXPECT_EQ(testsupport::readFile(dir / argument), list);
        EXPECT_EQ(testsupport::listDir(dir.path()), std::vector<std::string>{argument});
    }
}

// A file or folder already at a scratch name (the editor's hall.txt, say,
// or another run's) stays exactly as it was: the run takes the free name
// NAME-1.EXT beside it, says so on standard error, writes every output and
// removes only its own scratch files.  Standard output is the same as when
// nothing is there.
TEST_P(SharedBehaviour, ScratchNameTakenStaysAsItWas) {
    const ProgramCase& p = GetParam();
    std::string plainOut;
    {
        TempDir dir;
        testsupport::laySite(p, dir.path(), true);
        plainOut = run({p.argument}, dir.path()).out;
    }
    auto freeName = [](const std::string& name, int n) {
        const std::size_t dot = name.rfind('.');
        return name.substr(0, dot) + "-" + std::to_string(n) + name.substr(dot);
    };
    struct Case {
        std::string name;
        bool folder;
        bool firstFreeTaken;
    } cases[] = {
        {p.scratchList, false, false},
        {p.scratchList, true, false},
        {p.outputScratch, false, false},
        {p.outputScratch, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (c.folder ? " (a folder)" : " (a file)") + (c.firstFreeTaken ? ", and -1 too" : ""));
        TempDir dir;
        testsupport::laySite(p, dir.path(), true);
        const std::string mine = "the editor's own text\r\n";
        const std::string blocked = c.folder ? dir / c.name + "/keep" : dir / c.name;
        if (c.folder) fs::create_directory(testsupport::fsPath(dir / c.name));
        testsupport::writeFile(blocked, mine);
        if (c.firstFreeTaken) testsupport::writeFile(dir / freeName(c.name, 1), mine);
        const std::vector<std::string> before = testsupport::listDir(dir.path());
        const Result r = run({p.argument}, dir.path());
        EXPECT_EQ(r.status, 0) << diagnostics(r);
        EXPECT_EQ(r.out, plainOut);
        const std::string used = freeName(c.name, c.firstFreeTaken ? 2 : 1);
        EXPECT_NE(r.err.find(std::string(p.name) + ": note: " + c.name +
                             " is there already and is left as it is; this run's scratch file is " + used + "\n"),
                  std::string::npos)
            << diagnostics(r);
        EXPECT_EQ(testsupport::readFile(blocked), mine);
        if (c.firstFreeTaken) {
            EXPECT_EQ(testsupport::readFile(dir / freeName(c.name, 1)), mine);
        }
        EXPECT_EQ(testsupport::listDir(dir.path()), before);  // no scratch file of the run is left
        for (const ProgramOutput& o : p.outputs) EXPECT_FALSE(untouched(dir.path(), o)) << o.name;
    }
}

// Lists dropped together on a program come as one argument each: each is
// converted in turn, with the options given, as if run once for it, and the
// status is the worst of the runs.
TEST_P(SharedBehaviour, SeveralListsAreConvertedInTurn) {
    const ProgramCase& p = GetParam();
    const std::string one = testsupport::nativePath("one/" + p.argument);
    const std::string two = testsupport::nativePath("two/" + p.argument);
    const std::string banner = std::string(p.banner) + "\n" + settings::credit + "\n\n";
    for (bool firstFails : {false, true}) {
        SCOPED_TRACE(firstFails ? "the first run fails" : "both runs succeed");
        TempDir dir;
        testsupport::laySite(p, dir / "one", false);
        testsupport::laySite(p, dir / "two", false);
        const ProgramOutput& blocked = p.outputs.front();
        if (firstFails) {
            fs::remove(testsupport::fsPath(dir / ("one/" + blocked.name)));
            fs::create_directory(testsupport::fsPath(dir / ("one/" + blocked.name)));
        }
        const Result r = run({"--encoding=ansi", one, two}, dir.path());
        EXPECT_EQ(r.status, firstFails ? 1 : 0) << diagnostics(r);
        EXPECT_EQ(r.out.find(banner), 0u) << r.out;
        EXPECT_NE(r.out.find(banner, banner.size()), std::string::npos) << r.out;
        // The option reached both runs.
        EXPECT_NE(r.out.find("Text Encoding of LST file: 0 "), r.out.rfind("Text Encoding of LST file: 0 ")) << r.out;
        for (const char* site : {"one", "two"})
            for (const ProgramOutput& o : p.outputs)
                if (!(firstFails && site == std::string("one") && o.name == blocked.name)) {
                    EXPECT_FALSE(untouched(dir / site, o)) << site << "/" << o.name << "\n" << diagnostics(r);
                }
    }
}

// Two runs at once on the same list (a double click twice): each gets
// scratch files of its own, nothing of the editor's is lost, and every
// output is whole and the result of one run, the same as a run alone
// writes.  Started together many times, as the timing differs from try to
// try; bounded, as each try is two short runs.
TEST_P(SharedBehaviour, TwoRunsAtOnceOnOneList) {
    const ProgramCase& p = GetParam();
    std::vector<std::string> alone;
    std::vector<std::string> names;
    {
        TempDir dir;
        testsupport::laySite(p, dir.path(), true);
        names = testsupport::listDir(dir.path());
        const Result r = run({p.argument}, dir.path());
        ASSERT_EQ(r.status, 0) << diagnostics(r);
        for (const ProgramOutput& o : p.outputs) alone.push_back(testsupport::readFile(dir / o.name));
    }
    const int tries = testsupport::onWindows ? 5 : 20;
    for (int attempt = 0; attempt < tries; ++attempt) {
        SCOPED_TRACE("try " + std::to_string(attempt));
        TempDir dir;
        const std::string list = testsupport::laySite(p, dir.path(), true);
        Result first, second;
        std::thread other([&] { second = run({p.argument}, dir.path()); });
        first = run({p.argument}, dir.path());
        other.join();
        for (const Result* r : {&first, &second}) {
            EXPECT_EQ(r->status, 0) << diagnostics(*r);
            // A run that had to take other scratch names says so, and says nothing else.
            if (!r->err.empty()) {
                EXPECT_EQ(r->err.rfind(std::string(p.name) + ": note: ", 0), 0u) << r->err;
                EXPECT_NE(r->err.find("this run's scratch file is "), std::string::npos) << r->err;
            }
        }
        EXPECT_EQ(testsupport::readFile(dir / p.listName), list);
        EXPECT_EQ(testsupport::listDir(dir.path()), names);  // no scratch or partial file is left
        for (std::size_t i = 0; i < p.outputs.size(); ++i)
            EXPECT_EQ(testsupport::readFile(dir / p.outputs[i].name), alone[i]) << p.outputs[i].name;
    }
}

// The table that these tests and the fault tests run over has a row for
// every program of programs.txt, which the build and the scripts read.
TEST(ProgramTable, HasARowForEveryListedProgram) {
    std::vector<std::string> rows;
    for (const ProgramCase& p : testsupport::programCases()) rows.push_back(p.name);
    EXPECT_EQ(rows, testsupport::listedPrograms());
}

INSTANTIATE_TEST_SUITE_P(Programs, SharedBehaviour, ::testing::ValuesIn(testsupport::programCases()),
                         [](const ::testing::TestParamInfo<ProgramCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
