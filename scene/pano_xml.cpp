// The pano.xml of a scene: read by its encoding into ANSI text, and its
// image blocks copied into the scene XML.
#include "scene/pano_xml.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "frontend/messages.h"
#include "scene/wellformed.h"
#include "scene/writers.h"
#include "textconv/ansi.h"
#include "textconv/escape.h"
#include "textconv/markup.h"
#include "textconv/textconv.h"
#include "textconv/textfile.h"

namespace scene {

namespace {

// ---- reading by the encoding ------------------------------------------------

// The encoding named by the XML declaration at the start of bytes, its
// ASCII letters in lower case; empty when there is none.
std::string declaredEncoding(std::string_view bytes) {
    if (!bytes.starts_with("<?xml")) return {};
    std::string_view declaration = bytes.substr(0, bytes.find("?>"));
    std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos) return {};
    at += 8;
    auto skipSpace = [&] {
        while (at < declaration.size() && textconv::isBlank(declaration[at])) ++at;
    };
    skipSpace();
    if (at >= declaration.size() || declaration[at] != '=') return {};
    ++at;
    skipSpace();
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) return {};
    const std::size_t close = declaration.find(declaration[at], at + 1);
    if (close == std::string_view::npos) return {};
    std::string name(declaration.substr(at + 1, close - at - 1));
    for (char& c : name) c = textconv::lowerAscii(c);
    return name;
}

bool isNameOf(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

bool hasNonAscii(std::string_view bytes) {
    for (char c : bytes)
        if (textconv::isLeadByte(c)) return true;
    return false;
}

// UTF-16 text to ANSI: each character as the library writes it
// (unicodeToAnsi); an unpaired surrogate or a lone last byte as U+FFFD.
std::string utf16ToAnsi(std::string_view bytes, bool bigEndian) {
    std::string out;
    char buffer[textconv::maxAnsiChar];
    auto put = [&](char32_t u) { out.append(buffer, textconv::unicodeToAnsi(u, buffer)); };
    char32_t high = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        const char32_t unit = bigEndian ? (char32_t(b0) << 8 | b1) : (char32_t(b1) << 8 | b0);
        const bool trail = unit >= 0xDC00 && unit <= 0xDFFF;
        if (high != 0) {
            if (trail) {
                put(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
                high = 0;
                continue;
            }
            put(textconv::replacementCharacter);
            high = 0;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) high = unit;
        else put(trail ? textconv::replacementCharacter : unit);
    }
    if (high != 0 || bytes.size() % 2 != 0) put(textconv::replacementCharacter);
    return out;
}

// The ANSI text with its own markup kept from the output conversion.  The
// conversion turns "&#NN;" and "U+XXXX" into the characters they name,
// which is how characters beyond KS X 1001 cross the ANSI stage; but a
// pano.xml may hold an XML reference such as "&#60;" or "&#38;", and the
// bare '<' or '&' it would become breaks the scene XML.  So the '&' of a
// complete reference to an ASCII character and the 'U' of hex markup are
// written as references to themselves.  The references made for
// characters beyond KS X 1001 name no ASCII character and stay as they are;
// an incomplete reference ("&#60" without ';') is left for the
// well-formedness check of the image block to refuse.
std::string withOwnMarkupKept(std::string ansi) {
    std::string out;
    for (std::size_t i = 0; i < ansi.size(); ++i) {
        if (textconv::twoByteCodeAt(ansi, i)) {
            out.append(ansi, i, 2);
            ++i;
            continue;
        }
        const textconv::Markup markup = textconv::markupAt(ansi, i);
        if (ansi[i] == 'U' && markup.length > 0)
            out.append("&#00085;");
        else if (ansi[i] == '&' && markup.length > 0 && ansi[i + markup.length - 1] == ';' &&
                 markup.value > 0 && markup.value < 0x80)
            out.append("&#00038;");
        else
            out.push_back(ansi[i]);
    }
    return out;
}

}  // namespace

