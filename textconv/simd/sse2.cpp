// The SSE2 level: 16 bytes per instruction, on every x86-64 processor.
// The units are gathered one bit at a time, and written one at a time as
// they are looked up.
#include "textconv/simd/sse2.h"

#if TEXTCONV_X86_SSE2

namespace textconv::fastpath {

namespace sse2 {

std::size_t copyAsciiRun(const unsigned char* p, std::size_t n, char* out, Stops stops) {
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

namespace {

void ansiWindows(const unsigned char* p, std::size_t n, Windows& windows, std::uint16_t* out, std::size_t room) {
    Run w(windows);
    while (w.fits(n, room) && w.take(ansiWindow<gatherValues>(p + w.next, w.carry, out + w.count))) continue;
    w.into(windows);
}

void utf8Windows(const unsigned char* p, std::size_t n, Windows& windows, std::uint16_t* out, std::size_t room) {
    Run w(windows);
    while (w.fits(n, room) && w.take(utf8Window<gatherValues>(p + w.next, w.carry, out + w.count))) continue;
    w.into(windows);
}

bool always() { return true; }

}  // namespace

}  // namespace sse2

extern constinit const Level sse2Level{
    .simd = Simd::sse2,
    .name = "SSE2",
    .available = sse2::always,
    .ansiWindows = sse2::ansiWindows,
    .utf8Windows = sse2::utf8Windows,
    .copyAsciiRun = sse2::copyAsciiRun,
    .packTwoByteUnits = rules::packTwoByteUnitsOneByOne,
    .packUtf8Units = rules::packUtf8UnitsOneByOne,
    .packsTwoByteUnits = false,
    .packsUtf8Units = false,
};

}  // namespace textconv::fastpath

#endif  // TEXTCONV_X86_SSE2
