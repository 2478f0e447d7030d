// The fast loops at each level: what the bytes of a window are, where its
// units begin, what they stand for, gathered; runs of plain ASCII; units
// packed into text.  The rules that follow from the kinds of the bytes (how
// far a window reaches, which units need care) are written once, over bit
// masks, and every level feeds them its own masks.
#include "textconv/fastpath.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if TEXTCONV_HAVE_SSE2
#include <immintrin.h>
// Only these functions may use the instructions named: the processor is
// asked before any of them runs.
#define TEXTCONV_SSSE3 __attribute__((target("ssse3")))
#define TEXTCONV_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,popcnt")))
#endif

// The rules of a window run inside each level's window function, with its
// masks in registers: a call would pass them through memory.
#define TEXTCONV_INLINE inline __attribute__((always_inline))

namespace textconv::fastpath {

namespace {

std::size_t blockBytes = 1 << 16;

constexpr std::uint64_t ones = 0x0101010101010101ULL;
constexpr std::uint64_t highs = 0x8080808080808080ULL;
constexpr std::uint64_t lows = 0x7F7F7F7F7F7F7F7FULL;

// ---- words ---------------------------------------------------------------------

// The sizeof(Word) bytes at p as one word, the first in the lowest bits.
template <typename Word>
Word loadLittleEndian(const unsigned char* p) {
    Word w;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::big) {
        Word swapped = 0;
        for (std::size_t k = 0; k < sizeof w; ++k) swapped |= static_cast<Word>(p[k]) << (8 * k);
        w = swapped;
    }
    return w;
}

// Bit k set when the top bit of byte k of x is set (x with no bits but the
// top bit of each byte).
unsigned gatherTopBits8(std::uint64_t x) {
    // The product gathers the eight bits into its top byte.
    return static_cast<unsigned>(((x >> 7) * 0x0102040810204080ULL) >> 56);
}

// Bit k set when byte k of x is zero.
unsigned zeroBytes8(std::uint64_t x) {
    // The top bit of each byte of y is set when the byte is not zero; no
    // carry crosses into the next byte.
    const std::uint64_t y = ((x & lows) + lows) | x;
    return gatherTopBits8(~y & ~lows);
}

// A high bit in the byte of every byte of w that equals c.  Only the lowest
// marked byte is certain (a match can mark the byte above it as well), which
// is all that finding the first one needs.
std::uint64_t bytesEqual(std::uint64_t w, unsigned char c) {
    std::uint64_t x = w ^ (ones * c);
    return (x - ones) & ~x & highs;
}

// ---- the rules of a window, over bit masks (bit k for byte k) -----------------

// Whether a run of plain ASCII for the output conversion may begin with c.
TEXTCONV_INLINE bool plainAnsi(unsigned char c) {
    return c < 0x80 && c != 0 && c != '&' && c != 'U' && c != '\r' && c != '\n';
}

// Which of 64 bytes are lead bytes, from which of them are 80 or above, when
// byte 0 begins a unit: in each run of such bytes every second byte from the
// first is a lead byte, and the byte after a lead byte is its trail byte
// whatever it is.  Adding each run's first bit to the run clears exactly the
// runs that begin at an even position.
TEXTCONV_INLINE std::uint64_t leadBytes(std::uint64_t high) {
    constexpr std::uint64_t even = 0x5555555555555555ULL;
    const std::uint64_t runStarts = high & ~(high << 1);
    const std::uint64_t carried = high + (runStarts & even);
    const std::uint64_t oddRuns = carried & high;
    const std::uint64_t evenRuns = high & ~carried;
    return (evenRuns & even) | (oddRuns & ~even);
}

// Bits 0 to k - 1.
TEXTCONV_INLINE std::uint64_t below(unsigned k) { return k >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << k) - 1; }

// The kinds of the ANSI bytes of a window.
struct AnsiBytes {
    std::uint64_t high;         // 80 and above
    std::uint64_t markupOrNul;  // '&', 'U' and NUL
    std::uint64_t belowTrail;   // 00-20: no trail byte
};

// The kinds of the UTF-8 bytes of a window.
struct Utf8Bytes {
    std::uint64_t high;           // 80 and above
    std::uint64_t continuation;   // 80-BF
    std::uint64_t threeByteLead;  // E0-EF
};

