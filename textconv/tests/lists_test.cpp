#include <cstdio>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/support.h"
#include "textconv/fastpath.h"
#include "textconv/textconv.h"

using namespace textconv;

namespace {

struct Normalised {
    int encoding;
    bool scratchWritten;
    std::string scratch;
    std::string console;
};

Normalised normalise(const std::string& listBytes) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "a.lst", listBytes);
    ::testing::internal::CaptureStdout();
    Normalised n;
    n.encoding = normaliseListFile((dir / "a.lst").c_str(), (dir / "a.asc").c_str());
    n.console = ::testing::internal::GetCapturedStdout();
    n.scratchWritten = testsupport::exists(dir / "a.asc");
    if (n.scratchWritten) n.scratch = testsupport::readFile(dir / "a.asc");
    EXPECT_EQ(testsupport::readFile(dir / "a.lst"), listBytes);
    return n;
}

std::string le(const std::u16string& units) {
    std::string out = "\xFF\xFE";
    for (char16_t u : units) out += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    return out;
}
std::string be(const std::u16string& units) {
    std::string out = "\xFE\xFF";
    for (char16_t u : units) out += {static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)};
    return out;
}

TEST(NormaliseListFile, AnsiFilesAreLeftAlone) {
    for (std::string bytes : {std::string(), std::string("x"), std::string("\xEF\xBB" "abc"), std::string("\xB0\xA1\n")}) {
        Normalised n = normalise(bytes);
        EXPECT_EQ(n.encoding, encodingAnsi);
        EXPECT_FALSE(n.scratchWritten);
        EXPECT_NE(n.console.find("Input Text Ecoding: ANSI or UTF-8 without BOM.\nSystem regards "), std::string::npos);
        EXPECT_NE(n.console.find("a.lst as ANSI encoding.\n"), std::string::npos);
    }
}

TEST(NormaliseListFile, ConvertsUnicodeFilesToAnsi) {
    struct Case {
        std::string bytes;
        int encoding;
        std::string scratch;
    } cases[] = {
        {"\xEF\xBB\xBF\xEA\xB0\x80\xC2\xB7\r\n", encodingUtf8, "\xB0\xA1\xA1\xA4\r\n"},
        {"\xEF\xBB\xBF\xC3\xA9\xEB\x98\xA0", encodingUtf8, "&#00233;&#46624;"},
        {"\xEF\xBB\xBF\xA1", encodingUtf8, "\xA2\xAE"},                    // stray byte: U+00A1
        {"\xEF\xBB\xBFok\xEA\xB0", encodingUtf8, "ok"},                    // cut-off last character
        {"\xEF\xBB\xBF\xF0\x9F\x98\x80", encodingUtf8, "&#128512;"},       // four bytes: the whole code point
        {"\xEF\xBB\xBF\xED\xA0\xBDx", encodingUtf8, "&#65533;x"},          // lone surrogate
        {"\xEF\xBB\xBF\xF8\xFFx", encodingUtf8, "&#65533;&#65533;x"},      // no UTF-8 sequence
        {std::string("\xEF\xBB\xBF" "a\0b", 6), encodingUtf8, "ab"},                       // U+0000 writes nothing
        {le(u"\xAC00\x00E9"), encodingUtf16Le, "\xB0\xA1&#00233;"},
        {be(u"\xAC00\x00E9"), encodingUtf16Be, "\xB0\xA1&#00233;"},
        {le(u"\xD83D\xDE00"), encodingUtf16Le, "&#128512;"},               // a surrogate pair
        {le(u"\xD83Dx\xDE00"), encodingUtf16Le, "&#65533;x&#65533;"},     // lone surrogates
        {le(u"\xD83D"), encodingUtf16Le, "&#65533;"},
        {le(u"ab") + "c", encodingUtf16Le, "ab"},                          // odd last byte dropped
        {"\xFF\xFE", encodingUtf16Le, ""},
    };
    for (const auto& c : cases) {
        Normalised n = normalise(c.bytes);
        EXPECT_EQ(n.encoding, c.encoding);
        EXPECT_TRUE(n.scratchWritten);
        EXPECT_EQ(n.scratch, c.scratch);
        EXPECT_EQ(n.console, "");
    }
}

