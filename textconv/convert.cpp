// Output conversion: ANSI scratch text to UTF-8.  Two-byte codes become
// their characters, numeric references and hex markup the characters they
// name; everything else is copied.
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#include "textconv/ansi.h"
#include "textconv/fastpath.h"
#include "textconv/lookup.h"
#include "textconv/markup.h"
#include "platform/platform.h"
#include "textconv/textconv.h"
#include "textconv/textfile.h"

namespace textconv {

namespace {

// ASCII bytes that the copy loop must stop at.
struct StopBytes {
    bool stop[128] = {};
    constexpr StopBytes() {
        for (unsigned char c : {'\0', '&', 'U', '\r', '\n'}) stop[c] = true;
    }
};
constexpr StopBytes stopBytes;

// What the file conversion writes for the unit that begins at a byte,
// looked up by that byte and the one after it: the UTF-8 of a two-byte
// code, an ASCII byte, a line end as text mode writes it.  Units that need
// more thought (markup, NUL, a lead byte without a trail byte) are marked
// for the careful path, and a plain ASCII byte marks where a run of them
// may begin.  The rows of the lead bytes of the common codes lie together,
// which keeps the part of the table in use small.
struct UnitEntry {
    char bytes[3];
    std::uint8_t meta;  // the length of bytes, and the flags below
};
constexpr std::uint8_t lengthMask = 0x07;
constexpr std::uint8_t asciiRunFlag = 0x40;
constexpr std::uint8_t carefulFlag = 0x80;

struct UnitTable {
    UnitEntry entry[0x10000];
    UnitTable();
};

UnitTable::UnitTable() {
    // Whole rows at a time, so that building it costs little next to the
    // conversion of a file larger than one read block.
    static_assert(sizeof(UnitEntry) == sizeof(Utf8Code), "a code's UTF-8 is copied as an entry");
    const Utf8Code* codes = utf8Codes();
    for (unsigned c = 0; c < 0x100; ++c) {
        UnitEntry* row = entry + (c << 8);
        UnitEntry e{};
        if (c >= 0x80) {
            // A lead byte: the UTF-8 of each code, and the careful path for
            // a trail byte below 21 (no code: a lone lead byte).
            std::memcpy(row, codes + ((c - 0x80) << 8), 0x100 * sizeof(UnitEntry));
            for (unsigned t = 0; t < 0x21; ++t) row[t] = UnitEntry{{0, 0, 0}, carefulFlag};
            continue;
        }
        if (c == '\n') e = UnitEntry{{'\r', '\n', 0}, 2};
        else if (c == '\r') e = UnitEntry{{'\r', 0, 0}, 1};
        else if (stopBytes.stop[c]) e = UnitEntry{{0, 0, 0}, carefulFlag};
        else e = UnitEntry{{static_cast<char>(c), 0, 0}, static_cast<std::uint8_t>(1 | asciiRunFlag)};
        std::fill(row, row + 0x100, e);
    }
    // Text mode reads CR LF as a line feed alone.
    entry['\r' << 8 | '\n'].meta = 0;
}

const UnitEntry* unitTable() {
    static const UnitTable table;
    return table.entry;
}

// The entry of the unit that begins at q.
inline const UnitEntry& unitAt(const UnitEntry* units, const unsigned char* q) {
    return units[q[0] << 8 | q[1]];
}

// How many units of whole windows the conversion gathers before it writes
// them.
constexpr std::size_t waitingRoom = 1024;

// Writes the UTF-8 of the units of the table indexes index[0..count),
// none of which needs care, at o and gives the new cursor: looked up in one
// loop and packed into text in another where the processor has the
// instructions for it, else (and for a few units, for which the second loop
// costs more than it saves) looked up and written one at a time.
char* writeUnits(const std::uint16_t* index, std::size_t count, const UnitEntry* units, char* o) {
    if (fastpath::packsUtf8Units() && count >= fastpath::fewUnits) {
        UnitEntry entries[waitingRoom];
        lookUp(index, count, units, entries);
        return o + fastpath::packUtf8Units(entries, count, o);
    }
    for (std::size_t j = 0; j < count; ++j) {
        const UnitEntry& e = units[index[j]];
        std::memcpy(o, &e, 4);
        o += e.meta & lengthMask;
    }
    return o;
}

// True when text (which reaches the end of the data seen so far) is the
// beginning of one reference or hex markup that more data could complete or
// lengthen.
bool couldGrowIntoSingleMarkup(std::string_view text) {
    if (text == "&" || text == "U") return true;
    if (text.size() >= 2 && text[0] == '&' && text[1] == '#') {
        for (std::size_t i = 2; i < text.size(); ++i)
            if (!isDigit(text[i])) return false;
        return true;  // "&#" and digits so far: more digits or a ';' may follow
    }
    if (text.size() >= 2 && text.size() < 6 && text[0] == 'U' && text[1] == '+') {
        for (std::size_t i = 2; i < text.size(); ++i)
            if (!isHexDigit(text[i])) return false;
        return true;
    }
    return false;
}

// One numeric reference or hex markup at text[pos], if any.
Markup singleMarkupAt(std::string_view text, std::size_t pos) {
    Markup m;
    std::size_t n = text.size();
    if (pos + 2 > n) return m;
    if (text[pos] == '&' && text[pos + 1] == '#') {
        std::size_t i = pos + 2;
        if (i >= n || !isDigit(text[i])) return m;
        char32_t value = 0;
        for (; i < n && isDigit(text[i]); ++i) {
            value = value * 10 + static_cast<char32_t>(text[i] - '0');
            if (value > maxCodePoint) value = maxCodePoint + 1;  // clamped: not a character
        }
        if (i < n && text[i] == ';') ++i;
        m.length = i - pos;
        m.value = value;
    } else if (text[pos] == 'U' && text[pos + 1] == '+' && pos + 6 <= n) {
        int value = hexMarkupValue(text.data() + pos + 2);
        if (value < 0) return m;
        m.length = 6;
        m.value = static_cast<char32_t>(value);
    }
    return m;
}

bool isHighSurrogate(char32_t v) { return v >= 0xD800 && v <= 0xDBFF; }
bool isLowSurrogate(char32_t v) { return v >= 0xDC00 && v <= 0xDFFF; }

// True when text (which reaches the end of the data seen so far) may become
// a longer markup with more data: a markup not yet complete, or a high
// surrogate whose low half may still follow.
bool couldGrowIntoMarkup(std::string_view text) {
    if (couldGrowIntoSingleMarkup(text)) return true;
    Markup high = singleMarkupAt(text, 0);
    if (high.length == 0 || !isHighSurrogate(high.value)) return false;
    std::string_view rest = text.substr(high.length);
    return rest.empty() || couldGrowIntoSingleMarkup(rest);
}

}  // namespace

Markup markupAt(std::string_view text, std::size_t pos) {
    Markup m = singleMarkupAt(text, pos);
    if (m.length == 0 || !isHighSurrogate(m.value)) return m;
    // A character beyond U+FFFF written as its two UTF-16 units, each its own
    // markup: the low unit must follow at once, in any of the forms.
    Markup low = singleMarkupAt(text, pos + m.length);
    if (low.length == 0 || !isLowSurrogate(low.value)) return m;
    m.value = 0x10000 + ((m.value - 0xD800) << 10) + (low.value - 0xDC00);
    m.length += low.length;
    return m;
}

// Converts ANSI text that arrives in blocks.  A two-byte code or a markup
// that straddles two blocks is held back until the next block completes it.
// In text mode the text is read and written as Windows text mode does it: a
// CR right before a LF is dropped, and every LF is written as CR LF.
class OutputConverter {
public:
    explicit OutputConverter(bool textMode) : textMode_(textMode) {}

