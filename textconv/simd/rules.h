// The rules of the 64-byte windows, written once over bit masks (bit k for
// byte k of a window): how far a window reaches, where its units begin,
// which units need the careful path, and what a window's result does to a
// run of windows.  Every level computes the masks its own way and hands
// them to these functions, which are inlined into each level's window
// function so that the masks stay in registers.  Also the one-at-a-time
// forms of gathering and packing that the levels fall back on.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "textconv/fastpath.h"

// Inlined into every caller, whatever the compiler weighs: a call would
// pass a window's masks through memory.
#define TEXTCONV_INLINE inline __attribute__((always_inline))

namespace textconv::fastpath::rules {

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

// Whether a window begins with a run of plain ASCII for the run copy (high
// holds the window's bytes of 80 and above; carry as above).
TEXTCONV_INLINE bool ansiRunAhead(std::uint64_t high, const unsigned char* p, unsigned carry) {
    return (high & 0xFFFF) == 0 && carry == 0 && plainAnsi(p[0]);
}
TEXTCONV_INLINE bool utf8RunAhead(std::uint64_t high, const unsigned char* p) {
    return (high & 0xFFFF) == 0 && p[0] != 0 && p[1] != 0;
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

// A window that begins a run of plain ASCII.
TEXTCONV_INLINE Window asciiRun() {
    Window w;
    w.kind = Window::Kind::asciiRun;
    return w;
}

// A window whose count units, begun where s says, were gathered.
TEXTCONV_INLINE Window gathered(const Span& s, std::size_t count) {
    Window w;
    w.kind = Window::Kind::units;
    w.end = static_cast<std::uint8_t>(s.end);
    w.carry = s.carry;
    w.beforeCareful = s.beforeCareful;
    w.count = static_cast<std::uint32_t>(count);
    return w;
}

// A run of windows: its state in registers (copied in and out field by
// field), whether another window fits, and what a window's result does to
// the run (false when the run stops there).  Each level's ansiWindows and
// utf8Windows are the same loop around its own window function,
//
//     Run w(windows);
//     while (w.fits(n, room) && w.take(window(p + w.next, w.carry, out + w.count))) continue;
//     w.into(windows);
//
// written in the level's own function, so that the window function, marked
// for the level's instructions, is inlined into a function marked alike.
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

// ---- one at a time -------------------------------------------------------------

// values[k] for each bit k of mask, into out; gives how many.
inline std::size_t gatherValues(const std::uint16_t* values, std::uint64_t mask, std::uint16_t* out) {
    std::size_t count = 0;
    for (; mask != 0; mask &= mask - 1) out[count++] = values[std::countr_zero(mask)];
    return count;
}

// packTwoByteUnits one unit at a time.
inline std::size_t packTwoByteUnitsOneByOne(const std::uint16_t* units, std::size_t count, char*& out) {
    char* o = out;
    std::size_t j = 0;
    for (; j < count && units[j] != 0; ++j) o += writeTwoByteUnit(units[j], o);
    out = o;
    return j;
}

// packUtf8Units one unit at a time: each unit's four bytes are stored, and
// the text goes on after its length.
inline std::size_t packUtf8UnitsOneByOne(const void* units, std::size_t count, char* out) {
    const auto* bytes = static_cast<const unsigned char*>(units);
    char* o = out;
    for (std::size_t j = 0; j < count; ++j, bytes += 4) {
        std::memcpy(o, bytes, 4);
        o += bytes[3] & 7;
    }
    return static_cast<std::size_t>(o - out);
}

}  // namespace textconv::fastpath::rules
