// The fast loops of the two file conversions against plain loops written
// from the rules, one character at a time, on random and hostile inputs:
// codes, markup and line ends at and across the 64 KiB read blocks, lone
// lead bytes, NUL bytes, broken UTF-8.  Every input runs on each level of
// the fast loops that the build and the machine have (portable, SSE2,
// SSSE3, AVX-512 on x86-64).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "testsupport/support.h"
#include "textconv/fastpath.h"
#include "textconv/textconv.h"

using namespace textconv;

namespace textconv::fastpath {
// The level's name in the messages of a failing test.
void PrintTo(Simd level, std::ostream* out) { *out << simdName(level); }
}  // namespace textconv::fastpath

namespace {

// ---- plain loops -------------------------------------------------------------

struct RefMarkup {
    std::size_t length = 0;
    char32_t value = 0;
};

RefMarkup singleMarkup(const std::string& s, std::size_t i) {
    RefMarkup m;
    if (s.compare(i, 2, "&#") == 0 && i + 2 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 2]))) {
        std::size_t j = i + 2;
        unsigned long long v = 0;
        for (; j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])); ++j) v = std::min(v * 10 + (s[j] - '0'), 0x110000ULL);
        if (j < s.size() && s[j] == ';') ++j;
        m.length = j - i;
        m.value = static_cast<char32_t>(v);
    } else if (s.compare(i, 2, "U+") == 0 && i + 6 <= s.size()) {
        int v = hexMarkupValue(s.data() + i + 2);
        if (v >= 0) m = {6, static_cast<char32_t>(v)};
    }
    return m;
}

RefMarkup markup(const std::string& s, std::size_t i) {
    RefMarkup m = singleMarkup(s, i);
    if (m.length != 0 && m.value >= 0xD800 && m.value <= 0xDBFF) {
        RefMarkup low = singleMarkup(s, i + m.length);
        if (low.length != 0 && low.value >= 0xDC00 && low.value <= 0xDFFF)
            m = {m.length + low.length, 0x10000 + ((m.value - 0xD800) << 10) + (low.value - 0xDC00)};
    }
    return m;
}

void appendUtf8(std::string& out, char32_t c) {
    char buffer[4];
    out.append(buffer, static_cast<std::size_t>(utf8Encode(c, buffer)));
}

// The output conversion of a whole text; in text mode as the file
// conversion reads and writes it (CR LF read as LF, LF written as CR LF).
std::string plainAnsiToUtf8(const std::string& s, bool textMode) {
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            if (i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x21) {
                KsxChar k = ksxToUtf8(c, static_cast<unsigned char>(s[i + 1]));
                out.append(k.utf8, static_cast<std::size_t>(k.length));
                i += 2;
            } else {
                appendUtf8(out, unmappedMarker);
                i += 1;
            }
        } else if (c == 0) {
            std::size_t lf = s.find('\n', i);
            if (lf == std::string::npos) break;
            i = lf + 1;
        } else if (RefMarkup m = markup(s, i); m.length != 0) {
            char32_t ch = m.value;
            if (ch == 0 || (ch >= 0xD800 && ch <= 0xDFFF) || ch > 0x10FFFF) ch = 0xFFFD;
            if (ch == '\n' && textMode) out += '\r';
            appendUtf8(out, ch);
            i += m.length;
        } else if (textMode && c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
            i += 1;
        } else {
            if (textMode && c == '\n') out += '\r';
            out += static_cast<char>(c);
            i += 1;
        }
    }
    return out;
}

// The list normalisation of UTF-8 text after its byte-order mark.
std::string plainUtf8ToAnsi(const std::string& s) {
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        std::size_t more = b < 0xC0 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : b < 0xF8 ? 3 : 0;
        if (i + more >= s.size()) break;  // the last character is cut off
        long v = b < 0xC0 || b >= 0xF8 ? b : b < 0xE0 ? b - 0xC0 : b < 0xF0 ? b - 0xE0 : b - 0xF0;
        for (std::size_t k = 1; k <= more; ++k) v = v * 64 + (static_cast<unsigned char>(s[i + k]) - 0x80);
        char32_t u;
        if (b >= 0xF8) u = 0xFFFD;
        else if (more == 3 && v >= 0x10000 && v <= 0x10FFFF) u = static_cast<char32_t>(v);
        else if (more == 3 && (v < 0 || v > 0x10FFFF)) u = 0xFFFD;
        else u = static_cast<char32_t>(static_cast<unsigned long>(v) & 0xFFFF);
        if (u >= 0xD800 && u <= 0xDFFF) u = 0xFFFD;
        char buffer[maxAnsiChar];
        out.append(buffer, unicodeToAnsi(u, buffer));
        i += more + 1;
    }
    return out;
}

