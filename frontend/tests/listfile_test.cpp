#include <gtest/gtest.h>

#include <cstdio>

#include "frontend/frontend.h"
#include "testsupport/support.h"

using namespace frontend;

namespace {

char arg0[] = "test";
char* argv[] = {arg0, nullptr};
const ProgramInfo info{"tester", "usage\n", "banner"};

struct Line {
    long number;
    std::string text;
};

std::vector<Line> readAll(const std::string& listBytes, std::string* err = nullptr,
                          std::vector<std::string> options = {}, int* encoding = nullptr) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "a.lst", listBytes);
    std::vector<char*> args{arg0};
    options.push_back("a");
    for (auto& o : options) args.push_back(o.data());
    frontend::Run run(info, static_cast<int>(args.size()), args.data());
    std::vector<Line> lines;
    if (err) ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    {
        EXPECT_TRUE(run.begin());
        ListFile list(run, dir / "a.lst", dir / "a.asc");
        EXPECT_TRUE(list.open());
        if (encoding) *encoding = list.encoding();
        std::string line;
        while (list.nextLine(line)) lines.push_back({list.lineNumber(), line});
        list.close();
        EXPECT_FALSE(testsupport::exists(dir / "a.asc"));
    }
    ::testing::internal::GetCapturedStdout();
    if (err) *err = ::testing::internal::GetCapturedStderr();
    return lines;
}

TEST(ListFile, SkipsShortLinesAndCountsLinesOfTheFile) {
    auto lines = readAll("abcd\nabc\n\r\nx\r\nabcde\r\n12345");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].number, 1);
    EXPECT_EQ(lines[0].text, "abcd\n");
    EXPECT_EQ(lines[1].number, 5);
    EXPECT_EQ(lines[1].text, "abcde\n");  // CR LF is read as LF
    EXPECT_EQ(lines[2].number, 6);
    EXPECT_EQ(lines[2].text, "12345\n");
}

// A last line without a line end is read as if it had one: "/VR/" is a
// record there as anywhere else, and a shorter one is skipped as anywhere.
TEST(ListFile, LastLineWithoutLineEndIsReadAsALine) {
    struct Case {
        std::string bytes;
        std::vector<std::string> texts;
    } cases[] = {
        {"#HOST\n/VR/", {"#HOST\n", "/VR/\n"}},
        {"#HOST\r\n/VR/\r\n", {"#HOST\n", "/VR/\n"}},
        {"#HOST\nabc", {"#HOST\n"}},
        {std::string(999, 'a'), {std::string(999, 'a')}},  // a full piece: the file may go on
    };
    for (const auto& c : cases) {
        std::vector<std::string> texts;
        for (const Line& l : readAll(c.bytes)) texts.push_back(l.text);
        EXPECT_EQ(texts, c.texts) << c.bytes;
    }
}

TEST(ListFile, CutsLongLinesIntoPiecesWithOneWarning) {
    std::string err;
    auto lines = readAll(std::string(2000, 'a') + "\nnext line\n", &err);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text.size(), 999u);
    EXPECT_EQ(lines[1].text.size(), 999u);
    EXPECT_EQ(lines[1].number, 1);
    EXPECT_EQ(lines[2].text, "next line\n");
    EXPECT_EQ(lines[2].number, 2);
    EXPECT_NE(err.find("tester: warning: "), std::string::npos);
    EXPECT_NE(err.find("a.lst:1: line longer than 999 bytes"), std::string::npos);
    EXPECT_EQ(err.find("a.lst:1", err.find("a.lst:1") + 1), std::string::npos) << err;
}

// Lines held in memory, which the readers' tests use, are the lines and
// warnings the list file gives for the same ANSI text.
TEST(MemoryLines, GiveWhatTheListFileGives) {
    const std::string cases[] = {
        "abcd\nabc\n\r\nx\r\nabcde\r\n12345",
        "#HOST\n/VR/",
        std::string(2000, 'a') + "\nnext line\n",
        std::string(999, 'b') + "\nshort\n",
        std::string("abcdef\0ghijk\nlong enough\n\0bc\n", 29),
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes.substr(0, 40)));
        std::string err;
        std::vector<std::string> fromFile;
        for (const Line& l : readAll(bytes, &err)) fromFile.push_back(std::to_string(l.number) + ": " + l.text);
        // "tester: warning: <dir>/a.lst:<line>: <message>" as "<line>: <message>"
        std::vector<std::string> fileWarnings;
        for (std::size_t at = 0, end; (end = err.find('\n', at)) != std::string::npos; at = end + 1) {
            const std::string line = err.substr(at, end - at);
            fileWarnings.push_back(line.substr(line.find("a.lst:") + 6));
        }

        MemoryLines memory(bytes);
        std::vector<std::string> fromMemory;
        std::string line;
        while (memory.nextLine(line)) fromMemory.push_back(std::to_string(memory.lineNumber()) + ": " + line);
        EXPECT_EQ(fromMemory, fromFile);
        EXPECT_EQ(memory.warnings, fileWarnings);
    }
}

