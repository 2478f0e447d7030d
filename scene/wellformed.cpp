// The well-formedness check of copied XML content: one pass over the text
// with a stack of the open element names.
#include "scene/wellformed.h"

#include <string_view>
#include <utility>
#include <vector>

#include "textconv/ansi.h"

namespace scene {

// Steps through the text one whole character at a time, so a match is reported only where a
// character begins; a trail byte inside a two-byte code is never compared against the start of
// markup.
std::size_t findMarkup(std::string_view text, std::string_view markup, std::size_t from) {
    for (std::size_t i = from; i < text.size(); i += textconv::ansiCharWidth(text, i))
        if (text.substr(i, markup.size()) == markup) return i;
    return std::string_view::npos;
}

bool wellFormedXmlContent(std::string_view text) {
    using textconv::ansiCharWidth;
    auto isNameChar = [](char c) {
        return c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '>' && c != '/' && c != '<' && c != '=' &&
               c != '"' && c != '\'' && c != '&';
    };
    // XML's own white space, which has no vertical tab or form feed.
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    // Accepts an '&' only when a ';' follows with at least one character between, and every
    // character in between is a digit, an ASCII letter, '#', '_', '-' or '.'; the order of those
    // characters is not checked.
    auto referenceAt = [](std::string_view t, std::size_t i) {  // "&name;" or "&#digits;" or "&#xhex;"
        std::size_t end = textconv::findAnsiChar(t, ';', i);
        if (end == std::string_view::npos || end == i + 1) return false;
        for (std::size_t k = i + 1; k < end; ++k) {
            char c = t[k];
            bool ok = textconv::isDigit(c) || textconv::isAsciiLetter(c) || c == '#' || c == '_' || c == '-' ||
                      c == '.';
            if (!ok) return false;
        }
        return true;
    };
    std::vector<std::string_view> open;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        if (text[i] == '&') {
            if (!referenceAt(text, i)) return false;
            // Only the '&' is passed here; the rest of the reference holds none of '&', '<' or
            // '>', so the loop reads it as plain text.
            ++i;
            continue;
        }
        if (text[i] != '<') {
            i += ansiCharWidth(text, i);
            continue;
        }
        // Comments, processing instructions and CDATA sections are skipped whole.
        std::size_t skipped = 0;
        // The openers are tried in order, and a nonzero skipped stops the later ones. It can serve
        // as the "no match" mark because a close position plus the closer's length is never zero.
        for (auto [begin, end] : {std::pair{"<!--", "-->"}, std::pair{"<?", "?>"}, std::pair{"<![CDATA[", "]]>"}}) {
            if (skipped == 0 && text.substr(i).starts_with(begin)) {
                std::size_t close = findMarkup(text, end, i + std::string_view(begin).size());
                if (close == std::string_view::npos) return false;
                skipped = close + std::string_view(end).size();
            }
        }
        if (skipped != 0) {
            i = skipped;
        } else if (i + 1 < n && text[i + 1] == '/') {
            std::size_t k = i + 2;
            while (k < n && isNameChar(text[k])) k += ansiCharWidth(text, k);
            std::string_view name = text.substr(i + 2, k - i - 2);
            while (k < n && isSpace(text[k])) ++k;
            if (open.empty() || open.back() != name || k >= n || text[k] != '>') return false;
            open.pop_back();
            i = k + 1;
        } else {
            std::size_t k = i + 1;
            while (k < n && isNameChar(text[k])) k += ansiCharWidth(text, k);
            // A '<' with no name character after it, as in "<>" or "< x>", is refused.
            if (k == i + 1) return false;
            std::string_view name = text.substr(i + 1, k - i - 1);
            // Each round first skips white space, then ends the tag with '>' or "/>", or reads one
            // name="value" attribute. No white space is required between attributes, so a="1"b="2"
            // passes.
            for (;;) {
                while (k < n && isSpace(text[k])) ++k;
                if (k >= n) return false;
                if (text[k] == '>') {
                    // The name is a view into text and stays valid only while the caller's text
                    // does.
                    open.push_back(name);
                    i = k + 1;
                    break;
                }
                if (text[k] == '/') {
                    if (k + 1 >= n || text[k + 1] != '>') return false;
                    i = k + 2;
                    break;
                }
                std::size_t attribute = k;
                while (k < n && isNameChar(text[k])) k += ansiCharWidth(text, k);
                if (k == attribute) return false;
                while (k < n && isSpace(text[k])) ++k;
                if (k >= n || text[k] != '=') return false;
                ++k;
                while (k < n && isSpace(text[k])) ++k;
                if (k >= n || (text[k] != '"' && text[k] != '\'')) return false;
                // Looks for the same kind of quote that opened the value, so the other kind may
                // appear inside it.
                std::size_t close = textconv::findAnsiChar(text, text[k], k + 1);
                if (close == std::string_view::npos) return false;
                for (std::size_t v = k + 1; v < close; v += ansiCharWidth(text, v)) {
                    if (text[v] == '<' || (text[v] == '&' && !referenceAt(text, v))) return false;
                }
                k = close + 1;
            }
        }
    }
    // Elements still open at the end make the text fail. Empty text passes.
    return open.empty();
}

}  // namespace scene
