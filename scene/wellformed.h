// A small check that a piece of XML content is well-formed, for the markup
// that Vistacraft copies from a pano.xml into the scene XML unchanged.
#pragma once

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
bool wellFormedXmlContent(std::string_view text);

}  // namespace scene