// ---- inputs --------------------------------------------------------------------

// Pieces that the loops must treat with care, mixed with plain text.
const std::vector<std::string> ansiPieces = {
    "\xB0\xA1", "\xB3\xAA", "\xCA\xA1", "\xA1\xA4", "\xA1\x23", "\x81<", "\xFE\xFF", "\xB0", "\xB0\n", "\xB0\x20",
    "&#00233;", "&#233", "&#55357;&#56832;", "&#55357;", "&#56832;", "U+D83D", "U+DE00", "U+AC00", "U+12G4", "U+",
    "&#", "&", "U", "&#0000000000000000000000000000065;", "&#99999999999;", "&#10;", "\r\n", "\r", "\n", "\n\r",
    std::string("\0", 1), std::string("x\0y\r\n", 5), "abcdefghijklmnopqrstuvwxyz0123456789", " ", "$", ";"};

const std::vector<std::string> utf8Pieces = {
    "\xEA\xB0\x80", "\xC2\xB7", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xED\xA0\xBD", "\xEF\xBB\xBF",
    "\xA1", "\x80", "\xC0", "\xE0\x80", "\xF0\x9F", "\xF8", "\xFF", "\xC0\x41", "\xE0\x41\x42", "\xF4\x90\x80\x80",
    std::string("\0", 1), "\r\n", "\n", "abcdefghijklmnopqrstuvwxyz0123456789", " ", "#$&<>"};

std::string randomText(std::mt19937& random, const std::vector<std::string>& pieces, std::size_t length) {
    std::string s;
    while (s.size() < length) {
        unsigned kind = random() % 4;
        if (kind == 0) s += static_cast<char>(random() % 256);
        else if (kind == 1) s.append(1 + random() % 40, static_cast<char>('a' + random() % 26));
        else s += pieces[random() % pieces.size()];
    }
    return s;
}

class FastPaths : public ::testing::TestWithParam<fastpath::Simd> {
protected:
    void SetUp() override {
        if (GetParam() > fastpath::simdSupported())
            GTEST_SKIP() << "this processor has no " << fastpath::simdName(GetParam());
        fastpath::setSimdLevel(GetParam());
    }
    void TearDown() override {
        fastpath::setSimdLevel(fastpath::simdSupported());
        fastpath::setReadBlockSize(1 << 16);
    }
};

std::string convertFile(const testsupport::TempDir& dir, const std::string& ansi) {
    testsupport::writeFile(dir / "in.tmp", ansi);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(convertOutputFile((dir / "in.tmp").c_str(), (dir / "out.xml").c_str()), 0);
    ::testing::internal::GetCapturedStdout();
    return testsupport::readFile(dir / "out.xml");
}

std::string normaliseFile(const testsupport::TempDir& dir, const std::string& utf8) {
    testsupport::writeFile(dir / "list.lst", "\xEF\xBB\xBF" + utf8);
    EXPECT_EQ(normaliseListFile((dir / "list.lst").c_str(), (dir / "list.asc").c_str()), encodingUtf8);
    return testsupport::readFile(dir / "list.asc");
}

TEST_P(FastPaths, OutputConversionOfShortTexts) {
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        std::string text = randomText(random, ansiPieces, random() % 120);
        ASSERT_EQ(ansiToUtf8(text), plainAnsiToUtf8(text, false)) << testing::PrintToString(text);
    }
}

// Read blocks of a few bytes put codes, markup, CR LF pairs and runs of
// ASCII across block ends at every offset.
const std::size_t blockSizes[] = {1, 2, 3, 5, 16, 17, 61, 64, 200, 1 << 16};