TEST(NormaliseListFile, Failures) {
    testsupport::TempDir dir;
    EXPECT_EQ(normaliseListFile((dir / "none.lst").c_str(), (dir / "none.asc").c_str()), listNotFound);
    testsupport::writeFile(dir / "a.lst", "\xEF\xBB\xBFx");
    std::string failure;
    EXPECT_EQ(normaliseListFile((dir / "a.lst").c_str(), (dir.path() + "/no/dir/a.asc").c_str(), &failure),
              scratchNotCreatable);
    EXPECT_NE(failure.find("no/dir/a.asc"), std::string::npos);

    // A list that cannot be read is no list: nothing is converted from it.
    failure.clear();
    std::filesystem::create_directory(dir / "folder.lst");
    EXPECT_EQ(normaliseListFile((dir / "folder.lst").c_str(), (dir / "folder.asc").c_str(), &failure), listNotFound);
    // (Windows refuses to open a folder at all: no list, and nothing to say why.)
    if (!testsupport::onWindows) {
        EXPECT_NE(failure.find("cannot read"), std::string::npos);
    }
    EXPECT_FALSE(testsupport::exists(dir / "folder.asc"));
}

TEST(NormaliseListFile, FilesWithoutByteOrderMarkAsAskedOrGuessed) {
    struct Case {
        std::string bytes;
        WithoutBom mode;
        int encoding;
        std::string scratch;
    } cases[] = {
        {"\xEA\xB0\x80\xC2\xB7\n", WithoutBom::guess, encodingUtf8, "\xB0\xA1\xA1\xA4\n"},
        {"\xEA\xB0\x80", WithoutBom::ansi, encodingAnsi, ""},
        {"caf\xC3\xA9", WithoutBom::guess, encodingAnsi, ""},  // no three-byte sequence
        {"caf\xC3\xA9", WithoutBom::utf8, encodingUtf8, "caf&#00233;"},
        {"\xB0\xA1\xB3\xAA", WithoutBom::guess, encodingAnsi, ""},
        {"\xEA\xB0\x80\xB0", WithoutBom::guess, encodingAnsi, ""},  // cut off: not UTF-8
        {"\xEA\xB0\x80", WithoutBom::utf8, encodingUtf8, "\xB0\xA1"},  // the bytes read for a mark count
        {"\xEF\xBB\xEA\xB0\x80", WithoutBom::guess, encodingAnsi, ""},  // EF BB EA is no UTF-8
        {"x", WithoutBom::utf8, encodingUtf8, "x"},
        {"", WithoutBom::utf8, encodingUtf8, ""},
        {std::string("\xFF\xFE\x00\xAC", 4), WithoutBom::guess, encodingUtf16Le, "\xB0\xA1"},
    };
    for (const auto& c : cases) {
        testsupport::TempDir dir;
        testsupport::writeFile(dir / "a.lst", c.bytes);
        ::testing::internal::CaptureStdout();
        bool withoutBom = false;
        int encoding = normaliseListFile((dir / "a.lst").c_str(), (dir / "a.asc").c_str(), nullptr, c.mode, &withoutBom);
        std::string console = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(encoding, c.encoding) << c.bytes;
        EXPECT_EQ(withoutBom, c.encoding == encodingUtf8 && c.mode != WithoutBom::ansi && c.bytes[0] != '\xFF') << c.bytes;
        EXPECT_EQ(testsupport::exists(dir / "a.asc"), c.encoding != encodingAnsi);
        if (c.encoding != encodingAnsi) {
            EXPECT_EQ(testsupport::readFile(dir / "a.asc"), c.scratch) << c.bytes;
        }
        EXPECT_EQ(console.empty(), c.encoding != encodingAnsi) << console;
    }
}

