// Which level of the fast loops runs: the table of the levels this build
// has; when the library starts, the processor's answer for each and the
// level HALVANE_SIMD names; and the functions of fastpath.h, each passing
// its call to the level in use.  The levels themselves are under simd/, one
// file each.
#include "textconv/fastpath.h"

#include <cstdlib>
#include <iterator>

#include "textconv/ansi.h"
#include "textconv/simd/level.h"

namespace textconv::fastpath {

// Each level's row, defined in its own file.
extern const Level portableLevel;
#if TEXTCONV_X86_SSE2
extern const Level sse2Level, ssse3Level, avx512Level;
#endif

namespace {

// The levels this build has, lowest first.  Each may use the instructions
// of the ones before it, so the best level the processor runs is the last
// one it runs.  A new level is one file under simd/ and one row here.
constexpr const Level* levels[] = {
    &portableLevel,
#if TEXTCONV_X86_SSE2
    &sse2Level,
    &ssse3Level,
    &avx512Level,
#endif
};

// The best level the processor runs, and the level in use.  Until the
// library's start has asked the processor, both are the portable loops.
constinit const Level* best = &portableLevel;
constinit const Level* inUse = &portableLevel;

void use(const Level* level) {
    inUse = level;
    detail::level = level->simd;
}

const Level* bestAvailable() {
    for (auto k = std::size(levels); k-- > 1;)
        if (levels[k]->available()) return levels[k];
    return levels[0];
}

// The highest level of this build that is no higher than wanted and than
// the best the processor runs.
const Level* levelFor(Simd wanted) {
    const Level* chosen = levels[0];
    for (const Level* level : levels)
        if (level->simd <= wanted && level->simd <= best->simd) chosen = level;
    return chosen;
}

// Whether name names level: the same letters, whatever their case, and
// hyphens left out ("AVX-512", "avx512").
bool names(const char* name, const Level& level) {
    const char* l = level.name;
    for (;; ++name, ++l) {
        while (*name == '-') ++name;
        while (*l == '-') ++l;
        if (lowerAscii(*name) != lowerAscii(*l)) return false;
        if (*l == '\0') return true;
    }
}

[[maybe_unused]] const bool started = [] {
    best = bestAvailable();
    use(levelFor(simdNamed(std::getenv("HALVANE_SIMD"))));
    return true;
}();

std::size_t blockBytes = 1 << 16;

}  // namespace

namespace detail {
constinit Simd level = Simd::none;
}  // namespace detail

std::vector<Simd> simdLevels() {
    std::vector<Simd> all;
    for (const Level* level : levels) all.push_back(level->simd);
    return all;
}

Simd simdSupported() { return best->simd; }
void setSimdLevel(Simd wanted) { use(levelFor(wanted)); }

Simd simdNamed(const char* value) {
    if (value != nullptr)
        for (const Level* level : levels)
            if (names(value, *level)) return levelFor(level->simd)->simd;
    return best->simd;
}

const char* simdName(Simd simd) {
    for (const Level* level : levels)
        if (level->simd == simd) return level->name;
    return "?";
}

void ansiWindows(const unsigned char* p, std::size_t n, Windows& w, std::uint16_t* out, std::size_t room) {
    inUse->ansiWindows(p, n, w, out, room);
}

void utf8Windows(const unsigned char* p, std::size_t n, Windows& w, std::uint16_t* out, std::size_t room) {
    inUse->utf8Windows(p, n, w, out, room);
}

std::size_t copyAsciiRun(const unsigned char* p, std::size_t n, char* out, Stops stops) {
    return inUse->copyAsciiRun(p, n, out, stops);
}

bool packsTwoByteUnits() { return inUse->packsTwoByteUnits; }
bool packsUtf8Units() { return inUse->packsUtf8Units; }

std::size_t packTwoByteUnits(const std::uint16_t* units, std::size_t count, char*& out) {
    return inUse->packTwoByteUnits(units, count, out);
}

std::size_t packUtf8Units(const void* units, std::size_t count, char* out) {
    return inUse->packUtf8Units(units, count, out);
}

std::size_t readBlockSize() { return blockBytes; }
void setReadBlockSize(std::size_t bytes) { blockBytes = bytes == 0 ? 1 : bytes; }

}  // namespace textconv::fastpath