// Where the units of a window begin (starts), where the next window begins
// (end), and how many bytes there belong to a unit begun in this one
// (carry).  A window goes as far as it can, so that the next one begins at
// a fixed place whatever the text, and the processor need not wait for one
// window's bytes to know where the next one is.  It ends early only where
// its high bytes end in its first part: the ASCII after them goes to the
// run copy.  Both are branches that rarely change their way within a text.
struct Span {
    bool simple = false;  // UTF-8: only ASCII and three-byte sequences
    std::uint64_t starts = 0;
    unsigned end = 0;
    unsigned carry = 0;
    bool beforeCareful = false;
};

// High bytes that end before this end a window early.
constexpr unsigned earlyEnd = 40;

// An ANSI window whose first byte is the trail byte of a unit of the window
// before when carry is 1.
TEXTCONV_INLINE Span ansiUnits(const AnsiBytes& b, unsigned carry) {
    const std::uint64_t high = b.high & ~std::uint64_t{carry};
    const std::uint64_t lead = leadBytes(high);
    // The units that begin up to byte 62 are whole inside the window (a
    // lead byte at 62 has its trail byte at 63); the next window begins at
    // byte 63, which is a trail byte when 62 is a lead byte.
    Span s;
    s.end = 63;
    s.carry = static_cast<unsigned>(lead >> 62 & 1);
    const unsigned highEnd = 64 - static_cast<unsigned>(std::countl_zero(high));
    if (highEnd < earlyEnd) [[unlikely]] {
        // After the unit of the last high byte: after it, or after its trail
        // byte when it is a lead byte.
        const unsigned trail = highEnd == 0 ? 0 : static_cast<unsigned>(lead >> (highEnd - 1) & 1);
        s.end = std::max(highEnd + trail, 1u);
        s.carry = 0;
    }
    std::uint64_t starts = ~((lead << 1) | carry) & below(s.end);
    // Units that need care: markup, NUL, and a lead byte whose next byte is
    // no trail byte.  The window ends at the first of them.
    const std::uint64_t careful = starts & (b.markupOrNul | (lead & b.belowTrail >> 1));
    if (careful != 0) [[unlikely]] {
        s.end = static_cast<unsigned>(std::countr_zero(careful));
        s.carry = 0;
        s.beforeCareful = true;
        starts &= below(s.end);
    }
    s.starts = starts;
    return s;
}

// A UTF-8 window whose first carry bytes (0-2) are continuation bytes of a
// character of the window before.
TEXTCONV_INLINE Span utf8Characters(const Utf8Bytes& b, unsigned carry) {
    const std::uint64_t lead = b.threeByteLead;
    if ((b.high & ~(b.continuation | lead)) != 0 || b.continuation != ((lead << 1) | (lead << 2) | below(carry)))
        return Span{};
    // Every byte but a continuation byte begins a character.  Those that
    // begin before byte 62 are whole inside the window; the next window
    // begins at byte 62, inside the character of byte 60 or 61.
    Span s;
    s.simple = true;
    s.end = 62;
    s.carry = static_cast<unsigned>(lead >> 60 & 1) + 2 * static_cast<unsigned>(lead >> 61 & 1);
    const unsigned highEnd = 64 - static_cast<unsigned>(std::countl_zero(b.high));
    if (highEnd < earlyEnd) [[unlikely]] {
        s.end = std::max(highEnd, 1u);
        s.carry = 0;
    }
    s.starts = ~b.continuation & below(s.end);
    return s;
}

// What one window holds.  It comes back in two registers: the first holds
// where the next window begins, which the processor can know (by the
// branches that rarely change their way) before the units are found, and
// the second what depends on them.
struct Window {
    enum class Kind : std::uint8_t { asciiRun, units, other };
    Kind kind = Kind::other;
    std::uint8_t end = 0;                // units: the next window begins at byte end
    bool beforeCareful = false;          // units: the unit at end needs the careful path
    alignas(8) std::uint32_t carry = 0;  // units: bytes there that belong to a unit gathered here
    std::uint32_t count = 0;             // units: how many were gathered
};

TEXTCONV_INLINE Window asciiRun() {
    Window w;
    w.kind = Window::Kind::asciiRun;
    return w;
}

TEXTCONV_INLINE Window gathered(const Span& s, std::size_t count) {
    Window w;
    w.kind = Window::Kind::units;
    w.end = static_cast<std::uint8_t>(s.end);
    w.carry = s.carry;
    w.beforeCareful = s.beforeCareful;
    w.count = static_cast<std::uint32_t>(count);
    return w;
}