TEST(ListFile, ReadsUtf16ThroughTheScratchListAndCutsAtNul) {
    std::string utf16le = "\xFF\xFE";
    for (char c : std::string("line one\nab\ncd\n")) utf16le += std::string{c, '\0'};
    auto lines = readAll(utf16le);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "line one\n");

    std::string err;
    lines = readAll(std::string("abcdef\0ghijk\nlong enough\n", 25), &err);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "abcdef");
    EXPECT_NE(err.find("a.lst:1: NUL byte"), std::string::npos);
}

TEST(ListFile, FilesWithoutByteOrderMarkAreGuessedOrReadAsAsked) {
    const std::string hangulUtf8 = "#SITE\n\xEA\xB0\x80 x\n";  // U+AC00: three bytes
    const std::string hangulAnsi = "#SITE\n\xB0\xA1 x\n";      // the same in EUC-KR
    const std::string latinUtf8 = "#SITE\ncaf\xC3\xA9\n";       // two-byte sequences only
    std::string utf16le = "\xFF\xFE";
    for (char16_t u : std::u16string(u"#SITE\n\xAC00 x\n"))
        utf16le += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    struct Case {
        std::string bytes;
        std::vector<std::string> options;
        int encoding;
        std::string secondLine;
        bool note;
    } cases[] = {
        {hangulUtf8, {}, 1, "\xB0\xA1 x\n", true},
        {hangulAnsi, {}, 0, "\xB0\xA1 x\n", false},
        {latinUtf8, {}, 0, "caf\xC3\xA9\n", false},
        {"#SITE\n\xEA\xB0\x80\xB0\xA1\n", {}, 0, "\xEA\xB0\x80\xB0\xA1\n", false},  // not UTF-8 after all
        {hangulUtf8, {"--encoding=ansi"}, 0, "\xEA\xB0\x80 x\n", false},
        {latinUtf8, {"--encoding=utf-8"}, 1, "caf&#00233;\n", false},
        {hangulUtf8, {"--encoding=utf-8"}, 1, "\xB0\xA1 x\n", false},
        {utf16le, {"--encoding=utf-8"}, 3, "\xB0\xA1 x\n", false},  // a byte-order mark decides by itself
        {testsupport::bom + hangulUtf8, {"--encoding=ansi"}, 1, "\xB0\xA1 x\n", false},
    };
    for (const auto& c : cases) {
        std::string err;
        int encoding = -1;
        auto lines = readAll(c.bytes, &err, c.options, &encoding);
        EXPECT_EQ(encoding, c.encoding) << c.bytes;
        ASSERT_EQ(lines.size(), 2u) << c.bytes;
        EXPECT_EQ(lines[1].text, c.secondLine);
        if (c.note) {
            EXPECT_NE(err.find("tester: note: "), std::string::npos) << err;
        }
        EXPECT_EQ(err.find("tester: note: ") != std::string::npos, c.note) << err;
    }
}

