// The units of an ANSI text as the output conversion reads it: a two-byte
// code (lead byte 80 or above and a trail byte from 21 up), a lone lead byte
// (the conversion writes the unmapped marker for it), a markup (numeric
// reference or hex markup, which the conversion turns into the character it
// names) or a single ASCII byte.  An escaping context decides per unit,
// knowing which character the unit becomes in the output, and inserts its
// escapes only between units, never inside a two-byte code or a markup.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "textconv/ansi.h"
#include "textconv/markup.h"

namespace textconv {

enum class UnitKind { ascii, pair, loneLead, markup };

struct Unit {
    UnitKind kind;
    std::size_t pos;
    std::size_t length;
    char32_t ch;  // the character the output conversion writes (ascii, markup); 0 otherwise
};

inline std::vector<Unit> splitUnits(std::string_view text) {
    std::vector<Unit> units;
    units.reserve(text.size());
    std::size_t i = 0, n = text.size();
    while (i < n) {
        auto c = static_cast<unsigned char>(text[i]);
        if (isLeadByte(text[i])) {
            const bool pair = twoByteCodeAt(text, i);
            units.push_back({pair ? UnitKind::pair : UnitKind::loneLead, i, pair ? 2u : 1u, 0});
            i += pair ? 2 : 1;
            continue;
        }
        if (c == '&' || c == 'U') {
            Markup m = markupAt(text, i);
            if (m.length > 0) {
                units.push_back({UnitKind::markup, i, m.length, markupCharacter(m.value)});
                i += m.length;
                continue;
            }
        }
        units.push_back({UnitKind::ascii, i, 1, c});
        i += 1;
    }
    return units;
}

// The bytes of the text that make up the unit.
inline std::string_view bytesOf(std::string_view text, const Unit& u) { return text.substr(u.pos, u.length); }

}  // namespace textconv