PanoText panoTextAsAnsi(std::string_view bytes) {
    PanoText text;
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        text.encoding = PanoEncoding::utf8;
        text.ansi = withOwnMarkupKept(textconv::utf8ToAnsi(bytes.substr(3)));
        return text;
    }
    if (bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xFF\xFE")) {
        const bool bigEndian = bytes[0] == '\xFE';
        text.encoding = bigEndian ? PanoEncoding::utf16Be : PanoEncoding::utf16Le;
        text.ansi = withOwnMarkupKept(utf16ToAnsi(bytes.substr(2), bigEndian));
        return text;
    }
    const std::string declared = declaredEncoding(bytes);
    const bool nonAscii = hasNonAscii(bytes);
    if (isNameOf(declared, {"utf-8", "utf8"})) {
        text.encoding = PanoEncoding::utf8;
        if (nonAscii && !textconv::isValidUtf8(bytes))
            text.doubt = PanoDoubt::notUtf8;
    } else if (isNameOf(declared, {"euc-kr", "ks_c_5601-1987", "ks_c_5601", "ksc5601", "cp949", "ms949",
                                   "windows-949", "x-windows-949", "uhc", "us-ascii", "ascii"})) {
        text.encoding = PanoEncoding::ansi;
    } else {
        // Korean text saved as UTF-8 always has three-byte sequences; EUC-KR
        // text almost never forms them.
        text.encoding = textconv::isUtf8WithLongSequence(bytes) ? PanoEncoding::utf8 : PanoEncoding::ansi;
        if (nonAscii && !declared.empty()) {
            text.doubt = PanoDoubt::unknownEncoding;
            text.declared = declared;
        } else if (nonAscii && text.encoding == PanoEncoding::ansi && textconv::isValidUtf8(bytes)) {
            text.doubt = PanoDoubt::utf8ReadAsAnsi;
        }
    }
    text.ansi = withOwnMarkupKept(text.encoding == PanoEncoding::utf8 ? textconv::utf8ToAnsi(bytes)
                                                                      : std::string(bytes));
    return text;
}

std::string panoXmlPath(const std::string& listDirectory, const std::string& sceneName) {
    return frontend::joinPath(frontend::joinPath(listDirectory, frontend::fileSystemText(sceneName)),
                              "pano.xml");
}

bool readPanoXml(frontend::Run& run, const std::string& panoPath, const std::string& sceneName,
                 std::string& ansi) {
    struct Close {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Close> file(platform::openFile(panoPath, "rb"));
    if (!file) {
        const int err = errno;
        run.say("\nXml Source File Open Error: %s\n", panoPath.c_str());
        run.error("cannot open %s, the panorama description of scene %s: %s; the scene XML is not written",
                  panoPath.c_str(), frontend::consoleText(sceneName).c_str(), frontend::systemReason(err));
        return false;
    }
    std::string bytes;
    char block[1 << 16];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, file.get())) > 0;) bytes.append(block, n);
    if (std::ferror(file.get())) {
        const int err = errno ? errno : EIO;
        run.error("cannot read %s: %s", panoPath.c_str(), frontend::systemReason(err));
        return false;
    }
    PanoText text = panoTextAsAnsi(bytes);
    const char* path = panoPath.c_str();
    switch (text.doubt) {
    case PanoDoubt::none: break;
    case PanoDoubt::notUtf8:
        run.warning("%s: its XML declaration names UTF-8, but it is not valid UTF-8: the bytes that are not are "
                    "written as U+FFFD",
                    path);
        break;
    case PanoDoubt::unknownEncoding:
        if (text.encoding == PanoEncoding::utf8)
            run.warning("%s: its XML declaration names the encoding \"%s\", which is not read: it is read as UTF-8",
                        path, text.declared.c_str());
        else
            run.warning("%s: its XML declaration names the encoding \"%s\", which is not read: it is read as ANSI "
                        "(KS X 1001)",
                        path, text.declared.c_str());
        break;
    case PanoDoubt::utf8ReadAsAnsi:
        run.warning("%s: it is read as ANSI (KS X 1001), but it is valid UTF-8: if it is UTF-8, name the encoding in "
                    "its XML declaration (encoding=\"utf-8\") or save it with a byte-order mark",
                    path);
        break;
    }
    ansi = std::move(text.ansi);
    return true;
}

// ---- copying the image blocks -------------------------------------------------

namespace {

// An attribute value for double quotes made fit for single quotes too: each
// apostrophe that is a character of its own (not the trail byte of a
// two-byte code) becomes "&apos;".
std::string apostrophesEscaped(std::string_view value) {
    std::string result;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (textconv::twoByteCodeAt(value, i)) {
            result.append(value.substr(i, 2));
            ++i;
        } else if (value[i] == '\'') {
            result.append("&apos;");
        } else {
            result.push_back(value[i]);
        }
    }
    return result;
}

// Writes one line of an image block with its first address made relative
// to the list directory: the scene name and a slash in front of it, inside
// the value's own quotes (single or double).
void writeImageLine(std::string& out, std::string_view line, const std::string& sceneName) {
    const std::size_t url = findMarkup(line, " url=");
    if (url == std::string_view::npos) {
        out.append(line);
        return;
    }
    const std::size_t value = url + 6;  // past ` url="`
    const bool single = url + 5 < line.size() && line[url + 5] == '\'';
    const std::string name = textconv::xmlAttr(sceneName);
    out.append(line.substr(0, url));
    if (single)
        out.append(" url='").append(apostrophesEscaped(name)).append("/");
    else
        out.append(" url=\"").append(name).append("/");
    if (value < line.size()) out.append(line.substr(value));
}

