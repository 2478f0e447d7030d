// The SSE2 level's pieces that the levels above it build on: the kinds of
// a window's bytes and the values at each of its positions, 16 bytes per
// instruction, and the windows made of them with any way of gathering.
// SSE2 needs no target attribute: every compiler that defines __SSE2__
// may use it anywhere.
#pragma once

#include "textconv/simd/level.h"

#if TEXTCONV_X86_SSE2

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "textconv/simd/rules.h"

namespace textconv::fastpath::sse2 {

using namespace rules;

// The 16 bytes of p + k, and the mask of the top bits of v as bits k to
// k + 15.
inline __m128i load16(const unsigned char* p, int k) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
}
inline std::uint64_t topBits(__m128i v, int k) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v))) << k;
}

inline std::uint64_t highBytes(const unsigned char* p) {
    std::uint64_t high = 0;
    for (int k = 0; k < 64; k += 16) high |= topBits(load16(p, k), k);
    return high;
}

inline AnsiBytes ansiBytes(const unsigned char* p, std::uint64_t high) {
    AnsiBytes b{high, 0, 0};
    const __m128i zero = _mm_setzero_si128(), amp = _mm_set1_epi8('&'), u = _mm_set1_epi8('U');
    const __m128i trail = _mm_set1_epi8(0x21);
    for (int k = 0; k < 64; k += 16) {
        const __m128i v = load16(p, k);
        b.markupOrNul |= topBits(
            _mm_or_si128(_mm_cmpeq_epi8(v, zero), _mm_or_si128(_mm_cmpeq_epi8(v, amp), _mm_cmpeq_epi8(v, u))), k);
        b.belowTrail |= topBits(_mm_cmplt_epi8(v, trail), k);
    }
    // As signed bytes, 80-FF are below 21 too: the high bytes are taken out.
    b.belowTrail &= ~high;
    return b;
}

inline Utf8Bytes utf8Bytes(const unsigned char* p) {
    Utf8Bytes b{0, 0, 0};
    const __m128i belowC0 = _mm_set1_epi8(static_cast<char>(0xC0));
    const __m128i topFour = _mm_set1_epi8(static_cast<char>(0xF0)), e0 = _mm_set1_epi8(static_cast<char>(0xE0));
    for (int k = 0; k < 64; k += 16) {
        const __m128i v = load16(p, k);
        b.high |= topBits(v, k);
        // As signed bytes, 80-BF are the ones below C0.
        b.continuation |= topBits(_mm_cmplt_epi8(v, belowC0), k);
        b.threeByteLead |= topBits(_mm_cmpeq_epi8(_mm_and_si128(v, topFour), e0), k);
    }
    return b;
}

// What a character beginning at each of the positions 0-61 of p stands for
// (positions inside a sequence get values too, unused), into out[0..62).
// Reads only p[0..64).
inline void utf8CharacterValues(const unsigned char* p, std::uint16_t* out) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low4 = _mm_set1_epi8(0x0F), low6 = _mm_set1_epi8(0x3F);
    const __m128i top2 = _mm_set1_epi8(static_cast<char>(0xC0)), top4 = _mm_set1_epi8(static_cast<char>(0xF0));
    // Blocks of 16 positions; the last overlaps the one before it, so that
    // no load reaches past byte 63.
    for (int k : {0, 16, 32, 46}) {
        const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
        const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k + 1));
        const __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k + 2));
        // The two bytes of the code point, byte by byte: shifting the 16-bit
        // lanes moves bits between neighbouring bytes, which the masks clear
        // again.
        const __m128i low = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(b1, 6), top2), _mm_and_si128(b2, low6));
        const __m128i high =
            _mm_or_si128(_mm_and_si128(_mm_slli_epi16(b0, 4), top4), _mm_and_si128(_mm_srli_epi16(b1, 2), low4));
        // As signed bytes, 80-FF are below zero: the first bytes of sequences.
        const __m128i lead = _mm_cmplt_epi8(b0, zero);
        const __m128i lo = _mm_or_si128(_mm_and_si128(lead, low), _mm_andnot_si128(lead, b0));
        const __m128i hi = _mm_and_si128(lead, high);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_unpacklo_epi8(lo, hi));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k + 8), _mm_unpackhi_epi8(lo, hi));
    }
}

// The byte pair at each of the positions 0-62 of p, into out[0..63).
// Reads only p[0..64).
inline void bytePairs(const unsigned char* p, std::uint16_t* out) {
    // Blocks of 16 positions; the last overlaps the one before it.
    for (int k : {0, 16, 32, 47}) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k + 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_unpacklo_epi8(second, first));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k + 8), _mm_unpackhi_epi8(second, first));
    }
}

// The windows; gather picks the values of the chosen positions, as
// rules::gatherValues does.
template <auto gather>
TEXTCONV_INLINE Window ansiWindow(const unsigned char* p, unsigned carry, std::uint16_t* out) {
    const std::uint64_t high = highBytes(p);
    if (ansiRunAhead(high, p, carry)) return asciiRun();
    const Span units = ansiUnits(ansiBytes(p, high), carry);
    std::uint16_t values[64];
    values[63] = 0;  // no pair there: read with the others, never chosen
    bytePairs(p, values);
    return gathered(units, gather(values, units.starts, out));
}

template <auto gather>
TEXTCONV_INLINE Window utf8Window(const unsigned char* p, unsigned carry, std::uint16_t* out) {
    const Utf8Bytes bytes = utf8Bytes(p);
    if (utf8RunAhead(bytes.high, p)) return asciiRun();
    const Span characters = utf8Characters(bytes, carry);
    if (!characters.simple) return Window{};
    std::uint16_t values[64];
    values[62] = values[63] = 0;  // no characters there: read with the others, never chosen
    utf8CharacterValues(p, values);
    return gathered(characters, gather(values, characters.starts, out));
}

// The run copy, 16 bytes at a time (defined in sse2.cpp).
std::size_t copyAsciiRun(const unsigned char* p, std::size_t n, char* out, Stops stops);

}  // namespace textconv::fastpath::sse2

#endif  // TEXTCONV_X86_SSE2
