// The inner loops of the two file conversions: copying runs of plain ASCII
// many bytes at a time, finding the characters of 64-byte windows and
// gathering what they stand for, and packing the looked-up units of many
// characters into text.  Four levels, each giving the same answers, and the
// tests run every one the machine has: eight bytes in a machine word
// (portable); SSE2 where the compiler targets it (every x86-64); SSSE3 byte
// shuffles and AVX-512 (VBMI2) where the processor has them, asked at run
// time.
//
// The rules of a window are written once, over bit masks (simd/rules.h);
// each level has its own file under simd/ with its functions and its row of
// the table of levels, and this header's functions pass each call to the
// row in use (fastpath.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace textconv::fastpath {

// The instruction sets the fast loops may use, each with the ones before it.
// A new level is a name here, its file under simd/ (with its row) and its
// row in the table of fastpath.cpp; the tests and the benchmark take it from
// the table.
enum class Simd : std::uint8_t { none, sse2, ssse3, avx512 };

// The levels this build has, lowest first, whether or not the processor
// runs them: the tests and the benchmark run each one it does.
std::vector<Simd> simdLevels();
// The best level this build has and the processor runs.
Simd simdSupported();
// The level in use.  When the library starts it is the best supported, or
// the level that the environment variable HALVANE_SIMD names: portable,
// sse2, ssse3 or avx512 (case and hyphens aside, so the names simdName
// gives work too).  HALVANE_SIMD=portable rules the fast loops out, for a
// user who suspects them of a wrong conversion.  A level the processor
// lacks gives the best it has, and so does a name that is no level; the
// library says nothing of it (it writes only its conversions' own lines),
// so a caller that wants to show the level asks simdLevel().  The tests
// and the benchmark set each level in turn to run its loops on the same
// inputs.
void setSimdLevel(Simd level);  // no higher than simdSupported()
const char* simdName(Simd level);
// The level that a value of HALVANE_SIMD (nullptr when it is not set)
// chooses on this processor.
Simd simdNamed(const char* value);

namespace detail {
extern Simd level;
}  // namespace detail
inline Simd simdLevel() { return detail::level; }

// Bytes that end a run: every byte 80 or above and NUL, and for the output
// conversion also '&', 'U', CR and LF.
enum class Stops { output, normalise };

// Copies from p to out the leading bytes of p[0..n) that are plain ASCII
// for the conversion, in whole steps of 16 or 64 bytes (out gets every byte
// of each step, never beyond n), and returns how many were plain.  The
// count may stop short of n only by less than 16 bytes, or at a stop byte.
std::size_t copyAsciiRun(const unsigned char* p, std::size_t n, char* out, Stops stops);

// Bytes that a read block must have after its text: the portable loops
// read a four-byte word at each of a window's positions, the last ones
// reaching past the window's 64 bytes.
inline constexpr std::size_t loadSlack = 16;

// Room, in elements, that the gathering and packing functions below need
// after what they write: they store whole vectors.
inline constexpr std::size_t storeSlack = 64;

// A run of 64-byte windows: where it is, and why it stopped.  The windows
// are taken one after another at fixed strides, so that the processor need
// not wait for one window's bytes to know where the next one is.
struct Windows {
    enum class Stop : std::uint8_t {
        asciiRun,  // a run of plain ASCII begins at next: for copyAsciiRun
        careful,   // the unit at next needs the careful path
        other,     // UTF-8 at next that is not only ASCII and three-byte sequences
        full,      // fewer than 64 bytes are left, or out has no room for another window
    };
    std::size_t next = 0;   // where the next window begins
    unsigned carry = 0;     // bytes from next on that belong to a unit gathered
    std::size_t count = 0;  // how many units out holds
    Stop stop = Stop::full;
};

// Goes on with a run of windows of ANSI text in p[0..n) from where w says:
// what each unit that begins in them stands for (the byte there and the one
// after it as one number, the first in the high half) is written to
// out[w.count] on, while w.count stays below room - 64.  The unit at next
// begins there, or next is the trail byte of a unit gathered when carry is
// 1.  A window goes to byte 63 (carry then says whether byte 63 is a trail
// byte), or up to the first unit that needs care (markup, NUL, a lead byte
// without a trail byte); it ends early after its high bytes when they end
// in its first part, so that the ASCII after them goes to the run copy.
void ansiWindows(const unsigned char* p, std::size_t n, Windows& w, std::uint16_t* out, std::size_t room);

// The same for UTF-8 text, while the windows hold only ASCII and
// three-byte sequences (most Korean text): what each character that begins
// in them stands for (the byte below 80, else the low 16 bits of its code
// point).  A window goes to byte 62, where carry bytes (up to two) end a
// character gathered.
void utf8Windows(const unsigned char* p, std::size_t n, Windows& w, std::uint16_t* out, std::size_t room);

// Whether packTwoByteUnits and packUtf8Units below are worth a second loop
// over looked-up units; where not, the units are best written one at a
// time as they are looked up.  (Byte shuffles pack two-byte units well;
// four-byte units, of three lengths, only AVX-512's compress does.)
bool packsTwoByteUnits();
bool packsUtf8Units();
// Below this many units, one loop is better still.
inline constexpr std::size_t fewUnits = 16;

// Writes one ANSI character, held in a two-byte unit, as text at out: its
// low byte, which is a byte below 80 alone (the high byte zero) or a lead
// byte (80 or above), and after a lead byte the high byte, its trail byte.
// Gives how many bytes it wrote.
inline std::size_t writeTwoByteUnit(unsigned unit, char* out) {
    out[0] = static_cast<char>(unit & 0xFF);
    out[1] = static_cast<char>(unit >> 8);
    return 1 + (unit >> 7 & 1);
}

// Writes units[0..count) as writeTwoByteUnit does, up to the first unit
// that is zero.
// Gives how many units it wrote, and moves out past them.
std::size_t packTwoByteUnits(const std::uint16_t* units, std::size_t count, char*& out);

// Writes count units of four bytes from units as text at out, each as its
// first n bytes, n being the low three bits of its last byte.  Gives how
// many bytes it wrote.
std::size_t packUtf8Units(const void* units, std::size_t count, char* out);

// Size of the blocks in which the file conversions read their input (64 KiB).
// The tests make it small, to put many block ends into a small input.
std::size_t readBlockSize();
void setReadBlockSize(std::size_t bytes);

}  // namespace textconv::fastpath
