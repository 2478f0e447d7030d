// The inner loops of the two file conversions: copying runs of plain ASCII
// many bytes at a time, telling apart the bytes of 64-byte windows,
// gathering what their characters stand for, and packing the looked-up
// units of many characters into text.  Four levels, each giving the same
// answers, and the tests run every one the machine has: eight bytes in a
// machine word (portable); SSE2 where the compiler targets it (every
// x86-64); SSSE3 byte shuffles and AVX-512 (VBMI2) where the processor has
// them, asked at run time.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

// SSE2: every x86-64 compiler targets it (GCC and Clang say so with
// __SSE2__, MSVC with _M_X64 or /arch:SSE2 on 32-bit x86).
#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define TEXTCONV_HAVE_SSE2 1
#include <emmintrin.h>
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

namespace detail {
extern Simd level;
}
inline Simd simdLevel() { return detail::level; }
inline bool sse2On() { return simdLevel() >= Simd::sse2; }
inline bool avx512On() { return simdLevel() >= Simd::avx512; }

// Bytes that end a run: every byte 80 or above and NUL, and for the output
// conversion also '&', 'U', CR and LF.
enum class Stops { output, normalise };

// Copies from p to out the leading bytes of p[0..n) that are plain ASCII
// for the conversion, in whole steps of 16 bytes (out gets 16 bytes of
// each step, so it needs room for n + 16), and returns how many were plain.
// The count may stop short of n only by less than 16 bytes, or at a stop
// byte.
std::size_t copyAsciiRun(const unsigned char* p, std::size_t n, char* out, Stops stops);

// Bytes that a read block must have after its text, for the word reads at
// the last positions of a window.
inline constexpr std::size_t loadSlack = 16;

// The sizeof(Word) bytes at p as one word, the first in the lowest bits.
template <typename Word>
inline Word loadLittleEndian(const unsigned char* p) {
    Word w;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::big) {
        Word swapped = 0;
        for (std::size_t k = 0; k < sizeof w; ++k) swapped |= static_cast<Word>(p[k]) << (8 * k);
        w = swapped;
    }
    return w;
}
inline std::uint64_t loadLittleEndian64(const unsigned char* p) { return loadLittleEndian<std::uint64_t>(p); }
inline std::uint32_t loadLittleEndian32(const unsigned char* p) { return loadLittleEndian<std::uint32_t>(p); }

// Bit k set when the top bit of byte k of x is set (x as loadLittleEndian64
// gives it, with no bits but the top bit of each byte).
inline unsigned gatherTopBits8(std::uint64_t x) {
    // The product gathers the eight bits into its top byte.
    return static_cast<unsigned>(((x >> 7) * 0x0102040810204080ULL) >> 56);
}

// Bit k set when byte k of x (as loadLittleEndian64 gives it) is zero.
inline unsigned zeroBytes8(std::uint64_t x) {
    constexpr std::uint64_t lows = 0x7F7F7F7F7F7F7F7FULL;
    // The top bit of each byte of y is set when the byte is not zero; no
    // carry crosses into the next byte.
    const std::uint64_t y = ((x & lows) + lows) | x;
    return gatherTopBits8(~y & ~lows);
}

#if TEXTCONV_HAVE_SSE2
struct AnsiMarks;
struct Utf8Bytes;
// The AVX-512 forms of the functions below.
std::uint64_t highBytes64Avx512(const unsigned char* p);
AnsiMarks ansiMarks64Avx512(const unsigned char* p);
Utf8Bytes utf8Bytes64Avx512(const unsigned char* p);
#endif

// Bit k set when p[k] is 80 or above, for the 64 bytes at p.
inline std::uint64_t highBytes64(const unsigned char* p) {
#if TEXTCONV_HAVE_SSE2
    if (avx512On()) return highBytes64Avx512(p);
#endif
    std::uint64_t mask = 0;
#if TEXTCONV_HAVE_SSE2
    if (sse2On()) {
        for (int k = 0; k < 64; k += 16) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
            mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v))) << k;
        }
        return mask;
    }
#endif
    for (int k = 0; k < 64; k += 8) mask |= static_cast<std::uint64_t>(gatherTopBits8(loadLittleEndian64(p + k) & 0x8080808080808080ULL)) << k;
    return mask;
}

// The ANSI bytes among 64 that the output conversion takes with care, bit k
// for byte k.
struct AnsiMarks {
    std::uint64_t markupOrNul; // '&', 'U' and NUL
    std::uint64_t belowTrail;  // below 21: not a trail byte
};