    // The fast loops, for the file conversion (text mode) of a file larger
    // than one read block: their table costs more to build than converting
    // a few kilobytes with the careful loop.
    void useFastLoops() { fastLoops_ = textMode_; }

    // Converts data (held-back bytes first) and gives the UTF-8 text, valid
    // until the next call.  With last, nothing is held back.
    std::string_view convert(std::string_view data, bool last) {
        if (held_.empty()) return convertJoined(data, last);
        held_.append(data);
        std::string joined;
        joined.swap(held_);
        return convertJoined(joined, last);
    }

private:
    std::string_view convertJoined(std::string_view s, bool last) {
        const auto* p = reinterpret_cast<const unsigned char*>(s.data());
        const Utf8Code* codes = utf8Codes();
        const UnitEntry* units = fastLoops_ ? unitTable() : nullptr;
        const std::size_t n = s.size();
        // No byte grows into more than three: room for all of them at once,
        // and spare bytes for the four-byte and 16-byte copies.
        if (capacity_ < 3 * n + 32) {
            capacity_ = 3 * n + 32;
            buffer_.reset(new char[capacity_]);
        }
        char* o = buffer_.get();
        std::size_t i = 0;
        if (skippingLine_) {
            const void* lf = std::memchr(p, '\n', n);
            i = lf ? static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - p) + 1 : n;
            skippingLine_ = lf == nullptr;
        }
        // The table indexes of the units of the windows so far, not yet
        // written.
        std::uint16_t waiting[waitingRoom + fastpath::storeSlack];
        std::size_t waitingCount = 0;
        auto writeWaiting = [&] {
            if (waitingCount == 0) return;
            o = writeUnits(waiting, waitingCount, units, o);
            waitingCount = 0;
        };
        while (i < n) {
            // 64 bytes at a time: where their units begin follows from
            // which bytes are 80 or above, so the units are found without
            // reading them one after the other, and gathered to be written
            // in one loop, one lookup each.  A unit that needs care ends
            // the windows; runs of plain ASCII are copied many bytes at a
            // time.
            fastpath::Windows windows;
            windows.next = i;
            while (units && windows.next + 64 <= n) {
                windows.count = waitingCount;
                fastpath::ansiWindows(p, n, windows, waiting, waitingRoom);
                waitingCount = windows.count;
                if (windows.stop == fastpath::Windows::Stop::asciiRun) {
                    writeWaiting();
                    const std::size_t k =
                        fastpath::copyAsciiRun(p + windows.next, n - windows.next, o, fastpath::Stops::output);
                    o += k;
                    windows.next += k;
                } else if (windows.stop == fastpath::Windows::Stop::careful) {
                    break;
                } else {
                    writeWaiting();  // out of room, or of bytes
                }
            }
            // Past the trail byte of a unit gathered.
            i = windows.next + windows.carry;
            writeWaiting();
            // The common units one at a time, one table lookup each and no
            // branch on the kind of byte; runs of plain ASCII many bytes at
            // a time.
            while (units && i + 1 < n) {
                const unsigned c = p[i];
                const UnitEntry& e = unitAt(units, p + i);
                if (e.meta & asciiRunFlag) {
                    std::size_t k = fastpath::copyAsciiRun(p + i, n - i, o, fastpath::Stops::output);
                    o += k;
                    i += k;
                    if (k != 0) continue;
                }
                if (e.meta & carefulFlag) break;
                std::memcpy(o, &e, 4);
                o += e.meta & lengthMask;
                i += 1 + (c >> 7);
            }
            if (i >= n) break;
            unsigned char c = p[i];
            if (isLeadByte(static_cast<char>(c))) {
                if (i + 1 < n && isTrailByte(static_cast<char>(p[i + 1]))) {
                    const Utf8Code& code = codes[(c - 0x80) << 8 | p[i + 1]];
                    std::memcpy(o, code.bytes, 4);
                    o += code.length;
                    i += 2;
                    continue;
                }
                if (i + 1 == n && !last) break;  // its trail byte comes with the next block
                // A lead byte without a trail byte: the marker for it, and the
                // byte after it (a line feed, say) stands alone.
                o += utf8Encode(unmappedMarker, o);
                ++i;
            } else if (!stopBytes.stop[c]) {
                *o++ = static_cast<char>(c);
                ++i;
            } else if (c == '\n') {
                if (textMode_) *o++ = '\r';
                *o++ = '\n';
                ++i;
            } else if (c == '\r') {
                if (textMode_ && i + 1 == n && !last) break;  // a LF may follow in the next block
                if (!textMode_ || i + 1 == n || p[i + 1] != '\n') *o++ = '\r';
                ++i;
            } else if (c == 0) {
                // A NUL byte ends its line piece: the rest of the line, its
                // line feed included, is not written.
                const void* lf = std::memchr(p + i, '\n', n - i);
                if (!lf) {
                    skippingLine_ = true;
                    i = n;
                    break;
                }
                i = static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - p) + 1;
            } else {
                if (!last && couldGrowIntoMarkup(s.substr(i))) break;
                Markup m = markupAt(s, i);
                if (m.length == 0) {
                    *o++ = static_cast<char>(c);
                    ++i;
                } else {
                    // A line feed that a markup names is written as text mode
                    // writes every line feed.
                    const char32_t ch = markupCharacter(m.value);
                    if (ch == '\n' && textMode_) *o++ = '\r';
                    o += utf8Encode(ch, o);
                    i += m.length;
                }
            }
        }
        holdBack(s.substr(i));
        return std::string_view(buffer_.get(), static_cast<std::size_t>(o - buffer_.get()));
    }

    void holdBack(std::string_view rest) {
        held_.assign(rest);
        // What is held is a markup not yet complete, after a high surrogate
        // perhaps.  "&#" followed by a long run of digits: keep the number
        // short.  Its value is clamped anyway; leading zeros carry no value.
        std::size_t ref = held_.rfind("&#");
        if (ref != std::string::npos && held_.size() - ref > 16) {
            std::size_t first = held_.find_first_not_of('0', ref + 2);
            std::string digits = first == std::string::npos ? "0" : held_.substr(first);
            if (digits.size() > 8) digits = "99999999";
            held_ = held_.substr(0, ref) + "&#" + digits;
        }
    }

    bool textMode_;
    bool fastLoops_ = false;
    std::string held_;
    bool skippingLine_ = false;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
};

