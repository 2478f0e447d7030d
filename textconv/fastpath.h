// Copying runs of plain ASCII text many bytes at a time, for the inner loops
// of the two file conversions.  SSE2 where the compiler targets it, eight
// bytes in a machine word otherwise; both give the same answers, and the
// tests run both.
#pragma once

#include <cstddef>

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

// Size of the blocks in which the file conversions read their input (64 KiB).
// The tests make it small, to put many block ends into a small input.
std::size_t readBlockSize();
void setReadBlockSize(std::size_t bytes);

}  // namespace textconv::fastpath