inline AnsiMarks ansiMarks64(const unsigned char* p) {
#if TEXTCONV_HAVE_SSE2
    if (avx512On()) return ansiMarks64Avx512(p);
#endif
    AnsiMarks b{0, 0};
#if TEXTCONV_HAVE_SSE2
    if (sse2On()) {
        const __m128i zero = _mm_setzero_si128(), amp = _mm_set1_epi8('&'), u = _mm_set1_epi8('U');
        const __m128i trail = _mm_set1_epi8(0x21);
        for (int k = 0; k < 64; k += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
            const __m128i special =
                _mm_or_si128(_mm_cmpeq_epi8(v, zero), _mm_or_si128(_mm_cmpeq_epi8(v, amp), _mm_cmpeq_epi8(v, u)));
            // As signed bytes, 80-FF are below 21 too: they are taken out.
            const __m128i below = _mm_andnot_si128(_mm_cmplt_epi8(v, zero), _mm_cmplt_epi8(v, trail));
            b.markupOrNul |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(special))) << k;
            b.belowTrail |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(below))) << k;
        }
        return b;
    }
#endif
    constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    for (int k = 0; k < 64; k += 8) {
        const std::uint64_t w = loadLittleEndian64(p + k);
        const unsigned special = zeroBytes8(w) | zeroBytes8(w ^ (ones * '&')) | zeroBytes8(w ^ (ones * 'U'));
        b.markupOrNul |= static_cast<std::uint64_t>(special) << k;
        // The top bit of each byte is set when its low seven bits are 21 or
        // more; no carry crosses into the next byte.
        const std::uint64_t atLeastTrail = (w & ~highs) + ones * (0x80 - 0x21);
        b.belowTrail |= static_cast<std::uint64_t>(gatherTopBits8(~(atLeastTrail | w) & highs)) << k;
    }
    return b;
}

// The kinds of UTF-8 bytes among 64 bytes, bit k for byte k.
struct Utf8Bytes {
    std::uint64_t high;          // 80 and above
    std::uint64_t continuation;  // 80-BF
    std::uint64_t threeByteLead; // E0-EF
};

inline Utf8Bytes utf8Bytes64(const unsigned char* p) {
#if TEXTCONV_HAVE_SSE2
    if (avx512On()) return utf8Bytes64Avx512(p);
#endif
    Utf8Bytes b{0, 0, 0};
#if TEXTCONV_HAVE_SSE2
    if (sse2On()) {
        const __m128i belowC0 = _mm_set1_epi8(static_cast<char>(0xC0));
        const __m128i topFour = _mm_set1_epi8(static_cast<char>(0xF0));
        const __m128i e0 = _mm_set1_epi8(static_cast<char>(0xE0));
        for (int k = 0; k < 64; k += 16) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
            // As signed bytes, 80-BF are the ones below C0.
            auto cont = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, belowC0)));
            auto lead = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, topFour), e0)));
            b.high |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v))) << k;
            b.continuation |= static_cast<std::uint64_t>(cont) << k;
            b.threeByteLead |= static_cast<std::uint64_t>(lead) << k;
        }
        return b;
    }
#endif
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    for (int k = 0; k < 64; k += 8) {
        // Shifted left by one, two, three, bits 6, 5 and 4 of each byte stand
        // in its top bit.
        const std::uint64_t w = loadLittleEndian64(p + k);
        b.high |= static_cast<std::uint64_t>(gatherTopBits8(w & highs)) << k;
        b.continuation |= static_cast<std::uint64_t>(gatherTopBits8(w & ~(w << 1) & highs)) << k;
        b.threeByteLead |= static_cast<std::uint64_t>(gatherTopBits8(w & (w << 1) & (w << 2) & ~(w << 3) & highs)) << k;
    }
    return b;
}

// Room, in elements, that the gathering and packing functions below need
// after what they write: they store whole vectors.
inline constexpr std::size_t storeSlack = 64;

// Writes to out, in order, what the characters that begin at the positions
// k of 64 bytes at p with bit k of starts set stand for, where the bytes
// hold only ASCII and three-byte sequences: the byte itself below 80,
// otherwise the low 16 bits of the code point of the three bytes from k.
// Gives how many it wrote.  Positions 0-61 only; reads only p[0..64).
std::size_t gatherUtf8Characters(const unsigned char* p, std::uint64_t starts, std::uint16_t* out);

// The same for the units of ANSI text: the byte at k and the one after it
// as one number, the first in the high half.  Positions 0-62 only.
std::size_t gatherBytePairs(const unsigned char* p, std::uint64_t starts, std::uint16_t* out);

// Whether packTwoByteUnits and packUtf8Units below are worth a second loop
// over looked-up units; where not, the units are best written one at a
// time as they are looked up.
inline bool packsUnits() { return avx512On(); }

// Writes units[0..count) as text at out, each as its low byte and then its
// high byte when that is not zero, up to the first unit that is zero.
// Gives how many units it wrote, and moves out past them.
std::size_t packTwoByteUnits(const std::uint16_t* units, std::size_t count, char*& out);

// Writes units[0..count) as text at out, each as the first n of its four
// bytes (first in memory first), n being the low three bits of its last
// byte.  Gives how many bytes it wrote.
std::size_t packUtf8Units(const std::uint32_t* units, std::size_t count, char* out);

// Size of the blocks in which the file conversions read their input (64 KiB).
// The tests make it small, to put many block ends into a small input.
std::size_t readBlockSize();
void setReadBlockSize(std::size_t bytes);

}  // namespace textconv::fastpath
