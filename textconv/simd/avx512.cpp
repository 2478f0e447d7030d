// The AVX-512 level (with VBMI and VBMI2): the whole window in one
// register, one compare per kind of byte, the chosen values gathered by
// compress, and the looked-up units of both conversions packed into text
// by compress, 16 or 32 at a time.
#include "textconv/simd/sse2.h"

#if TEXTCONV_X86_SSE2

#include <array>

// Only the functions marked so may use these instructions: the processor
// is asked before any of them runs.
#define TEXTCONV_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,popcnt")))

namespace textconv::fastpath {

namespace avx512 {

namespace {

using namespace rules;

// The 64 bytes of v moved down by one and by two positions (the top
// positions get bytes from the bottom, which the callers leave unused).
struct Shifted {
    __m512i b1, b2;
};

TEXTCONV_AVX512 inline Shifted shifted64(__m512i v) {
    const __m512i step = _mm512_set1_epi8(1);
    const __m512i next = _mm512_add_epi8(
        _mm512_set_epi8(63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42, 41, 40,
                        39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16,
                        15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0),
        step);
    // vpermb takes the low six bits of each index: 64 becomes 0.  (The form
    // with a mask of all ones, as GCC 12 warns of the plain form.)
    const __mmask64 all = ~__mmask64{0};
    return {_mm512_maskz_permutexvar_epi8(all, next, v),
            _mm512_maskz_permutexvar_epi8(all, _mm512_add_epi8(next, step), v)};
}

// Indexes that interleave the bytes of two vectors a and b (b's as 64-127)
// into 16-bit lanes, a's byte low: of positions 0-31, and of 32-63.
struct Interleaves {
    alignas(64) std::array<std::uint8_t, 64> lower{}, upper{};
    constexpr Interleaves() {
        for (int k = 0; k < 32; ++k) {
            lower[2 * k] = static_cast<std::uint8_t>(k);
            lower[2 * k + 1] = static_cast<std::uint8_t>(64 + k);
            upper[2 * k] = static_cast<std::uint8_t>(32 + k);
            upper[2 * k + 1] = static_cast<std::uint8_t>(96 + k);
        }
    }
};
constexpr Interleaves interleaves;

// Writes the 16-bit values (low byte from lo, high byte from hi) of the
// positions that mask chooses to out, in order; gives how many.
TEXTCONV_AVX512 inline std::size_t compress64(__m512i lo, __m512i hi, std::uint64_t mask, std::uint16_t* out) {
    const __m512i lower = _mm512_permutex2var_epi8(lo, _mm512_load_si512(interleaves.lower.data()), hi);
    const __m512i upper = _mm512_permutex2var_epi8(lo, _mm512_load_si512(interleaves.upper.data()), hi);
    const auto lowCount = static_cast<std::size_t>(std::popcount(static_cast<std::uint32_t>(mask)));
    _mm512_storeu_si512(out, _mm512_maskz_compress_epi16(static_cast<__mmask32>(mask), lower));
    _mm512_storeu_si512(out + lowCount, _mm512_maskz_compress_epi16(static_cast<__mmask32>(mask >> 32), upper));
    return lowCount + static_cast<std::size_t>(std::popcount(mask >> 32));
}

TEXTCONV_AVX512 TEXTCONV_INLINE Window ansiWindow(const unsigned char* p, unsigned carry, std::uint16_t* out) {
    const __m512i v = _mm512_loadu_si512(p);
    const std::uint64_t high = _mm512_movepi8_mask(v);
    if (ansiRunAhead(high, p, carry)) return asciiRun();
    const std::uint64_t markupOrNul = _mm512_testn_epi8_mask(v, v) | _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('&')) |
                                      _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('U'));
    const Span units = ansiUnits({high, markupOrNul, _mm512_cmplt_epu8_mask(v, _mm512_set1_epi8(0x21))}, carry);
    // The byte after each position low, the byte there high.
    const Shifted s = shifted64(v);
    return gathered(units, compress64(s.b1, v, units.starts, out));
}

TEXTCONV_AVX512 TEXTCONV_INLINE Window utf8Window(const unsigned char* p, unsigned carry, std::uint16_t* out) {
    const __m512i v = _mm512_loadu_si512(p);
    const std::uint64_t high = _mm512_movepi8_mask(v);
    if (utf8RunAhead(high, p)) return asciiRun();
    // As signed bytes, 80-BF are the ones below C0.
    const std::uint64_t continuation = _mm512_cmplt_epi8_mask(v, _mm512_set1_epi8(static_cast<char>(0xC0)));
    const std::uint64_t threeByteLead = _mm512_cmpeq_epi8_mask(
        _mm512_and_si512(v, _mm512_set1_epi8(static_cast<char>(0xF0))), _mm512_set1_epi8(static_cast<char>(0xE0)));
    const Span characters = utf8Characters({high, continuation, threeByteLead}, carry);
    if (!characters.simple) return Window{};
    // The two bytes of the code point of a sequence from each position, as
    // the SSE2 form computes them.
    const Shifted s = shifted64(v);
    const __m512i low6 = _mm512_set1_epi8(0x3F), low4 = _mm512_set1_epi8(0x0F);
    const __m512i top2 = _mm512_set1_epi8(static_cast<char>(0xC0)), top4 = _mm512_set1_epi8(static_cast<char>(0xF0));
    const __m512i low =
        _mm512_or_si512(_mm512_and_si512(_mm512_slli_epi16(s.b1, 6), top2), _mm512_and_si512(s.b2, low6));
    const __m512i highBits = _mm512_or_si512(_mm512_and_si512(_mm512_slli_epi16(v, 4), top4),
                                             _mm512_and_si512(_mm512_srli_epi16(s.b1, 2), low4));
    const __m512i lo = _mm512_mask_blend_epi8(high, v, low);
    const __m512i hi = _mm512_maskz_mov_epi8(high, highBits);
    return gathered(characters, compress64(lo, hi, characters.starts, out));
}

TEXTCONV_AVX512 std::size_t copyAsciiRun(const unsigned char* p, std::size_t n, char* out, Stops stops) {
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        const __m512i v = _mm512_loadu_si512(p + i);
        _mm512_storeu_si512(out + i, v);
        __mmask64 stop = _mm512_movepi8_mask(v) | _mm512_testn_epi8_mask(v, v);
        if (stops == Stops::output)
            stop |=
                _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('&')) | _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('U')) |
                _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\r')) | _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\n'));
        if (stop != 0) return i + static_cast<unsigned>(std::countr_zero(stop));
    }
    // The rest, shorter than 64 bytes, 16 at a time.
    return i + sse2::copyAsciiRun(p + i, n - i, out + i, stops);
}

