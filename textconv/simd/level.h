// One level of the fast loops as the dispatch sees it: a row of the table
// of levels in textconv/fastpath.cpp.  Each level defines its row in its
// own file under simd/, with its functions beside it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "textconv/fastpath.h"

// The x86 levels (SSE2 and the levels built on it) where the compiler
// targets SSE2: on every x86-64, and on 32-bit x86 only when told to
// (-msse2).  Their files compile to nothing elsewhere.
#if defined(__SSE2__)
#define TEXTCONV_X86_SSE2 1
#else
#define TEXTCONV_X86_SSE2 0
#endif

namespace textconv::fastpath {

struct Level {
    Simd simd;
    const char* name;  // as simdName gives it, and as HALVANE_SIMD names it
    // Whether the processor (and the system, for the registers it keeps)
    // runs this level's instructions.  Asked once, when the library starts.
    bool (*available)();

    // The functions of fastpath.h at this level.
    void (*ansiWindows)(const unsigned char* p, std::size_t n, Windows& w, std::uint16_t* out, std::size_t room);
    void (*utf8Windows)(const unsigned char* p, std::size_t n, Windows& w, std::uint16_t* out, std::size_t room);
    std::size_t (*copyAsciiRun)(const unsigned char* p, std::size_t n, char* out, Stops stops);
    std::size_t (*packTwoByteUnits)(const std::uint16_t* units, std::size_t count, char*& out);
    std::size_t (*packUtf8Units)(const void* units, std::size_t count, char* out);
    // Whether the two packing functions are worth a second loop over
    // looked-up units (see packsTwoByteUnits and packsUtf8Units).
    bool packsTwoByteUnits;
    bool packsUtf8Units;
};

}  // namespace textconv::fastpath