std::string ansiToUtf8(std::string_view ansi) {
    OutputConverter converter(false);
    return std::string(converter.convert(ansi, true));
}

int convertOutputFile(const char* scratchPath, const char* outputPath, std::string* failure) {
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> in(platform::openFile(scratchPath, "rb"));
    if (!in) {
        // The output is not touched: an existing one stays as it was.
        printConsole("\nInput File %s Not Found!\n", scratchPath);
        if (failure) *failure = std::string("cannot read ") + scratchPath + ": " + std::strerror(errno);
        return -1;
    }
    TextWriter out;
    if (!out.open(outputPath, TextWriter::Mode::replace)) {
        printConsole("\nOutput File %s Creation Error!\n", outputPath);
        if (failure) *failure = out.error();
        return -1;
    }
    out.writeRaw("\xEF\xBB\xBF");
    printConsole("Creating %s .... Encoding: %s\n", outputPath, "KSX -> UTF-8");
    std::fflush(stdout);

    // The scratch text is read and the output written as text (CR LF line
    // ends); the converter does both translations on the way.
    OutputConverter converter(true);
    const std::size_t blockSize = fastpath::readBlockSize();
    // Room after the block for the fast loops' word reads at a window's end.
    std::unique_ptr<char[]> block(new char[blockSize + fastpath::loadSlack]());
    for (;;) {
        std::size_t n = std::fread(block.get(), 1, blockSize, in.get());
        if (n == blockSize) converter.useFastLoops();
        out.writeRaw(converter.convert(std::string_view(block.get(), n), n == 0));
        if (n == 0) break;
    }
    if (std::ferror(in.get())) {
        out.abandon();
        if (failure) *failure = std::string("cannot read ") + scratchPath;
        return -1;
    }
    if (!out.close()) {
        if (failure) *failure = out.error();
        return -1;
    }
    return 0;
}

}  // namespace textconv
