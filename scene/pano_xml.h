// The panorama description of a scene (its pano.xml, written by the
// panorama tools): read by its own encoding, and its image blocks copied
// into the scene's element of the scene XML.
#pragma once

#include <string>
#include <string_view>

namespace frontend {
class Run;
}
namespace textconv {
class TextWriter;
}

namespace scene {

// How the bytes of a pano.xml were read.
enum class PanoEncoding { ansi, utf8, utf16Be, utf16Le };

// The text of a pano.xml as ANSI (characters outside KS X 1001 as numeric
// character references, which the output conversion turns back into them;
// the file's own references to ASCII characters and "U+XXXX" written so
// that the conversion gives them back as they stand).
enum class PanoDoubt {
    none,
    notUtf8,          // declared UTF-8, but not valid UTF-8
    unknownEncoding,  // declares an encoding that is not read
    utf8ReadAsAnsi,   // read as ANSI, though it is valid UTF-8
};

struct PanoText {
    std::string ansi;
    PanoEncoding encoding = PanoEncoding::ansi;
    // When the reading may not be what the file means: why, for a warning.
    PanoDoubt doubt = PanoDoubt::none;
    std::string declared;  // the encoding its XML declaration names, if any
};

// Reads the bytes of a pano.xml by their encoding: a byte-order mark (UTF-8,
// UTF-16 either way) decides; else the encoding that the XML declaration
// names; else UTF-8 when the bytes are valid UTF-8 with a three- or
// four-byte sequence, as list files are read; else ANSI.
PanoText panoTextAsAnsi(std::string_view bytes);

// Reads the pano.xml at panoPath (see panoTextAsAnsi), warning when its
// encoding is in doubt.  False after the console line and an error when it
// cannot be opened or read.
bool readPanoXml(frontend::Run& run, const std::string& panoPath, const std::string& sceneName,
                 std::string& ansi);

// Copies the image blocks of a pano.xml's ANSI text into the scene element,
// each first address made relative to the list directory through the scene
// folder, and each block checked to be well-formed on its own (one that is
// not is left out, with a warning naming its line).  The closing tag of the
// last block is the caller's.
void copyImageBlock(frontend::Run& run, std::string_view pano, const std::string& panoPath,
                    const std::string& sceneName, textconv::TextWriter& out);

}  // namespace scene