// A run of windows as each level's loop takes it, with its own window
// function: its state in registers (copied in and out field by field),
// whether another window fits, and what a window's result does to the run
// (false when the run stops there).
struct Run {
    std::size_t next, count;
    unsigned carry;
    Windows::Stop stop = Windows::Stop::full;

    explicit Run(const Windows& w) : next(w.next), count(w.count), carry(w.carry) {}

    void into(Windows& w) const {
        w.next = next;
        w.count = count;
        w.carry = carry;
        w.stop = stop;
    }

    TEXTCONV_INLINE bool fits(std::size_t n, std::size_t room) const { return next + 64 <= n && count + 64 <= room; }

    TEXTCONV_INLINE bool take(const Window& window) {
        if (window.kind == Window::Kind::asciiRun) {
            stop = Windows::Stop::asciiRun;
            return false;
        }
        if (window.kind == Window::Kind::other) {
            stop = Windows::Stop::other;
            return false;
        }
        count += window.count;
        next += window.end;
        carry = window.carry;
        if (window.beforeCareful) {
            stop = Windows::Stop::careful;
            return false;
        }
        return true;
    }
};

// ---- portable: eight bytes in a word, one unit at a time -----------------------

std::uint64_t highBytesWords(const unsigned char* p) {
    std::uint64_t mask = 0;
    for (int k = 0; k < 64; k += 8)
        mask |= static_cast<std::uint64_t>(gatherTopBits8(loadLittleEndian<std::uint64_t>(p + k) & highs)) << k;
    return mask;
}

AnsiBytes ansiBytesWords(const unsigned char* p, std::uint64_t high) {
    AnsiBytes b{high, 0, 0};
    for (int k = 0; k < 64; k += 8) {
        const std::uint64_t w = loadLittleEndian<std::uint64_t>(p + k);
        const std::uint64_t amp = w ^ (ones * '&'), u = w ^ (ones * 'U');
        // Whether any byte is one of the three (the marks of this test are
        // exact only for the lowest): most words have none.
        if ((((w - ones) & ~w) | ((amp - ones) & ~amp) | ((u - ones) & ~u)) & highs) {
            const unsigned special = zeroBytes8(w) | zeroBytes8(amp) | zeroBytes8(u);
            b.markupOrNul |= static_cast<std::uint64_t>(special) << k;
        }
        // The top bit of each byte is set when its low seven bits are 21 or
        // more; no carry crosses into the next byte.
        const std::uint64_t atLeastTrail = (w & lows) + ones * (0x80 - 0x21);
        b.belowTrail |= static_cast<std::uint64_t>(gatherTopBits8(~(atLeastTrail | w) & highs)) << k;
    }
    return b;
}

Utf8Bytes utf8BytesWords(const unsigned char* p) {
    Utf8Bytes b{0, 0, 0};
    for (int k = 0; k < 64; k += 8) {
        // Shifted left by one, two, three, bits 6, 5 and 4 of each byte
        // stand in its top bit.
        const auto w = loadLittleEndian<std::uint64_t>(p + k);
        b.high |= static_cast<std::uint64_t>(gatherTopBits8(w & highs)) << k;
        b.continuation |= static_cast<std::uint64_t>(gatherTopBits8(w & ~(w << 1) & highs)) << k;
        b.threeByteLead |= static_cast<std::uint64_t>(gatherTopBits8(w & (w << 1) & (w << 2) & ~(w << 3) & highs)) << k;
    }
    return b;
}

// What a character that begins at p stands for, where it is ASCII or a
// three-byte sequence.
std::uint16_t utf8CharacterAt(const unsigned char* p) {
    const auto w = loadLittleEndian<std::uint32_t>(p);
    const std::uint32_t u3 = (w & 0x0F) << 12 | (w >> 2 & 0x0FC0) | (w >> 16 & 0x3F);
    // u3 for a three-byte sequence, the byte for ASCII; chosen by a mask, as
    // a branch here would be mispredicted at every change between the two.
    const std::uint32_t three = 0 - (w >> 7 & 1);
    return static_cast<std::uint16_t>((u3 & three) | (w & 0x7F & ~three));
}

