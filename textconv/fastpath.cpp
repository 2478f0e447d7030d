// Runs of plain ASCII, 16 bytes at a time; what the characters of a window
// stand for, gathered; looked-up units packed into text; which level of the
// processor's instructions the fast loops use.
#include "textconv/fastpath.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if TEXTCONV_HAVE_SSE2
#include <immintrin.h>
#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
// MSVC compiles the intrinsics of any instruction set without being told.
#define TEXTCONV_SSSE3
#define TEXTCONV_AVX512
#else
// Only these functions may use the instructions named: the processor is
// asked before any of them runs.
#define TEXTCONV_SSSE3 __attribute__((target("ssse3")))
#define TEXTCONV_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,popcnt")))
#endif
#endif

namespace textconv::fastpath {

namespace {

std::size_t blockBytes = 1 << 16;

constexpr std::uint64_t ones = 0x0101010101010101ULL;
constexpr std::uint64_t highs = 0x8080808080808080ULL;

// ---- runs of plain ASCII -------------------------------------------------------

// A high bit in the byte of every byte of w that equals c.  Only the lowest
// marked byte is certain (a match can mark the byte above it as well), which
// is all that finding the first stop needs.
std::uint64_t bytesEqual(std::uint64_t w, unsigned char c) {
    std::uint64_t x = w ^ (ones * c);
    return (x - ones) & ~x & highs;
}

// Marks of the bytes of w that end a run.
std::uint64_t stopMarks(std::uint64_t w, Stops stops) {
    std::uint64_t marks = (w & highs) | bytesEqual(w, 0);
    if (stops == Stops::output)
        marks |= bytesEqual(w, '&') | bytesEqual(w, 'U') | bytesEqual(w, '\r') | bytesEqual(w, '\n');
    return marks;
}

unsigned firstMarked(std::uint64_t marks) { return static_cast<unsigned>(std::countr_zero(marks)) / 8; }

std::size_t copyWords(const unsigned char* p, std::size_t n, char* out, Stops stops) {
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        std::uint64_t a = loadLittleEndian64(p + i), b = loadLittleEndian64(p + i + 8);
        std::memcpy(out + i, p + i, 16);
        if (std::uint64_t m = stopMarks(a, stops)) return i + firstMarked(m);
        if (std::uint64_t m = stopMarks(b, stops)) return i + 8 + firstMarked(m);
    }
    return i;
}

// ---- gathering, one position at a time ---------------------------------------

// What a character that begins at p stands for, where it is ASCII or a
// three-byte sequence.
std::uint16_t utf8CharacterAt(const unsigned char* p) {
    const std::uint32_t w = loadLittleEndian32(p);
    const std::uint32_t u3 = (w & 0x0F) << 12 | (w >> 2 & 0x0FC0) | (w >> 16 & 0x3F);
    // u3 for a three-byte sequence, the byte for ASCII; chosen by a mask, as
    // a branch here would be mispredicted at every change between the two.
    const std::uint32_t three = 0 - (w >> 7 & 1);
    return static_cast<std::uint16_t>((u3 & three) | (w & 0x7F & ~three));
}

std::uint16_t bytePairAt(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

template <typename ValueAt>
std::size_t gatherEach(const unsigned char* p, std::uint64_t starts, std::uint16_t* out, ValueAt valueAt) {
    std::size_t count = 0;
    for (; starts != 0; starts &= starts - 1) out[count++] = valueAt(p + std::countr_zero(starts));
    return count;
}

template <typename Unit>
std::size_t gatherValues(const Unit* values, std::uint64_t mask, Unit* out) {
    std::size_t count = 0;
    for (; mask != 0; mask &= mask - 1) out[count++] = values[std::countr_zero(mask)];
    return count;
}

#if TEXTCONV_HAVE_SSE2

// ---- SSE2 ----------------------------------------------------------------------

std::size_t copySse2(const unsigned char* p, std::size_t n, char* out, Stops stops) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i amp = _mm_set1_epi8('&'), u = _mm_set1_epi8('U');
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), v);
        __m128i stop = _mm_cmpeq_epi8(v, zero);
        if (stops == Stops::output) {
            stop = _mm_or_si128(stop, _mm_or_si128(_mm_cmpeq_epi8(v, amp), _mm_cmpeq_epi8(v, u)));
            stop = _mm_or_si128(stop, _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
        }
        // The high bit of each byte marks the bytes 80 and above.
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(stop, v)));
        if (mask != 0) return i + static_cast<unsigned>(std::countr_zero(mask));
    }
    return i;
}

