// Prints the name of the level of the fast loops that the library chose
// when it started (the fast-path tests run it with HALVANE_SIMD set).
#include <cstdio>

#include "textconv/fastpath.h"

int main() {
    namespace fastpath = textconv::fastpath;
    std::puts(fastpath::simdName(fastpath::simdLevel()));
    return 0;
}
