// Copying runs of plain ASCII text many bytes at a time, and telling apart
// or decoding the bytes of 64-byte windows, for the inner loops of the two
// file conversions.  SSE2 where the compiler targets it, eight bytes in a
// machine word or one at a time otherwise; both give the same answers, and
// the tests run both.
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

// Whether the SSE2 path is taken (where it is built).  On by default; the
// tests switch it off to run the portable path on the same inputs.
bool simdAvailable();
bool simdEnabled();
void setSimdEnabled(bool on);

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

// Bit k set when byte p[k] is 80 or above, for the eight bytes at p.
inline unsigned highByteMask8(const unsigned char* p) {
    return gatherTopBits8(loadLittleEndian64(p) & 0x8080808080808080ULL);
}

// Bit k set when p[k] is 80 or above, for the 64 bytes at p.
inline std::uint64_t highBytes64(const unsigned char* p) {
    std::uint64_t mask = 0;
#if TEXTCONV_HAVE_SSE2
    if (simdEnabled()) {
        for (int k = 0; k < 64; k += 16) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
            mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v))) << k;
        }
        return mask;
    }
#endif
    for (int k = 0; k < 64; k += 8) mask |= static_cast<std::uint64_t>(highByteMask8(p + k)) << k;
    return mask;
}

// The kinds of UTF-8 bytes among 64 bytes, bit k for byte k.
struct Utf8Bytes {
    std::uint64_t high;          // 80 and above
    std::uint64_t continuation;  // 80-BF
    std::uint64_t threeByteLead; // E0-EF
};

inline Utf8Bytes utf8Bytes64(const unsigned char* p) {
    Utf8Bytes b{0, 0, 0};
#if TEXTCONV_HAVE_SSE2
    if (simdEnabled()) {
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

// For each of the positions 0-61 of 64 bytes at p, what a character that
// begins there stands for when the bytes hold only ASCII and three-byte
// sequences: the byte itself below 80, otherwise the low 16 bits of the
// code point of the three bytes from there.  Positions inside a sequence
// get values too, which the caller leaves unused.  Reads only p[0..64).
// Gives false, and writes nothing, where the SSE2 path is not taken: one
// character at a time costs less than every position without it.
inline bool utf8Payloads62(const unsigned char* p, std::uint16_t* out) {
#if TEXTCONV_HAVE_SSE2
    if (simdEnabled()) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i low4 = _mm_set1_epi8(0x0F), low6 = _mm_set1_epi8(0x3F);
        const __m128i top2 = _mm_set1_epi8(static_cast<char>(0xC0)), top4 = _mm_set1_epi8(static_cast<char>(0xF0));
        // Blocks of 16 positions; the last overlaps the one before it, so
        // that no load reaches past byte 63.
        for (int k : {0, 16, 32, 46}) {
            const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
            const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k + 1));
            const __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k + 2));
            // The two bytes of the code point, byte by byte: shifting the
            // 16-bit lanes moves bits between neighbouring bytes, which the
            // masks clear again.
            const __m128i low = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(b1, 6), top2), _mm_and_si128(b2, low6));
            const __m128i high = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(b0, 4), top4),
                                              _mm_and_si128(_mm_srli_epi16(b1, 2), low4));
            // As signed bytes, 80-FF are below zero: the first bytes of sequences.
            const __m128i lead = _mm_cmplt_epi8(b0, zero);
            const __m128i lo = _mm_or_si128(_mm_and_si128(lead, low), _mm_andnot_si128(lead, b0));
            const __m128i hi = _mm_and_si128(lead, high);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_unpacklo_epi8(lo, hi));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k + 8), _mm_unpackhi_epi8(lo, hi));
        }
        return true;
    }
#endif
    (void)p;
    (void)out;
    return false;
}

// For each of the positions 0-62 of 64 bytes at p, the byte there and the
// one after it as one number, the first in the high half.  Reads only
// p[0..64).  Gives false, and writes nothing, where the SSE2 path is not
// taken.
inline bool bytePairs63(const unsigned char* p, std::uint16_t* out) {
#if TEXTCONV_HAVE_SSE2
    if (simdEnabled()) {
        // Blocks of 16 positions; the last overlaps the one before it, so
        // that no load reaches past byte 63.
        for (int k : {0, 16, 32, 47}) {
            const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
            const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k + 1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_unpacklo_epi8(second, first));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k + 8), _mm_unpackhi_epi8(second, first));
        }
        return true;
    }
#endif
    (void)p;
    (void)out;
    return false;
}

// Size of the blocks in which the file conversions read their input (64 KiB).
// The tests make it small, to put many block ends into a small input.
std::size_t readBlockSize();
void setReadBlockSize(std::size_t bytes);

}  // namespace textconv::fastpath