TEXTCONV_AVX512 std::size_t packTwoByteUnits(const std::uint16_t* units, std::size_t count, char*& out) {
    char* o = out;
    std::size_t j = 0;
    while (j < count) {
        const std::size_t left = count - j;
        const __mmask32 valid = left >= 32 ? ~__mmask32{0} : static_cast<__mmask32>((1u << left) - 1);
        const __m512i v = _mm512_maskz_loadu_epi16(valid, units + j);
        const __mmask32 zero = _mm512_testn_epi16_mask(v, v) & valid;
        // The units before the first zero one; of each, the bytes that are
        // not zero: the low byte (zero only in a zero unit), and the high
        // byte just where it is the trail byte of a lead byte, as a byte
        // below 80 has a zero high byte and a trail byte is never zero.
        const __mmask32 take = zero != 0 ? static_cast<__mmask32>((1u << std::countr_zero(zero)) - 1) : valid;
        const __mmask64 bytes = _mm512_test_epi8_mask(v, v) & _mm512_movepi8_mask(_mm512_movm_epi16(take));
        _mm512_storeu_si512(o, _mm512_maskz_compress_epi8(bytes, v));
        o += std::popcount(bytes);
        j += static_cast<std::size_t>(std::popcount(take));
        if (zero != 0) break;
    }
    out = o;
    return j;
}

TEXTCONV_AVX512 std::size_t packUtf8Units(const void* unitBytes, std::size_t count, char* out) {
    const auto* units = static_cast<const unsigned char*>(unitBytes);
    // Each byte's place in its unit, and indexes that copy each unit's last
    // byte over the unit.
    const __m512i place = _mm512_set1_epi32(0x03020100);
    const __m512i lastByteIndex = _mm512_add_epi8(
        _mm512_set1_epi32(0x03030303),
        _mm512_set_epi32(0x3C3C3C3C, 0x38383838, 0x34343434, 0x30303030, 0x2C2C2C2C, 0x28282828, 0x24242424, 0x20202020,
                         0x1C1C1C1C, 0x18181818, 0x14141414, 0x10101010, 0x0C0C0C0C, 0x08080808, 0x04040404, 0));
    const __m512i lengthBits = _mm512_set1_epi8(7);
    char* o = out;
    for (std::size_t j = 0; j < count; j += 16) {
        const std::size_t left = count - j;
        const __mmask16 valid = left >= 16 ? __mmask16{0xFFFF} : static_cast<__mmask16>((1u << left) - 1);
        const __m512i v = _mm512_maskz_loadu_epi32(valid, units + 4 * j);
        const __m512i length =
            _mm512_maskz_permutexvar_epi8(~__mmask64{0}, lastByteIndex, _mm512_and_si512(v, lengthBits));
        const __mmask64 bytes = _mm512_cmplt_epu8_mask(place, length);
        _mm512_storeu_si512(o, _mm512_maskz_compress_epi8(bytes, v));
        o += std::popcount(bytes);
    }
    return static_cast<std::size_t>(o - out);
}

TEXTCONV_AVX512 void ansiWindows(const unsigned char* p, std::size_t n, Windows& windows, std::uint16_t* out,
                                 std::size_t room) {
    Run w(windows);
    while (w.fits(n, room) && w.take(ansiWindow(p + w.next, w.carry, out + w.count))) continue;
    w.into(windows);
}

TEXTCONV_AVX512 void utf8Windows(const unsigned char* p, std::size_t n, Windows& windows, std::uint16_t* out,
                                 std::size_t room) {
    Run w(windows);
    while (w.fits(n, room) && w.take(utf8Window(p + w.next, w.carry, out + w.count))) continue;
    w.into(windows);
}

// The compiler's checks include whether the system keeps the vector
// registers.
bool available() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2") &&
           __builtin_cpu_supports("popcnt");
}

}  // namespace

}  // namespace avx512

extern constinit const Level avx512Level{
    .simd = Simd::avx512,
    .name = "AVX-512",
    .available = avx512::available,
    .ansiWindows = avx512::ansiWindows,
    .utf8Windows = avx512::utf8Windows,
    .copyAsciiRun = avx512::copyAsciiRun,
    .packTwoByteUnits = avx512::packTwoByteUnits,
    .packUtf8Units = avx512::packUtf8Units,
    .packsTwoByteUnits = true,
    .packsUtf8Units = true,
};

}  // namespace textconv::fastpath

#endif  // TEXTCONV_X86_SSE2