// A list without a byte-order mark that is likely not read as its editor
// meant gets one warning that says where and what to do; the text read is
// the same as without the warning, except where --encoding=cp949 asks for
// the syllables that code page 949 adds.
TEST(ListFile, EncodingSlipsGetAWarning) {
    const std::string utf8Words = "\xEA\xB0\x80\xEB\x82\x98\xEB\x8B\xA4 x\n";  // three syllables in UTF-8
    const std::string ddom = "\x8C\x63\xB9\xE6 x\n";  // code page 949 8C63 (U+B620) and KS X 1001 B9E6
    struct Case {
        std::string bytes;
        std::vector<std::string> options;
        std::string warning;  // a part of the one warning, or "" for none
        std::string secondLine;
    } cases[] = {
        {"#SITE\nplain ascii\n", {}, "", "plain ascii\n"},
        {"#SITE\n\xB0\xA1 x\n", {}, "", "\xB0\xA1 x\n"},
        // A pasted EUC-KR word in a UTF-8 list: read as ANSI, as before.
        {"#SITE\n" + utf8Words + "\xB0\xA1 y\n", {},
         "a.lst:3: the list looks like UTF-8 without a byte-order mark, but this line is not UTF-8", utf8Words},
        // EUC-KR whose Hanja code forms one three-byte sequence by chance.
        {"#SITE\n\xB0\xA1\xE0\xA1\xB0\xA1\n", {}, "", "\xB0\xA1\xE0\xA1\xB0\xA1\n"},
        {"#SITE\n\xB0\xA1 x\n", {"--encoding=utf-8"}, "a.lst:2: the line is not UTF-8", "\xA1\xC6\xA2\xAE x\n"},  // U+00B0 U+00A1
        {"#SITE\ncaf\xC3\xA9\n", {}, "read as ANSI, so its accented letters", "caf\xC3\xA9\n"},
        {"#SITE\ncaf\xC3\xA9\n", {"--encoding=ansi"}, "", "caf\xC3\xA9\n"},
        {"#SITE\n" + ddom, {}, "a.lst:2: the code 8C63 is the Hangul syllable \xEB\x98\xA0 of code page 949", ddom},
        {"#SITE\n" + ddom, {"--encoding=ansi"}, "--encoding=cp949", ddom},
        {"#SITE\n" + ddom, {"--encoding=cp949"}, "", "&#46624;\xB9\xE6 x\n"},
        {testsupport::bom + "#SITE\n\xEB\x98\xA0 x\n", {"--encoding=cp949"}, "", "&#46624; x\n"},  // a mark decides
    };
    for (const auto& c : cases) {
        std::string err;
        int encoding = -1;
        auto lines = readAll(c.bytes, &err, c.options, &encoding);
        const std::string name = ::testing::PrintToString(c.bytes) + " " + ::testing::PrintToString(c.options);
        ASSERT_GE(lines.size(), 2u) << name;
        EXPECT_EQ(lines[1].text, c.secondLine) << name;
        const std::size_t warning = err.find("tester: warning: ");
        if (c.warning.empty()) {
            EXPECT_EQ(warning, std::string::npos) << name << "\n" << err;
        } else {
            // Standard error as the platform writes it (ANSI on Windows, where
            // the syllable is a numeric reference).
            EXPECT_NE(err.find(testsupport::consoleBytes(c.warning)), std::string::npos) << name << "\n" << err;
            EXPECT_EQ(err.find("tester: warning: ", warning + 1), std::string::npos) << name << "\n" << err;
        }
    }
}

// A missing list fails the run; a file beside it that is plainly the list
// under another name is named in the error, with what to rename.
TEST(ListFile, MissingListFailsTheRunAndNamesTheListUnderAnotherName) {
    struct Case {
        std::string present;  // a file beside the missing none.lst, or ""
        std::string advice;   // the end of the error line
    } cases[] = {
        {"", ": No such file or directory\n"},
        {"none.txt", "; none.txt is there: if it is the list, rename it to none.lst\n"},
        {"none.lst.txt", "; none.lst.txt is there: if it is the list, rename it to none.lst\n"},
        {"other.txt", ": No such file or directory\n"},
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        if (!c.present.empty()) testsupport::writeFile(dir / c.present, "#SITE\n");
        frontend::Run run(info, 1, argv);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        ListFile list(run, dir / "none.lst", dir / "none.asc");
        EXPECT_FALSE(list.open());
        EXPECT_TRUE(list.notFound());
        // The program prints its own line; the list file prints nothing of its own
        // until asked why.
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(run.exitStatus(), exitFailed);
        list.reportNotFound();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.rfind("tester: error: cannot open the list file " + (dir / "none.lst"), 0), 0u) << err;
        std::string advice = c.advice;
        if (advice[0] == ';') advice = "; " + (dir / advice.substr(2));
        EXPECT_TRUE(err.ends_with(advice)) << err;
    }
    // NAME.LST where names are told by their case (elsewhere it is the list itself).
    if (!testsupport::onWindows) {
        testsupport::TempDir dir;
        testsupport::writeFile(dir / "none.LST", "#SITE\n");
        frontend::Run run(info, 1, argv);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        ListFile list(run, dir / "none.lst", dir / "none.asc");
        EXPECT_FALSE(list.open());
        list.reportNotFound();
        ::testing::internal::GetCapturedStdout();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(err.ends_with("none.LST is there: if it is the list, rename it to none.lst\n")) << err;
    }
}

}  // namespace
