// The portable level: eight bytes in a machine word, any processor.  The
// kinds of a window's bytes come from arithmetic on words whose carries
// stay inside each byte; the units are gathered one at a time.
#include <bit>
#include <cstdint>
#include <cstring>

#include "textconv/simd/level.h"
#include "textconv/simd/rules.h"

namespace textconv::fastpath {

namespace portable {

namespace {

using namespace rules;

constexpr std::uint64_t ones = 0x0101010101010101ULL;
constexpr std::uint64_t highs = 0x8080808080808080ULL;
constexpr std::uint64_t lows = 0x7F7F7F7F7F7F7F7FULL;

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

std::uint64_t highBytes(const unsigned char* p) {
    std::uint64_t mask = 0;
    for (int k = 0; k < 64; k += 8)
        mask |= static_cast<std::uint64_t>(gatherTopBits8(loadLittleEndian<std::uint64_t>(p + k) & highs)) << k;
    return mask;
}

AnsiBytes ansiBytes(const unsigned char* p, std::uint64_t high) {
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

Utf8Bytes utf8Bytes(const unsigned char* p) {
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

TEXTCONV_INLINE Window ansiWindow(const unsigned char* p, unsigned carry, std::uint16_t* out) {
    const std::uint64_t high = highBytes(p);
    if (ansiRunAhead(high, p, carry)) return asciiRun();
    const Span units = ansiUnits(ansiBytes(p, high), carry);
    return gathered(units, gatherEach(p, units.starts, out, bytePairAt));
}

TEXTCONV_INLINE Window utf8Window(const unsigned char* p, unsigned carry, std::uint16_t* out) {
    const Utf8Bytes bytes = utf8Bytes(p);
    if (utf8RunAhead(bytes.high, p)) return asciiRun();
    const Span characters = utf8Characters(bytes, carry);
    if (!characters.simple) return Window{};
    return gathered(characters, gatherEach(p, characters.starts, out, utf8CharacterAt));
}

void ansiWindows(const unsigned char* p, std::size_t n, Windows& windows, std::uint16_t* out,
                         std::size_t room) {
    Run w(windows);
    while (w.fits(n, room) && w.take(ansiWindow(p + w.next, w.carry, out + w.count))) continue;
    w.into(windows);
}

void utf8Windows(const unsigned char* p, std::size_t n, Windows& windows, std::uint16_t* out,
                         std::size_t room) {
    Run w(windows);
    while (w.fits(n, room) && w.take(utf8Window(p + w.next, w.carry, out + w.count))) continue;
    w.into(windows);
}

std::size_t copyAsciiRun(const unsigned char* p, std::size_t n, char* out, Stops stops) {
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

bool always() { return true; }

}  // namespace

}  // namespace portable

extern constinit const Level portableLevel{
    .simd = Simd::none,
    .name = "portable",
    .available = portable::always,
    .ansiWindows = portable::ansiWindows,
    .utf8Windows = portable::utf8Windows,
    .copyAsciiRun = portable::copyAsciiRun,
    .packTwoByteUnits = rules::packTwoByteUnitsOneByOne,
    .packUtf8Units = rules::packUtf8UnitsOneByOne,
    .packsTwoByteUnits = false,
    .packsUtf8Units = false,
};

}  // namespace textconv::fastpath