// What a character beginning at each of the positions 0-61 of p stands for
// (positions inside a sequence get values too, unused), into out[0..62).
// Reads only p[0..64).
void utf8CharactersSse2(const unsigned char* p, std::uint16_t* out) {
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
void bytePairsSse2(const unsigned char* p, std::uint16_t* out) {
    // Blocks of 16 positions; the last overlaps the one before it.
    for (int k : {0, 16, 32, 47}) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k + 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_unpacklo_epi8(second, first));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k + 8), _mm_unpackhi_epi8(second, first));
    }
}

// ---- SSSE3 ---------------------------------------------------------------------

// For each byte m, the byte shuffle that moves the 16-bit values of the
// positions k of eight with bit k of m set to the front, in order, and how
// many there are.
struct Gathers {
    alignas(16) std::array<std::array<std::uint8_t, 16>, 256> shuffle{};
    std::array<std::uint8_t, 256> count{};
    constexpr Gathers() {
        for (unsigned m = 0; m < 256; ++m) {
            unsigned j = 0;
            for (unsigned k = 0; k < 8; ++k)
                if (m >> k & 1) {
                    shuffle[m][2 * j] = static_cast<std::uint8_t>(2 * k);
                    shuffle[m][2 * j + 1] = static_cast<std::uint8_t>(2 * k + 1);
                    ++j;
                }
            count[m] = static_cast<std::uint8_t>(j);
            for (; j < 8; ++j) shuffle[m][2 * j] = shuffle[m][2 * j + 1] = 0x80;  // zero
        }
    }
};
constexpr Gathers gathers;

TEXTCONV_SSSE3 std::size_t gatherValuesSsse3(const std::uint16_t* values, std::uint64_t mask, std::uint16_t* out) {
    // Eight positions at a time, up to the last one chosen.
    std::size_t count = 0;
    for (; mask != 0; mask >>= 8, values += 8) {
        const unsigned m = static_cast<unsigned>(mask) & 0xFF;
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values));
        const __m128i s = _mm_load_si128(reinterpret_cast<const __m128i*>(gathers.shuffle[m].data()));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + count), _mm_shuffle_epi8(v, s));
        count += gathers.count[m];
    }
    return count;
}

// ---- AVX-512 -------------------------------------------------------------------

// The 64 bytes at p, and the same moved down by one and two positions (the
// top positions get bytes from the bottom, which the callers leave unused):
// without loads past p[63].
struct Shifted {
    __m512i b0, b1, b2;
};

