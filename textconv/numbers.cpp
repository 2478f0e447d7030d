/*
 * Reads decimal and integer numbers from the start of a text in two steps. First it finds the
 * length of the number by scanning a sign and digits. Then it computes the value from exactly that
 * prefix and clamps it into the range the caller gives. The leading* functions return the length,
 * value and clamp flag together in a NumberRead. leadingNumber also skips leading blanks and
 * clamps to numberLimit.
 */
#include "textconv/numbers.h"

#include <cstdlib>
#include <string>

#include "textconv/ansi.h"

namespace textconv {

namespace {

std::size_t digitsFrom(std::string_view text, std::size_t i) {
    while (i < text.size() && isDigit(text[i])) ++i;
    return i;
}

std::size_t signLength(std::string_view text) { return !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0; }

}  // namespace

std::size_t plainDecimalLength(std::string_view text) {
    const std::size_t sign = signLength(text);
    std::size_t end = digitsFrom(text, sign);
    // Digits before the point alone decide this, so "5." counts (length 2), while "." and "+"
    // alone have none.
    bool digits = end > sign;
    if (end < text.size() && text[end] == '.') {
        std::size_t fraction = digitsFrom(text, end + 1);
        digits = digits || fraction > end + 1;
        end = fraction;
    }
    // "-." gives 0: the sign and point are dropped unless a digit stands on either side; "-.5"
    // gives 3.
    return digits ? end : 0;
}

std::size_t decimalNumberLength(std::string_view text) {
    std::size_t end = plainDecimalLength(text);
    if (end == 0) return 0;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t k = end + 1;
        if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
        std::size_t exponent = digitsFrom(text, k);
        // An exponent counts only with digits after its letter: "2e" and "2e+" both give length 1,
        // leaving the letter unread.
        if (exponent > k) end = exponent;
    }
    return end;
}

std::size_t integerLength(std::string_view text) {
    const std::size_t sign = signLength(text);
    const std::size_t end = digitsFrom(text, sign);
    return end > sign ? end : 0;
}

std::string coordinateText(std::string_view text, bool& plain) {
    const std::size_t length = plainDecimalLength(text);
    plain = length > 0 && length == text.size();
    // "12.5x" gives "12.5" with plain false; "x" gives "0".
    return length == 0 ? std::string("0") : std::string(text.substr(0, length));
}

long long integerValue(std::string_view integer, long long minimum, long long maximum, bool* clamped) {
    const std::size_t sign = signLength(integer);
    const bool negative = sign == 1 && integer[0] == '-';
    // Saturate far beyond any range asked for, then clamp.
    long long value = 0;
    for (std::size_t i = sign; i < integer.size() && isDigit(integer[i]); ++i)
        if (value < (1LL << 50)) value = value * 10 + (integer[i] - '0');
    if (negative) value = -value;
    bool outside = value < minimum || value > maximum;
    if (clamped) *clamped = outside;
    return value < minimum ? minimum : value > maximum ? maximum : value;
}

double decimalValue(std::string_view number, double limit, bool* clamped) {
    // A plain decimal number: strtod reads it the same way in the "C" locale
    // the programs keep.
    const double value = std::strtod(std::string(number).c_str(), nullptr);
    // The negated comparison is also true for NaN, which therefore reads as clamped.
    const bool outside = !(value <= limit) || value < -limit;  // also HUGE_VAL
    if (clamped) *clamped = outside;
    return !(value <= limit) ? limit : value < -limit ? -limit : value;
}

NumberRead<long long> leadingInteger(std::string_view text, long long minimum, long long maximum) {
    NumberRead<long long> read;
    read.length = integerLength(text);
    // With no integer, value stays 0 and clamped false.
    if (read.length > 0) read.value = integerValue(text.substr(0, read.length), minimum, maximum, &read.clamped);
    return read;
}

NumberRead<double> leadingDecimal(std::string_view text, double limit) {
    NumberRead<double> read;
    read.length = decimalNumberLength(text);
    if (read.length > 0) read.value = decimalValue(text.substr(0, read.length), limit, &read.clamped);
    return read;
}

double leadingNumber(std::string_view text, bool* whole) {
    std::size_t start = 0;
    while (start < text.size() && isBlank(text[start])) ++start;
    const NumberRead<double> read = leadingDecimal(text.substr(start), numberLimit);
    // " 5" gives 5 but whole false: any skipped blank makes the number less than the whole text.
    if (whole) *whole = read.length > 0 && start == 0 && read.length == text.size();
    return read.value;
}

}  // namespace textconv
