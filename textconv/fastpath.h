// The inner loops of the two file conversions: copying runs of plain ASCII
// many bytes at a time, finding the characters of 64-byte windows and
// gathering what they stand for, and packing the looked-up units of many
// characters into text.  Four levels, each giving the same answers, and the
// tests run every one the machine has: eight bytes in a machine word
// (portable); SSE2 where the compiler targets it (every x86-64); SSSE3 byte
// shuffles and AVX-512 (VBMI2) where the processor has them, asked at run
// time.
#pragma once

#include <cstddef>
#include <cstdint>

// SSE2: every x86-64 compiler targets it (GCC and Clang say so with
// __SSE2__, MSVC with _M_X64 or /arch:SSE2 on 32-bit x86).
#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define TEXTCONV_HAVE_SSE2 1
#else
#define TEXTCONV_HAVE_SSE2 0
#endif

namespace textconv::fastpath {

// The instruction sets the fast loops may use, each with the ones before it.
enum class Simd { none, sse2, ssse3, avx512 };

// The best level this build has and the processor runs.
Simd simdSupported();
// The level in use: the best supported, unless a test or the benchmark has
// chosen a lower one to run the other paths on the same inputs.
void setSimdLevel(Simd level);  // no higher than simdSupported()
const char* simdName(Simd level);

struct Window;

namespace detail {
extern Simd level;
// The window functions of the level in use.
extern Window (*ansiWindow)(const unsigned char* p, unsigned carry, std::uint16_t* out);
extern Window (*utf8Window)(const unsigned char* p, unsigned carry, std::uint16_t* out);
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

// Bytes that a read block must have after its text, for the word reads at
// the last positions of a window.
inline constexpr std::size_t loadSlack = 16;

// Room, in elements, that the gathering and packing functions below need
// after what they write: they store whole vectors.
inline constexpr std::size_t storeSlack = 64;

// What the 64 bytes of a window hold, as far as the fast loops go.  It
// comes back in two registers: the first holds where the next window
// begins, which the processor can know before the units are found, and the
// second what depends on them.
struct Window {
    enum class Kind : std::uint8_t {
        asciiRun,  // the window begins with a run of plain ASCII: for copyAsciiRun
        units,     // units were gathered
        other,     // UTF-8 that is not only ASCII and three-byte sequences
    };
    Kind kind = Kind::other;
    std::uint8_t end = 0;          // units: the next window begins at byte end
    bool beforeCareful = false;    // units: the unit at end needs the careful path
    alignas(8) std::uint32_t carry = 0;  // units: bytes there that belong to a unit gathered here
    std::uint32_t count = 0;       // units: how many were gathered
};

// The units of ANSI text in the 64 bytes at p: what each unit that begins
// there stands for (the byte there and the one after it as one number, the
// first in the high half) is written to out, in order.  p[0] begins a unit,
// or is the trail byte of a unit of the window before when carry is 1.
// The window goes up to the first unit that needs care (markup, NUL, a lead
// byte without a trail byte) or to byte 63; it ends early after its high
// bytes when they end in its first part, so that the ASCII after them goes
// to the run copy.  Reads only p[0..64).
inline Window ansiWindow(const unsigned char* p, unsigned carry, std::uint16_t* out) {
    return detail::ansiWindow(p, carry, out);
}

// The characters of UTF-8 text in the 64 bytes at p, when they are only
// ASCII and three-byte sequences (most Korean text): what each that begins
// there stands for (the byte below 80, else the low 16 bits of its code
// point) is written to out, in order.  p[0] begins a character, or the
// first carry bytes (up to two) end a character of the window before.  The
// window goes to byte 62, or ends early after its high bytes as above.
// Reads only p[0..64).
inline Window utf8Window(const unsigned char* p, unsigned carry, std::uint16_t* out) {
    return detail::utf8Window(p, carry, out);
}

// Whether packTwoByteUnits and packUtf8Units below are worth a second loop
// over looked-up units; where not, the units are best written one at a
// time as they are looked up.
inline bool packsUnits() { return simdLevel() >= Simd::avx512; }
// Below this many units, one loop is better still.
inline constexpr std::size_t fewUnits = 16;

// Writes units[0..count) as text at out, each as its low byte and then its
// high byte when that is not zero, up to the first unit that is zero.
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
