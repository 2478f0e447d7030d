// The SSSE3 level: SSE2's windows, with the chosen values gathered by byte
// shuffles, and the looked-up ANSI characters packed into text by byte
// shuffles, eight at a time.
#include "textconv/simd/sse2.h"

#if TEXTCONV_X86_SSE2

#include <array>

// Only the functions marked so may use SSSE3: the processor is asked before
// any of them runs.
#define TEXTCONV_SSSE3 __attribute__((target("ssse3")))

namespace textconv::fastpath {

namespace ssse3 {

namespace {

using namespace rules;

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

TEXTCONV_SSSE3 std::size_t gatherValues(const std::uint16_t* values, std::uint64_t mask, std::uint16_t* out) {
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

// For each byte m, the byte shuffle that writes eight 16-bit units as text:
// the low byte of each, and its high byte too where bit k of m is set; and
// how many bytes that makes.
struct Packs {
    alignas(16) std::array<std::array<std::uint8_t, 16>, 256> shuffle{};
    std::array<std::uint8_t, 256> count{};
    constexpr Packs() {
        for (unsigned m = 0; m < 256; ++m) {
            unsigned j = 0;
            for (unsigned k = 0; k < 8; ++k) {
                shuffle[m][j++] = static_cast<std::uint8_t>(2 * k);
                if (m >> k & 1) shuffle[m][j++] = static_cast<std::uint8_t>(2 * k + 1);
            }
            count[m] = static_cast<std::uint8_t>(j);
            for (; j < 16; ++j) shuffle[m][j] = 0x80;  // zero
        }
    }
};
constexpr Packs packs;

TEXTCONV_SSSE3 std::size_t packTwoByteUnits(const std::uint16_t* units, std::size_t count, char*& out) {
    char* o = out;
    std::size_t j = 0;
    const __m128i zero = _mm_setzero_si128();
    for (; j + 8 <= count; j += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + j));
        // A zero unit ends the packing: the units before it one at a time.
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(v, zero)) != 0) break;
        // The units whose low byte is a lead byte: shifted up by eight, as
        // signed 16-bit numbers, they are below zero.
        const auto m = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(_mm_slli_epi16(v, 8), zero))) & 0xFF;
        const __m128i s = _mm_load_si128(reinterpret_cast<const __m128i*>(packs.shuffle[m].data()));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_shuffle_epi8(v, s));
        o += packs.count[m];
    }
    out = o;
    return j + packTwoByteUnitsOneByOne(units + j, count - j, out);
}

TEXTCONV_SSSE3 void ansiWindows(const unsigned char* p, std::size_t n, Windows& windows, std::uint16_t* out,
                                std::size_t room) {
    Run w(windows);
    while (w.fits(n, room) && w.take(sse2::ansiWindow<gatherValues>(p + w.next, w.carry, out + w.count))) continue;
    w.into(windows);
}

TEXTCONV_SSSE3 void utf8Windows(const unsigned char* p, std::size_t n, Windows& windows, std::uint16_t* out,
                                std::size_t room) {
    Run w(windows);
    while (w.fits(n, room) && w.take(sse2::utf8Window<gatherValues>(p + w.next, w.carry, out + w.count))) continue;
    w.into(windows);
}

bool available() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3");
}

}  // namespace

}  // namespace ssse3

extern constinit const Level ssse3Level{
    .simd = Simd::ssse3,
    .name = "SSSE3",
    .available = ssse3::available,
    .ansiWindows = ssse3::ansiWindows,
    .utf8Windows = ssse3::utf8Windows,
    .copyAsciiRun = sse2::copyAsciiRun,
    .packTwoByteUnits = ssse3::packTwoByteUnits,
    .packUtf8Units = rules::packUtf8UnitsOneByOne,
    .packsTwoByteUnits = true,
    .packsUtf8Units = false,
};

}  // namespace textconv::fastpath

#endif  // TEXTCONV_X86_SSE2
