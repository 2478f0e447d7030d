/*
 * Tests the text-mode file classes: reading folds only CR LF pairs into LF, writing expands each
 * LF to CR LF, replace mode leaves the old file until a good close and leaves no partial file
 * behind, and write and console failures are reported.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "testsupport/support.h"
#include "textconv/textfile.h"

using namespace textconv;

namespace {

TEST(TextFiles, ReadingDropsCrBeforeLfOnly) {
    testsupport::TempDir dir;
    // "two\rthree" keeps its CR because 't' follows it; "three\r\r\n" keeps the first CR and folds
    // the second; the final CR has no LF after it and stays.
    testsupport::writeFile(dir / "a.txt", "one\r\ntwo\rthree\r\r\nfour\r");
    TextReader in;
    ASSERT_TRUE(in.open(dir / "a.txt"));
    std::string line;
    std::vector<std::string> lines;
    while (in.readLine(line)) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"one\n", "two\rthree\r\n", "four\r"}));

    TextReader pieces;
    ASSERT_TRUE(pieces.open(dir / "a.txt"));
    // The pair CR LF counts as one byte because it is folded before the limit is checked, so the
    // second piece "e\n" holds two bytes.
    ASSERT_TRUE(pieces.readPiece(line, 2));
    EXPECT_EQ(line, "on");
    ASSERT_TRUE(pieces.readPiece(line, 2));
    EXPECT_EQ(line, "e\n");
}

TEST(TextFiles, WritingTurnsLfIntoCrLfAndReplacesOnlyWhole) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "out.htm", "earlier");
    TextWriter out;
    ASSERT_TRUE(out.open(dir / "out.htm", TextWriter::Mode::replace));
    out.printf("<%s>\n", std::string(2000, 'x').c_str());
    out.write("\n");
    EXPECT_EQ(testsupport::readFile(dir / "out.htm"), "earlier");  // not touched before the close
    ASSERT_TRUE(out.close());
    EXPECT_EQ(testsupport::readFile(dir / "out.htm"), "<" + std::string(2000, 'x') + ">\r\n\r\n");
    // No ".partial-" file is left beside the output after the move.
    EXPECT_EQ(testsupport::listDir(dir.path()), std::vector<std::string>{"out.htm"});

    ASSERT_TRUE(out.open(dir / "out.htm", TextWriter::Mode::replace));
    out.write("abandoned\n");
    out.abandon();
    EXPECT_EQ(testsupport::listDir(dir.path()), std::vector<std::string>{"out.htm"});
}

TEST(TextFiles, WriteErrorsAreReported) {
    TextWriter out;
    ASSERT_TRUE(out.open("/dev/full", TextWriter::Mode::direct));
    // 131072 bytes pass the 65536-byte flush limit, so the failing write happens before close.
    out.write(std::string(1 << 17, 'x'));
    EXPECT_FALSE(out.close());
    EXPECT_NE(out.error().find("/dev/full"), std::string::npos);
}

// A console line that cannot be written is remembered for the check of
// standard output at exit, also where it never reaches the stream (a
// Windows console).
TEST(TextFiles, FailedConsoleWriteIsRemembered) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "closed", "");
    EXPECT_EQ(standardOutputError(), 0);
    // The child process reopens stdout read-only, so that the console write fails without
    // disturbing the test's own output.
    EXPECT_EXIT(
        {
            if (!std::freopen((dir / "closed").c_str(), "rb", stdout)) std::_Exit(3);  // not writable
            const bool written = writeConsole(stdout, "line\n");
            std::_Exit(!written && standardOutputError() != 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