TEST_P(FastPaths, OutputConversionOfFiles) {
    testsupport::TempDir dir;
    std::mt19937 random(11);
    for (std::size_t block : blockSizes) {
        fastpath::setReadBlockSize(block);
        for (int round = 0; round < 12; ++round) {
            std::string text = randomText(random, ansiPieces, block == 1 ? 600 : 5000);
            ASSERT_EQ(convertFile(dir, text), "\xEF\xBB\xBF" + plainAnsiToUtf8(text, true))
                << "block " << block << ": " << testing::PrintToString(text);
        }
    }
    // Long texts of one kind: two-byte codes and runs of ASCII that span blocks.
    fastpath::setReadBlockSize(1 << 16);
    for (std::string text : {std::string(200001, '\xB0'), std::string(200001, 'a')}) {
        text[100000] = '\n';
        ASSERT_EQ(convertFile(dir, text), "\xEF\xBB\xBF" + plainAnsiToUtf8(text, true));
    }
}

TEST_P(FastPaths, ListNormalisationOfTextsAndFiles) {
    std::mt19937 random(13);
    for (int round = 0; round < 3000; ++round) {
        std::string text = randomText(random, utf8Pieces, random() % 120);
        ASSERT_EQ(utf8ToAnsi(text), plainUtf8ToAnsi(text)) << testing::PrintToString(text);
    }
    testsupport::TempDir dir;
    for (std::size_t block : blockSizes) {
        fastpath::setReadBlockSize(block);
        for (int round = 0; round < 12; ++round) {
            std::string text = randomText(random, utf8Pieces, block == 1 ? 600 : 5000);
            ASSERT_EQ(normaliseFile(dir, text), plainUtf8ToAnsi(text))
                << "block " << block << ": " << testing::PrintToString(text);
        }
    }
    fastpath::setReadBlockSize(1 << 16);
    for (std::string text : {std::string(200001, '\xB0'), std::string(200001, 'a')}) {
        text[100000] = '\n';
        ASSERT_EQ(normaliseFile(dir, text), plainUtf8ToAnsi(text));
    }
}

// Korean prose (Hangul and Hanja words between blanks, CR LF lines), as
// ANSI text, with one of the pieces above now and then: long stretches that
// the 64-byte windows take whole, broken at every kind of place.
std::string koreanText(std::mt19937& random, const std::vector<std::string>& pieces, std::size_t length) {
    std::string s;
    std::size_t nextPiece = random() % 300;
    while (s.size() < length) {
        if (s.size() >= nextPiece) {
            s += pieces[random() % pieces.size()];
            nextPiece = s.size() + random() % 300;
        }
        unsigned kind = random() % 10, letters = 1 + random() % 5;
        for (unsigned k = 0; k < letters; ++k) {
            if (kind < 7) s += {static_cast<char>(0xB0 + random() % 25), static_cast<char>(0xA1 + random() % 94)};
            else if (kind < 8) s += {static_cast<char>(0xCA + random() % 50), static_cast<char>(0xA1 + random() % 94)};
            else s += static_cast<char>('a' + random() % 26);
        }
        s += random() % 8 == 0 ? "\r\n" : " ";
    }
    return s;
}

TEST_P(FastPaths, KoreanProseInBothDirections) {
    testsupport::TempDir dir;
    std::mt19937 random(17);
    for (std::size_t block : {std::size_t{64}, std::size_t{65}, std::size_t{127}, std::size_t{1000}}) {
        fastpath::setReadBlockSize(block);
        for (int round = 0; round < 8; ++round) {
            std::string ansi = koreanText(random, ansiPieces, 6000);
            ASSERT_EQ(convertFile(dir, ansi), "\xEF\xBB\xBF" + plainAnsiToUtf8(ansi, true))
                << "block " << block << ": " << testing::PrintToString(ansi);
            // The same prose in UTF-8, broken by the UTF-8 pieces.
            std::string utf8 = plainAnsiToUtf8(koreanText(random, {" "}, 6000), false);
            for (std::size_t at = random() % 200; at < utf8.size(); at += random() % 300)
                utf8.insert(at, utf8Pieces[random() % utf8Pieces.size()]);
            ASSERT_EQ(normaliseFile(dir, utf8), plainUtf8ToAnsi(utf8))
                << "block " << block << ": " << testing::PrintToString(utf8);
        }
    }
}

