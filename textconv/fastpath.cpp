// Runs of plain ASCII, 16 bytes at a time.
#include "textconv/fastpath.h"

#include <bit>
#include <cstdint>
#include <cstring>


namespace textconv::fastpath {

namespace {

bool simdOn = TEXTCONV_HAVE_SSE2 != 0;
std::size_t blockBytes = 1 << 16;

constexpr std::uint64_t ones = 0x0101010101010101ULL;
constexpr std::uint64_t highs = 0x8080808080808080ULL;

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

#if TEXTCONV_HAVE_SSE2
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
#endif

}  // namespace

bool simdAvailable() { return TEXTCONV_HAVE_SSE2 != 0; }
bool simdEnabled() { return simdOn; }
void setSimdEnabled(bool on) { simdOn = on && TEXTCONV_HAVE_SSE2 != 0; }

std::size_t readBlockSize() { return blockBytes; }
void setReadBlockSize(std::size_t bytes) { blockBytes = bytes == 0 ? 1 : bytes; }

std::size_t copyAsciiRun(const unsigned char* p, std::size_t n, char* out, Stops stops) {
#if TEXTCONV_HAVE_SSE2
    if (simdOn) return copySse2(p, n, out, stops);
#endif
    return copyWords(p, n, out, stops);
}

}  // namespace textconv::fastpath