std::uint16_t bytePairAt(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

// Values at the positions k of p with bit k of starts set, computed by valueAt.
template <typename ValueAt>
std::size_t gatherEach(const unsigned char* p, std::uint64_t starts, std::uint16_t* out, ValueAt valueAt) {
    std::size_t count = 0;
    for (; starts != 0; starts &= starts - 1) out[count++] = valueAt(p + std::countr_zero(starts));
    return count;
}

// values[k] for each bit k of mask.
std::size_t gatherValues(const std::uint16_t* values, std::uint64_t mask, std::uint16_t* out) {
    std::size_t count = 0;
    for (; mask != 0; mask &= mask - 1) out[count++] = values[std::countr_zero(mask)];
    return count;
}

// Units one at a time, up to the first zero one.
std::size_t packTwoByteUnitsWords(const std::uint16_t* units, std::size_t count, char*& out) {
    char* o = out;
    std::size_t j = 0;
    for (; j < count && units[j] != 0; ++j) o += writeTwoByteUnit(units[j], o);
    out = o;
    return j;
}

std::size_t copyWords(const unsigned char* p, std::size_t n, char* out, Stops stops) {
    // Marks of the bytes of w that end a run.
    auto stopMarks = [stops](std::uint64_t w) {
        std::uint64_t marks = (w & highs) | bytesEqual(w, 0);
        if (stops == Stops::output)
            marks |= bytesEqual(w, '&') | bytesEqual(w, 'U') | bytesEqual(w, '\r') | bytesEqual(w, '\n');
        return marks;
    };
    auto firstMarked = [](std::uint64_t marks) { return static_cast<unsigned>(std::countr_zero(marks)) / 8; };
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const auto a = loadLittleEndian<std::uint64_t>(p + i), b = loadLittleEndian<std::uint64_t>(p + i + 8);
        std::memcpy(out + i, p + i, 16);
        if (std::uint64_t m = stopMarks(a)) return i + firstMarked(m);
        if (std::uint64_t m = stopMarks(b)) return i + 8 + firstMarked(m);
    }
    return i;
}

// Whether a window begins with a run of plain ASCII for the run copy.
TEXTCONV_INLINE bool ansiRunAhead(std::uint64_t high, const unsigned char* p, unsigned carry) {
    return (high & 0xFFFF) == 0 && carry == 0 && plainAnsi(p[0]);
}
TEXTCONV_INLINE bool utf8RunAhead(std::uint64_t high, const unsigned char* p) {
    return (high & 0xFFFF) == 0 && p[0] != 0 && p[1] != 0;
}

TEXTCONV_INLINE Window ansiWindowPortable(const unsigned char* p, unsigned carry, std::uint16_t* out) {
    const std::uint64_t high = highBytesWords(p);
    if (ansiRunAhead(high, p, carry)) return asciiRun();
    const Span units = ansiUnits(ansiBytesWords(p, high), carry);
    return gathered(units, gatherEach(p, units.starts, out, bytePairAt));
}

TEXTCONV_INLINE Window utf8WindowPortable(const unsigned char* p, unsigned carry, std::uint16_t* out) {
    const Utf8Bytes bytes = utf8BytesWords(p);
    if (utf8RunAhead(bytes.high, p)) return asciiRun();
    const Span characters = utf8Characters(bytes, carry);
    if (!characters.simple) return Window{};
    return gathered(characters, gatherEach(p, characters.starts, out, utf8CharacterAt));
}

#if TEXTCONV_HAVE_SSE2

// ---- SSE2: 16 bytes at a time --------------------------------------------------

// The 16 bytes of p + k, and the mask of the top bits of v as bits k to
// k + 15.
__m128i load16(const unsigned char* p, int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k)); }
std::uint64_t topBits(__m128i v, int k) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v))) << k;
}

std::uint64_t highBytesSse2(const unsigned char* p) {
    std::uint64_t high = 0;
    for (int k = 0; k < 64; k += 16) high |= topBits(load16(p, k), k);
    return high;
}