// How often EUC-KR text would be taken for UTF-8: over every string of one
// and of two KS X 1001 characters, and over every EUC-KR list file of the
// tests and examples.  A string of one character (two bytes) never can; two
// characters can only as one four-byte sequence: a first character F0-F3
// with a trail byte A1-BF, then a second one within A1-BF A1-BF.
TEST(GuessingUtf8, RarelyTakesKsX1001TextForUtf8) {
    std::vector<std::string> chars;
    for (int lead = 0xA1; lead <= 0xFE; ++lead)
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            KsxChar k = ksxToUtf8(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
            if (k.codePoint != 0 && k.codePoint != '?')
                chars.push_back({static_cast<char>(lead), static_cast<char>(trail)});
        }
    long long singles = 0, pairs = 0;
    for (const std::string& a : chars) {
        singles += isUtf8WithLongSequence(a);
        std::string two = a + "  ";
        for (const std::string& b : chars) {
            two[2] = b[0];
            two[3] = b[1];
            pairs += isUtf8WithLongSequence(two);
        }
    }
    const double pairCount = static_cast<double>(chars.size()) * static_cast<double>(chars.size());
    std::printf("KS X 1001 characters: %zu; taken for UTF-8: %lld of %zu single characters, "
                "%lld of %.0f pairs (%.4f%%)\n",
                chars.size(), singles, chars.size(), pairs, pairCount, 100.0 * static_cast<double>(pairs) / pairCount);
    // The figures of the rule as it stands: 124 first characters (Hanja
    // F0A1-F3BF) times the characters A1A1-BFBF that may follow them.
    EXPECT_EQ(singles, 0);
    EXPECT_EQ(pairs, 104188);

    // Every list file without a byte-order mark whose two-byte codes are all
    // KS X 1001 cells (EUC-KR) stays ANSI when the normalisation guesses.
    testsupport::TempDir scratch;
    int eucKrFiles = 0, takenForUtf8 = 0;
    for (const char* folder : {"examples", "scene/tests", "menu/tests", "maps/tests", "ontology/tests",
                               "frontend/tests", "textconv/tests", "hardening"}) {
        const std::string root = testsupport::sourcePath(folder);
        if (!std::filesystem::exists(root)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".lst") continue;
            const std::string bytes = testsupport::readFile(entry.path().string());
            bool eucKr = bytes.rfind("\xEF\xBB\xBF", 0) != 0 && bytes.rfind("\xFF\xFE", 0) != 0 &&
                         bytes.rfind("\xFE\xFF", 0) != 0;
            bool high = false;
            for (std::size_t i = 0; eucKr && i < bytes.size(); ++i) {
                auto lead = static_cast<unsigned char>(bytes[i]);
                if (lead < 0x80) continue;
                high = true;
                auto trail = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
                eucKr = lead >= 0xA1 && lead <= 0xFE && trail >= 0xA1 && trail <= 0xFE;
                ++i;
            }
            if (!eucKr || !high) continue;
            ++eucKrFiles;
            ::testing::internal::CaptureStdout();
            const int encoding = normaliseListFile(entry.path().string().c_str(), (scratch / "list.asc").c_str(),
                                                   nullptr, WithoutBom::guess);
            ::testing::internal::GetCapturedStdout();
            if (encoding != encodingAnsi) {
                ++takenForUtf8;
                ADD_FAILURE() << entry.path() << " is taken for UTF-8";
            }
        }
    }
    std::printf("EUC-KR list files in the tests and examples: %d, taken for UTF-8: %d\n", eucKrFiles, takenForUtf8);
    EXPECT_GT(eucKrFiles, 0);
}

TEST(Texts, RoundTripKeepsCharacters) {
    const std::string text = "\xEA\xB0\x80 caf\xC3\xA9 \xF0\x9F\x98\x80 \xE2\x82\xAC & \xE4\xB8\x80";
    EXPECT_EQ(ansiToUtf8(utf8ToAnsi(text)), text);
}

// Code page 949 read in blocks: a syllable whose two bytes lie in two
// blocks, or whose lead byte ends the file, is paired as in one block;
// only the syllables that code page 949 adds become references.
TEST(NormaliseListFile, CodePage949AcrossBlocks) {
    const std::size_t block = fastpath::readBlockSize();
    struct Case {
        std::string bytes;
        std::string scratch;
    } cases[] = {
        {std::string(block - 1, 'a') + "\x8C\x63\xB0\xA1\n", std::string(block - 1, 'a') + "&#46624;\xB0\xA1\n"},
        {std::string(block, 'a') + "\xC1\x64", std::string(block, 'a') + "&#54671;"},
        {"x\xB0\xA1\x81\x20\x8C", "x\xB0\xA1\x81\x20\x8C"},  // KS X 1001, no syllable, a lone lead
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        testsupport::writeFile(dir / "a.lst", c.bytes);
        ::testing::internal::CaptureStdout();
        const int encoding = normaliseListFile((dir / "a.lst").c_str(), (dir / "a.asc").c_str(), nullptr,
                                               WithoutBom::cp949);
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(encoding, encodingAnsi);
        EXPECT_TRUE(testsupport::readFile(dir / "a.asc") == c.scratch) << c.bytes.size();
    }
}

}  // namespace
