// Copying runs of plain ASCII text many bytes at a time, for the inner loops
// of the two file conversions.  SSE2 where the compiler targets it, eight
// bytes in a machine word otherwise; both give the same answers, and the
// tests run both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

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

// The eight bytes at p, the first in the lowest bits.
inline std::uint64_t loadLittleEndian64(const unsigned char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    w = __builtin_bswap64(w);
#endif
    return w;
}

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

// Size of the blocks in which the file conversions read their input (64 KiB).
// The tests make it small, to put many block ends into a small input.
std::size_t readBlockSize();
void setReadBlockSize(std::size_t bytes);

}  // namespace textconv::fastpath