AnsiBytes ansiBytesSse2(const unsigned char* p, std::uint64_t high) {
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

Utf8Bytes utf8BytesSse2(const unsigned char* p) {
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

// The SSE2 windows; Gather picks the values of the chosen positions.
template <typename Gather>
TEXTCONV_INLINE Window ansiWindowSse2(const unsigned char* p, unsigned carry, std::uint16_t* out, Gather gather) {
    const std::uint64_t high = highBytesSse2(p);
    if (ansiRunAhead(high, p, carry)) return asciiRun();
    const Span units = ansiUnits(ansiBytesSse2(p, high), carry);
    std::uint16_t values[64];
    values[63] = 0;  // no pair there: read with the others, never chosen
    bytePairsSse2(p, values);
    return gathered(units, gather(values, units.starts, out));
}

template <typename Gather>
TEXTCONV_INLINE Window utf8WindowSse2(const unsigned char* p, unsigned carry, std::uint16_t* out, Gather gather) {
    const Utf8Bytes bytes = utf8BytesSse2(p);
    if (utf8RunAhead(bytes.high, p)) return asciiRun();
    const Span characters = utf8Characters(bytes, carry);
    if (!characters.simple) return Window{};
    std::uint16_t values[64];
    values[62] = values[63] = 0;  // no characters there: read with the others, never chosen
    utf8CharactersSse2(p, values);
    return gathered(characters, gather(values, characters.starts, out));
}

// ---- SSSE3: gathering by byte shuffles -----------------------------------------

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

TEXTCONV_SSSE3 std::size_t packTwoByteUnitsSsse3(const std::uint16_t* units, std::size_t count, char*& out) {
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
    return j + packTwoByteUnitsWords(units + j, count - j, out);
}

// ---- AVX-512: the whole window in one register ---------------------------------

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

TEXTCONV_AVX512 TEXTCONV_INLINE Window ansiWindowAvx512(const unsigned char* p, unsigned carry, std::uint16_t* out) {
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

TEXTCONV_AVX512 TEXTCONV_INLINE Window utf8WindowAvx512(const unsigned char* p, unsigned carry, std::uint16_t* out) {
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

TEXTCONV_AVX512 std::size_t copyAvx512(const unsigned char* p, std::size_t n, char* out, Stops stops) {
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
    return i + copySse2(p + i, n - i, out + i, stops);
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

TEXTCONV_AVX512 std::size_t packUtf8UnitsAvx512(const unsigned char* units, std::size_t count, char* out) {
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

// ---- each level's run of windows ------------------------------------------------

TEXTCONV_AVX512 void ansiWindowsAvx512(const unsigned char* p, std::size_t n, Windows& windows, std::uint16_t* out,
                                       std::size_t room) {
    Run w(windows);
    while (w.fits(n, room) && w.take(ansiWindowAvx512(p + w.next, w.carry, out + w.count))) continue;
    w.into(windows);
}

TEXTCONV_AVX512 void utf8WindowsAvx512(const unsigned char* p, std::size_t n, Windows& windows, std::uint16_t* out,
                                       std::size_t room) {
    Run w(windows);
    while (w.fits(n, room) && w.take(utf8WindowAvx512(p + w.next, w.carry, out + w.count))) continue;
    w.into(windows);
}

TEXTCONV_SSSE3 void ansiWindowsSsse3(const unsigned char* p, std::size_t n, Windows& windows, std::uint16_t* out,
                                     std::size_t room) {
    Run w(windows);
    while (w.fits(n, room) && w.take(ansiWindowSse2(p + w.next, w.carry, out + w.count, gatherValuesSsse3))) continue;
    w.into(windows);
}

TEXTCONV_SSSE3 void utf8WindowsSsse3(const unsigned char* p, std::size_t n, Windows& windows, std::uint16_t* out,
                                     std::size_t room) {
    Run w(windows);
    while (w.fits(n, room) && w.take(utf8WindowSse2(p + w.next, w.carry, out + w.count, gatherValuesSsse3))) continue;
    w.into(windows);
}

void ansiWindowsSse2(const unsigned char* p, std::size_t n, Windows& windows, std::uint16_t* out, std::size_t room) {
    Run w(windows);
    while (w.fits(n, room) && w.take(ansiWindowSse2(p + w.next, w.carry, out + w.count, gatherValues))) continue;
    w.into(windows);
}

void utf8WindowsSse2(const unsigned char* p, std::size_t n, Windows& windows, std::uint16_t* out, std::size_t room) {
    Run w(windows);
    while (w.fits(n, room) && w.take(utf8WindowSse2(p + w.next, w.carry, out + w.count, gatherValues))) continue;
    w.into(windows);
}

#endif  // TEXTCONV_HAVE_SSE2

void ansiWindowsPortable(const unsigned char* p, std::size_t n, Windows& windows, std::uint16_t* out,
                         std::size_t room) {
    Run w(windows);
    while (w.fits(n, room) && w.take(ansiWindowPortable(p + w.next, w.carry, out + w.count))) continue;
    w.into(windows);
}

void utf8WindowsPortable(const unsigned char* p, std::size_t n, Windows& windows, std::uint16_t* out,
                         std::size_t room) {
    Run w(windows);
    while (w.fits(n, room) && w.take(utf8WindowPortable(p + w.next, w.carry, out + w.count))) continue;
    w.into(windows);
}

// ---- which level -----------------------------------------------------------------

#if TEXTCONV_HAVE_SSE2

bool processorHas(Simd level) {
    // The compiler's checks include whether the system keeps the registers.
    __builtin_cpu_init();
    if (level == Simd::ssse3) return __builtin_cpu_supports("ssse3");
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2") &&
           __builtin_cpu_supports("popcnt");
}

#endif  // TEXTCONV_HAVE_SSE2

Simd detectSupported() {
#if TEXTCONV_HAVE_SSE2
    if (processorHas(Simd::avx512)) return Simd::avx512;
    return processorHas(Simd::ssse3) ? Simd::ssse3 : Simd::sse2;
#else
    return Simd::none;
#endif
}

const Simd supported = detectSupported();

}  // namespace

namespace detail {
Simd level = supported;
}  // namespace detail

Simd simdSupported() { return supported; }
void setSimdLevel(Simd wanted) { detail::level = std::min(wanted, supported); }

const char* simdName(Simd level) {
    switch (level) {
        case Simd::none: return "portable";
        case Simd::sse2: return "SSE2";
        case Simd::ssse3: return "SSSE3";
        case Simd::avx512: return "AVX-512";
    }
    return "?";
}

void ansiWindows(const unsigned char* p, std::size_t n, Windows& w, std::uint16_t* out, std::size_t room) {
    switch (simdLevel()) {
#if TEXTCONV_HAVE_SSE2
        case Simd::avx512: return ansiWindowsAvx512(p, n, w, out, room);
        case Simd::ssse3: return ansiWindowsSsse3(p, n, w, out, room);
        case Simd::sse2: return ansiWindowsSse2(p, n, w, out, room);
#endif
        default: return ansiWindowsPortable(p, n, w, out, room);
    }
}

void utf8Windows(const unsigned char* p, std::size_t n, Windows& w, std::uint16_t* out, std::size_t room) {
    switch (simdLevel()) {
#if TEXTCONV_HAVE_SSE2
        case Simd::avx512: return utf8WindowsAvx512(p, n, w, out, room);
        case Simd::ssse3: return utf8WindowsSsse3(p, n, w, out, room);
        case Simd::sse2: return utf8WindowsSse2(p, n, w, out, room);
#endif
        default: return utf8WindowsPortable(p, n, w, out, room);
    }
}

std::size_t readBlockSize() { return blockBytes; }
void setReadBlockSize(std::size_t bytes) { blockBytes = bytes == 0 ? 1 : bytes; }

std::size_t copyAsciiRun(const unsigned char* p, std::size_t n, char* out, Stops stops) {
#if TEXTCONV_HAVE_SSE2
    if (simdLevel() == Simd::avx512) return copyAvx512(p, n, out, stops);
    if (simdLevel() != Simd::none) return copySse2(p, n, out, stops);
#endif
    return copyWords(p, n, out, stops);
}

std::size_t packTwoByteUnits(const std::uint16_t* units, std::size_t count, char*& out) {
#if TEXTCONV_HAVE_SSE2
    if (simdLevel() == Simd::avx512) return packTwoByteUnitsAvx512(units, count, out);
    if (simdLevel() == Simd::ssse3) return packTwoByteUnitsSsse3(units, count, out);
#endif
    return packTwoByteUnitsWords(units, count, out);
}

std::size_t packUtf8Units(const void* units, std::size_t count, char* out) {
    const auto* bytes = static_cast<const unsigned char*>(units);
#if TEXTCONV_HAVE_SSE2
    if (simdLevel() == Simd::avx512) return packUtf8UnitsAvx512(bytes, count, out);
#endif
    char* o = out;
    for (std::size_t j = 0; j < count; ++j, bytes += 4) {
        std::memcpy(o, bytes, 4);
        o += bytes[3] & 7;
    }
    return static_cast<std::size_t>(o - out);
}

}  // namespace textconv::fastpath
