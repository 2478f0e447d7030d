// The text conversion library: KS X 1001 code tables, character conversions,
// list normalisation (any list-file encoding -> ANSI) and output conversion
// (ANSI scratch text -> UTF-8 file with byte-order mark).
//
// "ANSI text" is the Korean ANSI code page: a byte below 80 is ASCII, a byte
// 80 or above opens a two-byte code (KS X 1001 in EUC-KR form, or an extended
// Hanja code whose trail byte may be 21-A0).  Characters that KS X 1001 lacks
// cross the ANSI stage as numeric character references "&#%05d;".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace textconv {

// Results of normaliseListFile.
inline constexpr int encodingAnsi = 0;
inline constexpr int encodingUtf8 = 1;
inline constexpr int encodingUtf16Be = 2;
inline constexpr int encodingUtf16Le = 3;
inline constexpr int listNotFound = -1;
inline constexpr int scratchNotCreatable = -2;

// Written for a two-byte code that has no character (KS X 1001 A2C3).
inline constexpr char32_t unmappedMarker = 0x25A3;
// Written for what can never be a character: a lone surrogate, a reference
// to 0 or beyond U+10FFFF.
inline constexpr char32_t replacementCharacter = 0xFFFD;

// ---- character conversions --------------------------------------------

// One two-byte code as UTF-8.  codePoint is the character written, or 0 when
// the unmapped marker was written.
struct KsxChar {
    char utf8[4];
    int length;
    char32_t codePoint;
};
KsxChar ksxToUtf8(unsigned char lead, unsigned char trail);

// Index of a two-byte code in the Hanja table (1-19877), or 0.
int ksxExtendedIndex(unsigned char lead, unsigned char trail);

// Longest text unicodeToAnsi writes: "&#1114111;" and a terminator.
inline constexpr std::size_t maxAnsiChar = 12;
// The ANSI text of one character: the byte itself below 80, the two bytes of
// its KS X 1001 code, or its numeric character reference "&#%05d;".  Writes a
// NUL-terminated text into out (at least maxAnsiChar bytes) and returns its
// length; U+0000 gives the empty text.
std::size_t unicodeToAnsi(char32_t u, char* out);

// Standard shortest UTF-8 form of v (up to U+10FFFF); returns 1 to 4.
int utf8Encode(char32_t v, char* out);

// Value of four hexadecimal digits, or -1 when they are not all hex digits.
int hexMarkupValue(const char* four);

// ---- texts ---------------------------------------------------------------

// ANSI text to UTF-8 by the rules of the output conversion (two-byte codes,
// numeric references and hex markup), without byte-order mark and line-end
// changes.  For console lines and tests.
std::string ansiToUtf8(std::string_view ansi);

// UTF-8 text (no byte-order mark) to ANSI by the rules of the list
// normalisation.  For texts taken from the command line.
std::string utf8ToAnsi(std::string_view utf8);

// ---- files ---------------------------------------------------------------

// How normaliseListFile reads a list file without a byte-order mark: as
// ANSI; as UTF-8; or as UTF-8 when it is valid UTF-8 with at least one
// three- or four-byte sequence (Korean text saved as UTF-8 always has them,
// EUC-KR text almost never forms them), else as ANSI.
// cp949: as code page 949, the ANSI of a Korean Windows, whose Hangul
// syllables beyond KS X 1001 are written as numeric references.
enum class WithoutBom { ansi, utf8, guess, cp949 };

// What the normalisation saw in a list file without a byte-order mark, for
// the warnings of the caller.  Line numbers count from 1; 0 means none.
struct ListFindings {
    // Read as UTF-8 (asked, or guessed): the first line that is not UTF-8.
    // Read as ANSI after a guess: the first line that is not UTF-8 of a
    // file that is mostly UTF-8 (more well-formed three- and four-byte
    // sequences than bytes that break the form).
    long notUtf8Line = 0;
    // Read as ANSI after a guess: the file is valid UTF-8 with two-byte
    // sequences only (as "Café" saved as UTF-8).
    bool twoByteUtf8 = false;
    // Read as ANSI: the first code page 949 syllable outside KS X 1001, its
    // line and two-byte code, and how many there are.
    long cp949Line = 0;
    unsigned cp949Code = 0;
    char32_t cp949Character = 0;
    long cp949Count = 0;
};

// Makes a scratch file where no file was: creates it empty at path or at
// another free name it chooses, sets path to the name created, and returns 0
// or an errno value.
using ScratchMaker = int (*)(std::string& path);

// Detects the list file's encoding by its byte-order mark and, unless it is
// ANSI, writes the ANSI scratch list.  Returns an encoding number, or
// listNotFound / scratchNotCreatable.  Prints the two ANSI lines for
// encoding 0.  A list that exists but cannot be read (a folder, a read
// error) is listNotFound too, and no scratch list is left of it.  When
// failure is given, a list that cannot be read or a failed write of the
// scratch list is described there.  A file without a byte-order mark is
// read as withoutBom says; utf8WithoutBom, if given, is set when such a file
// was read as UTF-8 (encoding 1), and findings, if given, gets what the
// file held that its reader may want to hear about.  Code page 949 is ANSI
// (encoding 0) with a scratch list, which is written only with makeScratch.  Without makeScratch the scratch list is
// created at scratchPath, or truncated when a file is there; with it, the
// file makeScratch creates is written, and its name is stored in
// scratchUsed (left empty when none was created).
int normaliseListFile(const char* listPath, const char* scratchPath,
                      std::string* failure = nullptr, WithoutBom withoutBom = WithoutBom::ansi,
                      bool* utf8WithoutBom = nullptr, ScratchMaker makeScratch = nullptr,
                      std::string* scratchUsed = nullptr, ListFindings* findings = nullptr);

// True when the bytes are valid UTF-8 with at least one three- or four-byte
// sequence: Korean text saved as UTF-8 always has them, EUC-KR text almost
// never forms them.  The rule normaliseListFile applies when it guesses the
// encoding of a list file without a byte-order mark.
bool isUtf8WithLongSequence(std::string_view bytes);
// True when the bytes are valid UTF-8 throughout, by the same rules.
bool isValidUtf8(std::string_view bytes);

// Converts the ANSI scratch file into the UTF-8 output file (byte-order mark,
// CR LF line ends).  The scratch file is opened first; the output is written
// beside its final name and moved into place only when it is whole, so an
// existing output survives every failure.  Returns 0, or -1 when a file could
// not be opened, read or written (with a description in failure, if given).
int convertOutputFile(const char* scratchPath, const char* outputPath,
                      std::string* failure = nullptr);

}  // namespace textconv
