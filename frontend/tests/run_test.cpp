/*
 * Tests the command-line front end. They cover how a Run reads its arguments, what it prints on
 * standard output and standard error, and the exit status it leaves. They also cover how
 * runsOfCommandLine splits several dropped lists into separate runs. The helper begin builds an
 * argv, captures both output streams around Run::begin, and collects everything a case compares.
 * The command-line cases sit in one table checked by a single loop.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "frontend/frontend.h"
#include "frontend/messages.h"
#include "settings.h"
#include "testsupport/support.h"

namespace {

// The texts below are the English ones, whatever language the machine
// that runs the tests has.
class EnglishMessages : public ::testing::Environment {
    // Runs once before any test, so the expected texts below match whatever the machine's own
    // language is.
    void SetUp() override { frontend::setMessageLanguage(frontend::Language::english); }
};
// The variable exists only so the registration happens during static initialisation; googletest
// takes ownership of the environment object.
[[maybe_unused]] const auto* const englishMessages = ::testing::AddGlobalTestEnvironment(new EnglishMessages);

// The first field, "tester", prefixes every diagnostic, as in "tester: error: ...". The usage
// text, with its leading newline and trailing blank, is printed as it stands only when no argument
// is given (first case).
const frontend::ProgramInfo info{"tester", "\nUsage: Tester <List> \n", "\nTester 1.0 (2017/01/01)"};

// Everything one call of begin leaves behind, captured for comparison.
struct Begun {
    bool goesOn;
    int status;
    std::string out;
    std::string err;
    std::string argument;
    // Stays ListEncoding::guess unless an --encoding option was read.
    frontend::ListEncoding encoding;
};

// args is a by-value copy because argv points into its buffers, which must outlive run; both end
// when begin returns.
Begun begin(std::vector<std::string> args) {
    std::vector<char*> argv{const_cast<char*>("tester")};
    for (auto& a : args) argv.push_back(a.data());
    // argc counts the program name, so {"a", "b"} gives 3.
    frontend::Run run(info, static_cast<int>(argv.size()), argv.data());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // False when the program should stop here: after help, version or a usage error.
    bool goesOn = run.begin();
    // Standard error is stored first; the braced list is evaluated left to right, so standard
    // output is fetched after exitStatus.
    std::string err = ::testing::internal::GetCapturedStderr();
    return {goesOn, run.exitStatus(), ::testing::internal::GetCapturedStdout(), err, run.argument(),
            run.listEncoding()};
}

TEST(Run, CommandLineCases) {
    // What a run that goes on prints: the banner, the credit line, then a blank line.
    const std::string started = std::string("\nTester 1.0 (2017/01/01)\n") + settings::credit + "\n\n";
    // The short usage reminder that follows each usage error on standard error.
    const std::string usage = "Usage: Tester <List>\nTry 'tester --help' for more information.\n";
    using frontend::ListEncoding;
    struct Case {
        std::vector<std::string> args;
        bool goesOn;
        int status;
        std::string out;      // whole standard output, or its start for --help
        std::string err;      // whole standard error
        std::string argument;
        // Defaults to guess, so only the cases that give --encoding set it.
        ListEncoding encoding = ListEncoding::guess;
    } cases[] = {
        {{}, false, frontend::exitUsage, "\nUsage: Tester <List> \n", "tester: error: no list file given\n", ""},
        {{"--help"}, false, frontend::exitOk, "Usage: Tester <List>\n", "", ""},
        {{"-h"}, false, frontend::exitOk, "Usage: Tester <List>\n", "", ""},
        {{"x", "--help"}, false, frontend::exitOk, "Usage: Tester <List>\n", "", "x"},
        {{"--version"}, false, frontend::exitOk, "tester (Halvane) 1.0.0\nTester 1.0 (2017/01/01)\n", "", ""},
        {{"D:\\My", "Tours\\Tour.lst"}, true, frontend::exitOk, started, "", "D:\\My Tours\\Tour.lst"},
        {{"--verbose"}, false, frontend::exitUsage, "", "tester: error: unknown option '--verbose'\n" + usage, ""},
        {{"tour", "-x"}, false, frontend::exitUsage, "", "tester: error: unknown option '-x'\n" + usage, "tour"},
        {{"--encoding"}, false, frontend::exitUsage, "",
         "tester: error: option '--encoding' needs a value: --encoding=ansi, --encoding=utf-8 or "
         "--encoding=cp949\n" + usage, ""},
        {{"--encoding=latin1", "tour"}, false, frontend::exitUsage, "",
         "tester: error: unknown encoding 'latin1': give --encoding=ansi, --encoding=utf-8 or --encoding=cp949\n" + usage, ""},
        {{"--encoding=utf-8"}, false, frontend::exitUsage, "", "tester: error: no list file given\n" + usage, "",
         ListEncoding::utf8},
        {{"--encoding=utf-8", "my", "tour"}, true, frontend::exitOk, started, "", "my tour", ListEncoding::utf8},
        {{"tour", "--encoding=ansi"}, true, frontend::exitOk, started, "", "tour", ListEncoding::ansi},
        {{"--encoding=cp949", "tour"}, true, frontend::exitOk, started, "", "tour", ListEncoding::cp949},
        // After "--" every argument is part of the path; "-" alone is an argument.
        {{"--", "--help", "-x"}, true, frontend::exitOk, started, "", "--help -x"},
        {{"-", "--", "--"}, true, frontend::exitOk, started, "", "- --"},
        {{"--"}, false, frontend::exitUsage, "", "tester: error: no list file given\n" + usage, ""},
    };
    for (const auto& c : cases) {
        Begun b = begin(c.args);
        // Printed with each failed expectation to tell which case failed.
        const std::string name = ::testing::PrintToString(c.args);
        EXPECT_EQ(b.goesOn, c.goesOn) << name;
        EXPECT_EQ(b.status, c.status) << name;
        // Only a prefix is compared here; together with the length check below it amounts to full
        // equality.
        EXPECT_EQ(b.out.substr(0, c.out.size()), c.out) << name;
        const bool help = c.out.rfind("Usage: Tester <List>\n", 0) == 0;  // the rest is checked below
        if (!help) {
            // Help output is longer than its expected start, so its length is not checked.
            EXPECT_EQ(b.out.size(), c.out.size()) << name;
        }
        EXPECT_EQ(b.err, c.err) << name;
        if (c.goesOn) {
            // The argument is compared only for runs that go on. A stopped run such as {"x",
            // "--help"} may still hold "x" unchecked.
            EXPECT_EQ(b.argument, c.argument) << name;
        }
        // Checked for every case, so {"--encoding=utf-8"} must record utf8 even though it is then
        // refused for lacking a list.
        EXPECT_EQ(b.encoding, c.encoding) << name;
    }
}

// "/?" is the help on Windows, and a path elsewhere.
TEST(Run, SlashQuestionMarkIsTheHelpOnWindows) {
    // A lone "/?" argument.
    Begun b = begin({"/?"});
    EXPECT_EQ(b.goesOn, !testsupport::onWindows);
    EXPECT_EQ(b.out.rfind("Usage: Tester <List>\n", 0) == 0, testsupport::onWindows) << b.out;
    if (!testsupport::onWindows) {
        // Elsewhere it is an ordinary path, kept verbatim.
        EXPECT_EQ(b.argument, "/?");
    }
}

TEST(Run, HelpNamesTheOptionsTheExitStatusesAndTheManual) {
    Begun b = begin({"--help"});
    // The table checks only the first line of the help; these parts must appear anywhere in it.
    for (const char* part : {"--encoding=ansi|utf-8|cp949", "--version", "-h, --help", "Exit status:", "  2  usage",
                             "tester(1)", "docs/"})
        EXPECT_NE(b.out.find(part), std::string::npos) << part << "\n" << b.out;
}

TEST(Run, DiagnosticsGoToStandardErrorAndSetTheStatus) {
    // A one-element argv followed by its null terminator, matching argc 1.
    char* argv[] = {const_cast<char*>("tester"), nullptr};
    frontend::Run run(info, 1, argv);
    ::testing::internal::CaptureStderr();
    // printf-style formatting; a warning names its file and line and leaves the status unchanged.
    run.warningAt("Tour.lst", 14, "a %s", "warning");
    EXPECT_EQ(run.exitStatus(), frontend::exitOk);
    run.error("cannot write %s", "x");
    EXPECT_EQ(run.exitStatus(), frontend::exitFailed);
    run.refuse("refused");
    // In this order the status goes from ok to failed to usage.
    EXPECT_EQ(run.exitStatus(), frontend::exitUsage);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "tester: warning: Tour.lst:14: a warning\ntester: error: cannot write x\ntester: error: refused\n");
}

// Several arguments are several lists only when their joined name names
// nothing and each of them names a list or a folder; the options go to each.
TEST(Run, DroppedListsRunOneByOne) {
    testsupport::TempDir dir;
    // "My", "Exhibition" and "My Exhibition.lst" all exist, so the joined name and each single
    // name are found.
    for (const char* name : {"a.lst", "b.lst", "hall.lst", "My Exhibition.lst", "My", "Exhibition"})
        testsupport::writeFile(dir / name, "x");
    std::filesystem::create_directory(testsupport::fsPath(dir / "Tour"));
    // hall has no ".lst", yet names a list because hall.lst exists.
    const std::string a = dir / "a.lst", b = dir / "b.lst", hall = dir / "hall", tour = dir / "Tour";
    using Runs = std::vector<std::vector<std::string>>;
    struct Case {
        std::vector<std::string> args;
        Runs runs;
    } cases[] = {
        {{a, b}, {{"--", a}, {"--", b}}},
        {{tour, hall, a}, {{"--", tour}, {"--", hall}, {"--", a}}},  // a folder; NAME for NAME.lst
        {{"--encoding=ansi", a, "--", b}, {{"--encoding=ansi", "--", a}, {"--encoding=ansi", "--", b}}},
        {{a}, {{a}}},
        {{a, dir / "missing.lst"}, {{a, dir / "missing.lst"}}},  // joined, and found missing as one name
        {{dir / "My", "Exhibition"}, {{dir / "My", "Exhibition"}}},  // the joined name wins
        {{"--help", a, b}, {{"--help", a, b}}},
        {{"--version", a, b}, {{"--version", a, b}}},
        {{}, {{}}},
    };
    // Each separate run gets "--" before its path, and the options are copied into every run. A
    // single list, help, version or a joined name comes back as one unchanged run; no arguments
    // gives one empty run.
    for (const auto& c : cases) EXPECT_EQ(frontend::runsOfCommandLine(c.args), c.runs) << ::testing::PrintToString(c.args);
}

}  // namespace
