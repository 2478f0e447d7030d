// Direct lookup tables built once from the constant code tables, for the
// conversions of whole files.  They give the same answers as ksxToUtf8 and
// unicodeToAnsi, in one step per character.
#pragma once

#include <cstddef>
#include <cstdint>

namespace textconv {

// UTF-8 of every two-byte code with a trail byte from 21 up:
// utf8Codes()[(lead - 0x80) << 8 | trail].
struct Utf8Code {
    char bytes[3];
    std::uint8_t length;
};
const Utf8Code* utf8Codes();

// KS X 1001 code of every BMP code point (0 for none), compatibility
// ideographs folded: ksxCodes()[u].
const std::uint16_t* ksxCodes();

// out[j] = table[index[j]] for each j below count: one load and one store
// each, four at a time, none waiting for another.
template <typename Entry>
inline void lookUp(const std::uint16_t* index, std::size_t count, const Entry* table, Entry* out) {
    std::size_t j = 0;
    for (; j + 4 <= count; j += 4) {
        out[j] = table[index[j]];
        out[j + 1] = table[index[j + 1]];
        out[j + 2] = table[index[j + 2]];
        out[j + 3] = table[index[j + 3]];
    }
    for (; j < count; ++j) out[j] = table[index[j]];
}

}  // namespace textconv