TEXTCONV_AVX512 inline Shifted shifted64(const unsigned char* p) {
    const __m512i b0 = _mm512_loadu_si512(p);
    const __m512i step = _mm512_set1_epi8(1);
    const __m512i next = _mm512_add_epi8(
        _mm512_set_epi8(63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42, 41, 40,
                        39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16,
                        15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0),
        step);
    // vpermb takes the low six bits of each index: 64 becomes 0.  (The
    // form with a mask of all ones, as GCC 12 warns of the plain form.)
    const __mmask64 all = ~__mmask64{0};
    const __m512i b1 = _mm512_maskz_permutexvar_epi8(all, next, b0);
    const __m512i b2 = _mm512_maskz_permutexvar_epi8(all, _mm512_add_epi8(next, step), b0);
    return {b0, b1, b2};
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

TEXTCONV_AVX512 inline __m512i interleaveIndex(const std::array<std::uint8_t, 64>& index) {
    return _mm512_load_si512(index.data());
}

// Writes the 16-bit lanes of lower (positions 0-31) and upper (32-63) that
// mask chooses to out, in order.
TEXTCONV_AVX512 inline std::size_t compress64(__m512i lower, __m512i upper, std::uint64_t mask, std::uint16_t* out) {
    const auto lowMask = static_cast<__mmask32>(mask), highMask = static_cast<__mmask32>(mask >> 32);
    const std::size_t lowCount = static_cast<std::size_t>(std::popcount(static_cast<std::uint32_t>(mask)));
    _mm512_storeu_si512(out, _mm512_maskz_compress_epi16(lowMask, lower));
    _mm512_storeu_si512(out + lowCount, _mm512_maskz_compress_epi16(highMask, upper));
    return lowCount + static_cast<std::size_t>(std::popcount(mask >> 32));
}

TEXTCONV_AVX512 std::size_t gatherUtf8Avx512(const unsigned char* p, std::uint64_t starts, std::uint16_t* out) {
    const Shifted s = shifted64(p);
    const __m512i low6 = _mm512_set1_epi8(0x3F), low4 = _mm512_set1_epi8(0x0F);
    const __m512i top2 = _mm512_set1_epi8(static_cast<char>(0xC0)), top4 = _mm512_set1_epi8(static_cast<char>(0xF0));
    // The two bytes of the code point of a sequence from each position, as
    // the SSE2 form computes them.
    const __m512i low = _mm512_or_si512(_mm512_and_si512(_mm512_slli_epi16(s.b1, 6), top2), _mm512_and_si512(s.b2, low6));
    const __m512i high =
        _mm512_or_si512(_mm512_and_si512(_mm512_slli_epi16(s.b0, 4), top4), _mm512_and_si512(_mm512_srli_epi16(s.b1, 2), low4));
    const __mmask64 lead = _mm512_movepi8_mask(s.b0);
    const __m512i lo = _mm512_mask_blend_epi8(lead, s.b0, low);
    const __m512i hi = _mm512_maskz_mov_epi8(lead, high);
    const __m512i lower = _mm512_permutex2var_epi8(lo, interleaveIndex(interleaves.lower), hi);
    const __m512i upper = _mm512_permutex2var_epi8(lo, interleaveIndex(interleaves.upper), hi);
    return compress64(lower, upper, starts, out);
}

TEXTCONV_AVX512 std::size_t gatherPairsAvx512(const unsigned char* p, std::uint64_t starts, std::uint16_t* out) {
    const Shifted s = shifted64(p);
    // The byte after each position low, the byte there high.
    const __m512i lower = _mm512_permutex2var_epi8(s.b1, interleaveIndex(interleaves.lower), s.b0);
    const __m512i upper = _mm512_permutex2var_epi8(s.b1, interleaveIndex(interleaves.upper), s.b0);
    return compress64(lower, upper, starts, out);
}

TEXTCONV_AVX512 std::size_t packTwoByteUnitsAvx512(const std::uint16_t* units, std::size_t count, char*& out) {
    char* o = out;
    std::size_t j = 0;
    while (j < count) {
        const std::size_t left = count - j;
        const __mmask32 valid = left >= 32 ? ~__mmask32{0} : static_cast<__mmask32>((1u << left) - 1);
        const __m512i v = _mm512_maskz_loadu_epi16(valid, units + j);
        const __mmask32 zero = _mm512_testn_epi16_mask(v, v) & valid;
        // The units before the first zero one; of each, the bytes that are
        // not zero (a unit's low byte is zero only in a zero unit).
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

TEXTCONV_AVX512 std::size_t packUtf8UnitsAvx512(const std::uint32_t* units, std::size_t count, char* out) {
    // Each byte's place in its unit, and indexes that copy each unit's last
    // byte over the unit.
    const __m512i place = _mm512_set1_epi32(0x03020100);
    const __m512i lastByte = _mm512_set1_epi32(0x03030303);
    const __m512i lastByteIndex = _mm512_add_epi8(
        lastByte, _mm512_set_epi32(0x3C3C3C3C, 0x38383838, 0x34343434, 0x30303030, 0x2C2C2C2C, 0x28282828, 0x24242424,
                                   0x20202020, 0x1C1C1C1C, 0x18181818, 0x14141414, 0x10101010, 0x0C0C0C0C, 0x08080808,
                                   0x04040404, 0x00000000));
    const __m512i lengthBits = _mm512_set1_epi8(7);
    char* o = out;
    for (std::size_t j = 0; j < count; j += 16) {
        const std::size_t left = count - j;
        const __mmask16 valid = left >= 16 ? __mmask16{0xFFFF} : static_cast<__mmask16>((1u << left) - 1);
        const __m512i v = _mm512_maskz_loadu_epi32(valid, units + j);
        const __m512i length = _mm512_maskz_permutexvar_epi8(~__mmask64{0}, lastByteIndex, _mm512_and_si512(v, lengthBits));
        const __mmask64 bytes = _mm512_cmplt_epu8_mask(place, length);
        _mm512_storeu_si512(o, _mm512_maskz_compress_epi8(bytes, v));
        o += std::popcount(bytes);
    }
    return static_cast<std::size_t>(o - out);
}

bool processorHas(const char* what) {
#if defined(_MSC_VER) && !defined(__clang__)
    int info[4];
    __cpuid(info, 0);
    const int highest = info[0];
    __cpuid(info, 1);
    const bool ssse3 = (info[2] >> 9 & 1) != 0;
    if (std::strcmp(what, "ssse3") == 0) return ssse3;
    // AVX-512 needs the system to keep the vector registers (XCR0 bits 1, 2
    // and 5-7) and the processor to have F, BW, VBMI and VBMI2.
    const bool osxsave = (info[2] >> 27 & 1) != 0;
    if (!osxsave || highest < 7 || (_xgetbv(0) & 0xE6) != 0xE6) return false;
    __cpuidex(info, 7, 0);
    return (info[1] >> 16 & 1) && (info[1] >> 30 & 1) && (info[2] >> 1 & 1) && (info[2] >> 6 & 1);
#else
    __builtin_cpu_init();
    if (std::strcmp(what, "ssse3") == 0) return __builtin_cpu_supports("ssse3");
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2") &&
           __builtin_cpu_supports("popcnt");
#endif
}

#endif  // TEXTCONV_HAVE_SSE2

Simd detectSupported() {
#if TEXTCONV_HAVE_SSE2
    if (processorHas("avx512")) return Simd::avx512;
    return processorHas("ssse3") ? Simd::ssse3 : Simd::sse2;
#else
    return Simd::none;
#endif
}

const Simd supported = detectSupported();

}  // namespace

namespace detail {
Simd level = supported;
}

#if TEXTCONV_HAVE_SSE2
TEXTCONV_AVX512 std::uint64_t highBytes64Avx512(const unsigned char* p) {
    return _mm512_movepi8_mask(_mm512_loadu_si512(p));
}

TEXTCONV_AVX512 AnsiMarks ansiMarks64Avx512(const unsigned char* p) {
    const __m512i v = _mm512_loadu_si512(p);
    const __mmask64 markupOrNul = _mm512_testn_epi8_mask(v, v) | _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('&')) |
                                  _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('U'));
    return {markupOrNul, _mm512_cmplt_epu8_mask(v, _mm512_set1_epi8(0x21))};
}

