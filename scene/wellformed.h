// A small check that a piece of XML content is well-formed, for the markup
// that Vistacraft copies from a pano.xml into the scene XML unchanged.
#pragma once

#include <cstddef>
#include <string_view>

namespace scene {

// True when text is well-formed XML content: every element closed in order
// (or empty, "<x/>"), attribute values in single or double quotes without
// '<', and '&' only as the start of a reference ("&name;", "&#digits;",
// "&#xhex;").  Comments, processing instructions and CDATA sections are
// passed over whole and only need their end.  Text outside markup is not
// checked further.  Enough for the image blocks of the panorama tools, which
// are plain elements and attributes; it is not a full XML parser (names are
// taken loosely, a DOCTYPE is not known).
// The markup is looked for in ANSI text: a two-byte code is one character
// and never markup, though its trail byte may be the byte of '<', '"' or '&'
// (an extended Hanja code).
bool wellFormedXmlContent(std::string_view text);

// Position of markup (ASCII) in ANSI text from `from` on, where it begins a
// character of its own; npos when it is not there.
std::size_t findMarkup(std::string_view text, std::string_view markup, std::size_t from = 0);

}  // namespace scene