// True when text is only the indentation between tags: blanks, tabs and line
// feeds.  Narrower than textconv::onlyBlanks on purpose: a stray carriage
// return, vertical tab or form feed in a pano.xml is copied as it stands.
bool onlyIndentation(std::string_view text) {
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n') return false;
    }
    return true;
}

// The lines of a text as a file read in text mode gives them: each with its
// LF, a CR right before a LF dropped.
class TextLines {
public:
    explicit TextLines(std::string_view text) : text_(textconv::withLfLineEnds(text)) {}
    bool next(std::string& line) {
        if (pos_ >= text_.size()) return false;
        std::size_t end = text_.find('\n', pos_);
        end = end == std::string::npos ? text_.size() : end + 1;
        line.assign(text_, pos_, end - pos_);
        pos_ = end;
        ++number_;
        return true;
    }
    long number() const { return number_; }

private:
    std::string text_;
    std::size_t pos_ = 0;
    long number_ = 0;
};

}  // namespace

// Copies the image blocks of a pano.xml into the scene element, in order:
// each opening line with one more tab, and the lines inside each block.  A
// panorama description often holds one block per device class (for example
// a second <image devices="mobile">), and every one is copied.  The closing
// tag of the last block is the caller's.  Lines are taken whole, so that
// " url=" and "<image" are found wherever they stand in a long line, and a
// line may close one block and open the next.
//
// So that the scene element stays well-formed whatever the pano.xml holds:
// each block is closed before the next one begins; on the lines that open and
// close a block only the block's own text is copied; a block that is not
// well-formed on its own is left out (with a warning naming its line); and a
// pano.xml without any usable image block gives an empty one (with a warning).
void copyImageBlock(frontend::Run& run, std::string_view pano, const std::string& panoPath,
                    const std::string& sceneName, textconv::TextWriter& out) {
    struct Block {
        std::string text;  // checked on its own before it is written
        long line;         // where it opens
    };
    std::vector<Block> blocks;
    bool copying = false;
    std::string line;
    TextLines lines(pano);
    while (lines.next(line)) {
        std::string_view rest = line;
        bool lineStart = true;
        for (;;) {
            const std::size_t open = findMarkup(rest, "<image");
            const std::size_t close = findMarkup(rest, "</image>");
            if (open != std::string_view::npos && (!copying || close == std::string_view::npos || open < close)) {
                // A block opens here; one still open ends where it begins.
                std::string_view before = rest.substr(0, open);
                if (copying && !onlyIndentation(before)) {
                    writeImageLine(blocks.back().text, before, sceneName);
                    blocks.back().text += '\n';
                }
                // The indentation of a line that opens a block stays.
                if (!lineStart || !onlyIndentation(before)) rest.remove_prefix(open);
                blocks.push_back({"\t", lines.number()});
                copying = true;
                lineStart = false;
                const std::size_t end = findMarkup(rest, "</image>");
                if (end == std::string_view::npos) {
                    writeImageLine(blocks.back().text, rest, sceneName);
                    break;
                }
                writeImageLine(blocks.back().text, rest.substr(0, end), sceneName);
                blocks.back().text += '\n';
                copying = false;
                rest.remove_prefix(end + 8);
                continue;
            }
            if (!copying) break;
            if (close == std::string_view::npos) {
                writeImageLine(blocks.back().text, rest, sceneName);
                break;
            }
            const std::string_view before = rest.substr(0, close);
            if (!onlyIndentation(before)) {
                writeImageLine(blocks.back().text, before, sceneName);
                blocks.back().text += '\n';
            }
            copying = false;
            lineStart = false;
            rest.remove_prefix(close + 8);
        }
    }
    std::vector<bool> wellFormed(blocks.size());
    std::size_t usable = 0;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        wellFormed[k] = wellFormedXmlContent(blocks[k].text + "\t\t</image>\n");
        if (wellFormed[k]) ++usable;
    }
    if (blocks.empty()) {
        run.warning("%s has no <image> block: the scene has no panorama image", panoPath.c_str());
        out.printf("\t\t<image>\n");
        return;
    }
    bool first = true;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        if (!wellFormed[k]) {
            if (usable == 0)
                run.warningAt(panoPath, blocks[k].line,
                              "the <image> block is not well-formed XML: the scene has no panorama image");
            else
                run.warningAt(panoPath, blocks[k].line, "the <image> block is not well-formed XML: it is left out");
            continue;
        }
        if (!first) out.printf("\t\t</image>\n");
        out.write(blocks[k].text);
        first = false;
    }
    if (usable == 0) out.printf("\t\t<image>\n");
}

}  // namespace scene