TEXTCONV_AVX512 Utf8Bytes utf8Bytes64Avx512(const unsigned char* p) {
    const __m512i v = _mm512_loadu_si512(p);
    // As signed bytes, 80-BF are the ones below C0.
    const __mmask64 continuation = _mm512_cmplt_epi8_mask(v, _mm512_set1_epi8(static_cast<char>(0xC0)));
    const __mmask64 threeByteLead = _mm512_cmpeq_epi8_mask(_mm512_and_si512(v, _mm512_set1_epi8(static_cast<char>(0xF0))),
                                                           _mm512_set1_epi8(static_cast<char>(0xE0)));
    return {_mm512_movepi8_mask(v), continuation, threeByteLead};
}
#endif

Simd simdSupported() { return supported; }
void setSimdLevel(Simd wanted) { detail::level = wanted < supported ? wanted : supported; }

const char* simdName(Simd level) {
    switch (level) {
    case Simd::none: return "portable";
    case Simd::sse2: return "SSE2";
    case Simd::ssse3: return "SSSE3";
    case Simd::avx512: return "AVX-512";
    }
    return "?";
}

std::size_t readBlockSize() { return blockBytes; }
void setReadBlockSize(std::size_t bytes) { blockBytes = bytes == 0 ? 1 : bytes; }

