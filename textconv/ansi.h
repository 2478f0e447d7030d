// The byte rules of ANSI text (KS X 1001 in its extended two-byte form) and
// of the ASCII characters in it, as every reader and writer applies them.
//
// A byte 80 or above followed by a byte 21 or above is one two-byte code.
// Its trail byte may be an ASCII byte such as '#', '$', '.' or '_' (the
// extended Hanja codes), so a scan for an ASCII character steps over every
// two-byte code whole.  A byte 80 or above that no trail byte follows is a
// character of its own (the output conversion marks it as unmapped).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace textconv {

inline bool isLeadByte(char c) { return static_cast<unsigned char>(c) >= 0x80; }
inline bool isTrailByte(char c) { return static_cast<unsigned char>(c) >= 0x21; }

// True when text[i] begins a two-byte code.
inline bool twoByteCodeAt(std::string_view text, std::size_t i) {
    return isLeadByte(text[i]) && i + 1 < text.size() && isTrailByte(text[i + 1]);
}

// Bytes taken by the character at text[i]: 2 for a two-byte code, else 1.
inline std::size_t ansiCharWidth(std::string_view text, std::size_t i) { return twoByteCodeAt(text, i) ? 2 : 1; }

// Position of the first byte c in text (from `from` on) that is a character
// of its own, not the trail byte of a two-byte code; npos when there is
// none.  c is ASCII.
inline std::size_t findAnsiChar(std::string_view text, char c, std::size_t from = 0) {
    for (std::size_t i = from; i < text.size(); i += ansiCharWidth(text, i))
        if (text[i] == c) return i;
    return std::string_view::npos;
}

// Position of the last character of text; npos when text is empty.
inline std::size_t lastAnsiCharStart(std::string_view text) {
    std::size_t last = std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); i += ansiCharWidth(text, i)) last = i;
    return last;
}

// The text as a file read in text mode gives it: each CR right before a LF
// dropped, any other CR kept.
inline std::string withLfLineEnds(std::string_view text) {
    std::string lf;
    lf.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf += text[i];
    return lf;
}

// A line piece as the list file gives it, without its line feed.
inline std::string_view withoutLineEnd(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    return line;
}

// White space as the C library's isspace sees it in the "C" locale: blank,
// tab, line feed, carriage return, vertical tab and form feed.
inline bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

inline bool onlyBlanks(std::string_view text) {
    for (char c : text)
        if (!isBlank(c)) return false;
    return true;
}

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

inline bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

inline bool isHexDigit(char c) { return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// The value of a hexadecimal digit (see isHexDigit).
inline int hexDigitValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

// Case changes of ASCII letters, byte by byte: a trail byte that is an ASCII
// letter changes too, which keyword comparisons on the first bytes of a word
// accept.
inline char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
inline char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string upperAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = upperAscii(c);
    return result;
}

}  // namespace textconv
