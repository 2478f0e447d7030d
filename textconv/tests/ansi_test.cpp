// The byte rules of ANSI text and the reading of numbers that every reader
// and writer shares.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>

#include "textconv/ansi.h"
#include "textconv/numbers.h"

namespace {

using namespace std::string_literals;

// Where a scan for an ASCII character finds it: never inside a two-byte
// code, whose trail byte may be any byte from 21 up; a lead byte before a
// byte below 21, or at the end, is a character of its own.
TEST(AnsiText, ScansStepOverTwoByteCodesWhole) {
    struct Case {
        std::string text;
        char c;
        std::size_t found;
        std::size_t last;  // start of the last character
    } cases[] = {
        {"ab$c", '$', 2, 3},
        {"\xB0\xA1$", '$', 2, 2},
        {"\xA1$x$", '$', 3, 3},            // "\xA1$" is one code: its '$' is a trail byte
        {"\xFE#", '#', std::string::npos, 0},
        {"\x80\x21.", '.', 2, 2},          // 21 is the lowest trail byte
        {"\x80 $", '$', 2, 2},             // a blank is no trail byte
        {"\x80\x20", ' ', 1, 1},
        {"x\xB0", '\xB0', 1, 1},           // a lone lead byte at the end
        {"", '$', std::string::npos, std::string::npos},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(textconv::findAnsiChar(c.text, c.c), c.found);
        EXPECT_EQ(textconv::lastAnsiCharStart(c.text), c.last);
    }
    EXPECT_EQ(textconv::findAnsiChar("$\xA1$$", '$', 1), 3u);
}

TEST(AnsiText, ClassifiesAndUpperCasesAsciiOnly) {
    for (char c : " \t\n\r\v\f"s) EXPECT_TRUE(textconv::isBlank(c)) << int(c);
    for (char c : "\0x\xA0\x1F"s) EXPECT_FALSE(textconv::isBlank(c)) << int(c);
    EXPECT_TRUE(textconv::onlyBlanks(" \t\r\n"));
    EXPECT_FALSE(textconv::onlyBlanks(" \xA1\xA1"));
    EXPECT_EQ(textconv::upperAscii("#Scene\xB0\xA1z"), "#SCENE\xB0\xA1Z");
    EXPECT_EQ(textconv::hexDigitValue('f') + textconv::hexDigitValue('C') + textconv::hexDigitValue('9'), 36);
    EXPECT_FALSE(textconv::isHexDigit('g'));
    EXPECT_FALSE(textconv::isDigit('\xB0'));
}

// A coordinate as the map writers and the map centre read it.
TEST(LeadingNumber, ReadsTheLongestLeadingDecimalNumber) {
    struct Case {
        const char* text;
        double value;
        bool whole;
    } cases[] = {
        {"37.5796", 37.5796, true},  {"-12.5e1", -125, true}, {"+3", 3, true},
        {".5", 0.5, true},           {"5.", 5, true},         {"37.5N", 37.5, false},
        {"1e", 1, false},            {"1e+", 1, false},       {"2E-1x", 0.2, false},
        {" 7", 7, false},            {"", 0, false},          {"-", 0, false},
        {".", 0, false},             {"nan", 0, false},       {"inf", 0, false},
        {"0x1A", 0, false},          {"1,5", 1, false},       {"1e999", textconv::numberLimit, true},
        {"-1e999", -textconv::numberLimit, true},             {"1e-999", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        bool whole = !c.whole;
        EXPECT_DOUBLE_EQ(textconv::leadingNumber(c.text, &whole), c.value);
        EXPECT_EQ(whole, c.whole);
    }
}

// An integer field as a formatted scan reads it: clamped into its range,
// saturating long before the arithmetic could overflow.
TEST(LeadingInteger, ReadsSignAndDigitsAndClamps) {
    struct Case {
        const char* text;
        long long value;
        std::size_t length;
        bool clamped;
    } cases[] = {
        {"42", 42, 2, false},
        {"-7x", -7, 2, false},
        {"+0012", 12, 5, false},
        {"32768", 32767, 5, true},
        {"-32769", -32768, 6, true},
        {"99999999999999999999999999", 32767, 26, true},
        {"x1", 0, 0, false},
        {"-", 0, 0, false},
        {" 5", 0, 0, false},  // no blanks are skipped
        {"1.5", 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const textconv::NumberRead<long long> read = textconv::leadingInteger(c.text, -32768, 32767);
        EXPECT_EQ(read.value, c.value);
        EXPECT_EQ(read.length, c.length);
        EXPECT_EQ(read.clamped, c.clamped);
    }
    EXPECT_EQ(textconv::leadingInteger("-99999999999", INT_MIN, INT_MAX).value, INT_MIN);
}

TEST(LeadingDecimal, ClampsToTheLimitAndSaysSo) {
    const auto big = textconv::leadingDecimal("1e39 north", 3.4e38);
    EXPECT_EQ(big.value, 3.4e38);
    EXPECT_EQ(big.length, 4u);
    EXPECT_TRUE(big.clamped);
    const auto small = textconv::leadingDecimal("-2.5e-3", 3.4e38);
    EXPECT_DOUBLE_EQ(small.value, -0.0025);
    EXPECT_FALSE(small.clamped);
    EXPECT_EQ(textconv::leadingDecimal("e5", 1).length, 0u);
}

}  // namespace