// Every two-byte code (and every lead byte before every trail byte), and
// every three-byte UTF-8 sequence, in long runs with a blank now and then:
// each value at every place of the 64-byte windows, those without a
// character among them.
TEST_P(FastPaths, EveryCodeAndSequenceInsideWindows) {
    testsupport::TempDir dir;
    std::mt19937 random(19);
    std::string ansi;
    for (unsigned lead = 0x80; lead < 0x100; ++lead)
        for (unsigned trail = 0x21; trail < 0x100; ++trail) {
            ansi += {static_cast<char>(lead), static_cast<char>(trail)};
            if (random() % 7 == 0) ansi += ' ';
        }
    ASSERT_EQ(convertFile(dir, ansi), "\xEF\xBB\xBF" + plainAnsiToUtf8(ansi, true));
    std::string utf8;
    for (unsigned b0 = 0xE0; b0 < 0xF0; ++b0)
        for (unsigned b1 = 0x80; b1 < 0xC0; ++b1)
            for (unsigned b2 = 0x80; b2 < 0xC0; ++b2) {
                utf8 += {static_cast<char>(b0), static_cast<char>(b1), static_cast<char>(b2)};
                if (random() % 7 == 0) utf8 += ' ';
            }
    ASSERT_EQ(normaliseFile(dir, utf8), plainUtf8ToAnsi(utf8));
}

// ---- the level chosen when the library starts -------------------------------------

// Values of HALVANE_SIMD, with the level each names (none for no level);
// a program is started with the first few set.
struct Setting {
    const char* value;  // nullptr: not set
    std::optional<fastpath::Simd> named;
};
const Setting settings[] = {
    {"portable", fastpath::Simd::none}, {"Avx-512", fastpath::Simd::avx512}, {"ssse3", fastpath::Simd::ssse3},
    {"avx2", std::nullopt}, {"", std::nullopt},
    // the same in-process only
    {"PORTABLE", fastpath::Simd::none}, {"sse2", fastpath::Simd::sse2}, {"SSSE3", fastpath::Simd::ssse3},
    {"avx512", fastpath::Simd::avx512}, {"AVX-512", fastpath::Simd::avx512},
    {nullptr, std::nullopt}, {"none", std::nullopt}, {"sse", std::nullopt}, {"sse22", std::nullopt},
    {" portable", std::nullopt}, {"portable x", std::nullopt}};
constexpr std::size_t settingsStarted = 5;

// The level a setting must choose on this processor: the one it names, or
// the best the processor has below it; the best for a value that names no
// level.
fastpath::Simd chosenHere(const Setting& setting) {
    const fastpath::Simd best = fastpath::simdSupported();
    return setting.named ? std::min(*setting.named, best) : best;
}

TEST(SimdSetting, NamesALevelOrGivesTheBest) {
    for (const Setting& setting : settings)
        EXPECT_EQ(fastpath::simdNamed(setting.value), chosenHere(setting))
            << (setting.value ? setting.value : "(not set)");
}

// Sets HALVANE_SIMD for the programs this process starts.  putenv keeps the
// text it is given, so every text stays for the life of the process.
void setSimdVariable(const std::string& value) {
    static auto* texts = new std::deque<std::string>;
    texts->push_back("HALVANE_SIMD=" + value);
    ASSERT_EQ(putenv(texts->back().data()), 0);
}

TEST(SimdSetting, ChosenWhenTheLibraryStarts) {
    const char* before = std::getenv("HALVANE_SIMD");
    const std::string saved = before ? before : "";
    for (std::size_t k = 0; k < settingsStarted; ++k) {
        const Setting& setting = settings[k];
        setSimdVariable(setting.value);
        testsupport::Result r = testsupport::run(HALVANE_SIMD_LEVEL_PROGRAM, {}, "");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, std::string(fastpath::simdName(chosenHere(setting))) + "\n") << setting.value;
    }
    setSimdVariable(saved);
}

INSTANTIATE_TEST_SUITE_P(Levels, FastPaths, ::testing::ValuesIn(fastpath::simdLevels()),
                         [](const auto& param) {
                             std::string name = fastpath::simdName(param.param);
                             std::erase(name, '-');
                             return name;
                         });

}  // namespace
