// Reading a pano.xml by its encoding, and the markup search and check that
// the image block copy applies to the ANSI text.
#include <gtest/gtest.h>

#include <string>

#include "scene/pano_xml.h"
#include "scene/wellformed.h"
#include "textconv/textconv.h"

namespace {

using scene::PanoEncoding;

const std::string tileAnsi = "\xC5\xB8\xC0\xCF";     // 타일 in KS X 1001
const std::string tileUtf8 = "\xED\x83\x80\xEC\x9D\xBC";  // 타일 in UTF-8

TEST(PanoXml, IsReadByItsEncoding) {
    struct Case {
        const char* what;
        std::string bytes;
        PanoEncoding encoding;
        std::string ansi;
        bool doubt;
    };
    const std::string tag = "<cube url=\"";
    const Case cases[] = {
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + tag + tileUtf8, PanoEncoding::utf8, tag + tileAnsi, false},
        {"UTF-16 LE, a character beyond the BMP as its reference",
         std::string("\xFF\xFE<\0" "a\0" "\xC0\xD0\x7C\xC7" "\x3D\xD8\x00\xDE", 14), PanoEncoding::utf16Le,
         "<a" + tileAnsi + "&#128512;", false},
        {"UTF-16 BE, a lone surrogate and a last odd byte",
         std::string("\xFE\xFF\0<\xC7\x7C\xD8\x3D\0a\x01", 11), PanoEncoding::utf16Be,
         "<\xC0\xCF&#65533;a&#65533;", false},
        {"UTF-8 by the declaration, two-byte sequences only",
         "<?xml version=\"1.0\" encoding='UTF-8'?>\nCaf\xC3\xA9", PanoEncoding::utf8,
         "<?xml version=\"1.0\" encoding='UTF-8'?>\nCaf&#00233;", false},
        {"UTF-8 without a declaration: Korean text", tag + tileUtf8, PanoEncoding::utf8, tag + tileAnsi, false},
        {"EUC-KR without a declaration", tag + tileAnsi, PanoEncoding::ansi, tag + tileAnsi, false},
        {"EUC-KR by the declaration", "<?xml version=\"1.0\" encoding = \"euc-kr\"?>" + tileAnsi,
         PanoEncoding::ansi, "<?xml version=\"1.0\" encoding = \"euc-kr\"?>" + tileAnsi, false},
        {"ASCII", "<krpano><image/></krpano>\n", PanoEncoding::ansi, "<krpano><image/></krpano>\n", false},
        // Read as before, with a word to the editor.
        {"UTF-8 without a declaration, two-byte sequences only", "Caf\xC3\xA9", PanoEncoding::ansi,
         "Caf\xC3\xA9", true},
        {"an encoding that is not read", "<?xml encoding=\"ISO-8859-1\"?>Caf\xE9", PanoEncoding::ansi,
         "<?xml encoding=\"ISO-8859-1\"?>Caf\xE9", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const scene::PanoText text = scene::panoTextAsAnsi(c.bytes);
        EXPECT_EQ(text.encoding, c.encoding);
        EXPECT_EQ(text.ansi, c.ansi);
        EXPECT_EQ(text.doubt != scene::PanoDoubt::none, c.doubt) << static_cast<int>(text.doubt);
    }
    // Declared UTF-8 that is not: read as UTF-8, with a word.
    const scene::PanoText broken = scene::panoTextAsAnsi("<?xml encoding=\"utf-8\"?>" + tileAnsi);
    EXPECT_EQ(broken.encoding, PanoEncoding::utf8);
    EXPECT_EQ(broken.doubt, scene::PanoDoubt::notUtf8);
}

// The file's own references and hex markup come back from the output
// conversion as they are written, whatever the encoding; the references
// made for characters beyond KS X 1001 still turn into them.
TEST(PanoXml, ItsOwnMarkupComesOutAsWritten) {
    const std::string own = "t=\"&#60;b&#38;c&#39; &amp; &#x3C; U+0041\"";
    for (const std::string& bytes : {own, "\xEF\xBB\xBF" + own + tileUtf8 + "\xC3\xA9", own + tileUtf8}) {
        SCOPED_TRACE(bytes);
        const scene::PanoText text = scene::panoTextAsAnsi(bytes);
        EXPECT_EQ(textconv::ansiToUtf8(text.ansi), bytes.starts_with("\xEF") ? bytes.substr(3) : bytes);
        EXPECT_TRUE(scene::wellFormedXmlContent("<x " + text.ansi.substr(0, text.ansi.find('"', 3) + 1) + "/>"));
    }
    // Markup read as ANSI: the trail byte of a two-byte code is no 'U'.
    EXPECT_EQ(scene::panoTextAsAnsi("\x81U+0041").ansi, "\x81U+0041");
}

// A two-byte code is one character: its trail byte may be the byte of '<',
// '"' or '&' (an extended Hanja code) without being markup.
TEST(PanoXml, MarkupIsFoundOutsideTwoByteCodes) {
    EXPECT_EQ(scene::findMarkup("a\x81<image <image", "<image"), 9u);
    EXPECT_EQ(scene::findMarkup("\x81<image", "<image"), std::string::npos);
    EXPECT_TRUE(scene::wellFormedXmlContent("<cube url=\"a\x81\"b.jpg\" x='\x81&'>\x81<</cube>"));
    EXPECT_FALSE(scene::wellFormedXmlContent("<cube url=\"a\"b.jpg\"/>"));
}

}  // namespace