std::size_t copyAsciiRun(const unsigned char* p, std::size_t n, char* out, Stops stops) {
#if TEXTCONV_HAVE_SSE2
    if (sse2On()) return copySse2(p, n, out, stops);
#endif
    return copyWords(p, n, out, stops);
}

std::size_t gatherUtf8Characters(const unsigned char* p, std::uint64_t starts, std::uint16_t* out) {
    starts &= (std::uint64_t{1} << 62) - 1;
#if TEXTCONV_HAVE_SSE2
    if (avx512On()) return gatherUtf8Avx512(p, starts, out);
    if (sse2On()) {
        std::uint16_t values[64] = {};
        utf8CharactersSse2(p, values);
        return simdLevel() >= Simd::ssse3 ? gatherValuesSsse3(values, starts, out) : gatherValues(values, starts, out);
    }
#endif
    return gatherEach(p, starts, out, utf8CharacterAt);
}

std::size_t gatherBytePairs(const unsigned char* p, std::uint64_t starts, std::uint16_t* out) {
    starts &= (std::uint64_t{1} << 63) - 1;
#if TEXTCONV_HAVE_SSE2
    if (avx512On()) return gatherPairsAvx512(p, starts, out);
    if (sse2On()) {
        std::uint16_t values[64] = {};
        bytePairsSse2(p, values);
        return simdLevel() >= Simd::ssse3 ? gatherValuesSsse3(values, starts, out) : gatherValues(values, starts, out);
    }
#endif
    return gatherEach(p, starts, out, bytePairAt);
}

std::size_t packTwoByteUnits(const std::uint16_t* units, std::size_t count, char*& out) {
#if TEXTCONV_HAVE_SSE2
    if (avx512On()) return packTwoByteUnitsAvx512(units, count, out);
#endif
    char* o = out;
    std::size_t j = 0;
    for (; j < count && units[j] != 0; ++j) {
        const unsigned a = units[j];
        o[0] = static_cast<char>(a & 0xFF);
        o[1] = static_cast<char>(a >> 8);
        o += 1 + (a > 0xFF);
    }
    out = o;
    return j;
}

std::size_t packUtf8Units(const std::uint32_t* units, std::size_t count, char* out) {
#if TEXTCONV_HAVE_SSE2
    if (avx512On()) return packUtf8UnitsAvx512(units, count, out);
#endif
    char* o = out;
    for (std::size_t j = 0; j < count; ++j) {
        std::memcpy(o, units + j, 4);
        o += reinterpret_cast<const unsigned char*>(units + j)[3] & 7;
    }
    return static_cast<std::size_t>(o - out);
}

}  // namespace textconv::fastpath
