// Numbers as list files write them: decimal, with an optional sign, fraction
// and exponent; never hexadecimal, inf or nan.  Every reader and writer that
// takes a number from a text uses these, so all read the same numbers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace textconv {

// Length of the plain decimal number that text begins with: an optional
// sign and digits with at most one decimal point (at least one digit on
// either side of it); no exponent.  0 when none.
std::size_t plainDecimalLength(std::string_view text);

// Length of the decimal number that text begins with: a plain decimal number
// (see plainDecimalLength), then an exponent when digits follow its letter.
// 0 when none.
std::size_t decimalNumberLength(std::string_view text);

// Length of the integer that text begins with: an optional sign and digits.
// 0 when none.
std::size_t integerLength(std::string_view text);

// The value of an integer text (see integerLength), clamped to
// [minimum, maximum]; clamped tells whether it had to be.
long long integerValue(std::string_view integer, long long minimum, long long maximum, bool* clamped = nullptr);

// A site coordinate as the outputs write it: the text itself when it is a
// plain decimal number (see plainDecimalLength) and nothing else; otherwise
// the plain decimal number it begins with, or "0" when it begins with none.
// plain tells which.  An exponent is no part of a coordinate: the outputs'
// readers differ on it, and "1e99999" would be infinite in a script.
std::string coordinateText(std::string_view text, bool& plain);

// The value of a decimal number text (see decimalNumberLength), clamped to
// [-limit, limit]; clamped tells whether it had to be.
double decimalValue(std::string_view number, double limit, bool* clamped = nullptr);

// A number read from the beginning of a text.
template <typename T>
struct NumberRead {
    T value = 0;             // 0 when there is no number
    std::size_t length = 0;  // bytes of the number; 0 when the text begins with none
    bool clamped = false;    // the value had to be clamped into its range
};

// The integer text begins with (see integerLength), clamped to
// [minimum, maximum].
NumberRead<long long> leadingInteger(std::string_view text, long long minimum, long long maximum);

// The decimal number text begins with (see decimalNumberLength), clamped to
// [-limit, limit].
NumberRead<double> leadingDecimal(std::string_view text, double limit);

// The magnitude beyond which a coordinate reads as this bound.
inline constexpr double numberLimit = 1e30;

// The number a coordinate text stands for: the longest decimal number at
// its beginning after leading white space (see isBlank in ansi.h), clamped to
// numberLimit, 0 when there is none; never infinite or NaN.  whole tells
// whether the number is the entire text (leading white space included).
double leadingNumber(std::string_view text, bool* whole = nullptr);

}  // namespace textconv
