// List normalisation: a list file in UTF-8 or UTF-16 (told by its byte-order
// mark) becomes an ANSI scratch list; an ANSI file is left alone.
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "textconv/fastpath.h"
#include "textconv/ksx_tables.h"
#include "textconv/lookup.h"
#include "platform/platform.h"
#include "textconv/textconv.h"
#include "textconv/textfile.h"

namespace textconv {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool isSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDFFF; }

// Writes the ANSI text of characters, as unicodeToAnsi gives it, using the
// direct lookup table.  The caller leaves room for maxAnsiChar bytes per
// character at the cursor.
class AnsiWriter {
public:
    explicit AnsiWriter(char*& cursor) : o_(cursor), codes_(ksxCodes()) {}

    void operator()(char32_t u) {
        if (u < 0x80) {
            *o_ = static_cast<char>(u);
            o_ += u != 0;
            return;
        }
        if (u < 0x10000) {
            if (std::uint16_t code = codes_[u]; code != 0) {
                o_[0] = static_cast<char>(code >> 8);
                o_[1] = static_cast<char>(code & 0xFF);
                o_ += 2;
                return;
            }
        }
        char buffer[maxAnsiChar];
        std::size_t n = unicodeToAnsi(u, buffer);
        std::memcpy(o_, buffer, n);
        o_ += n;
    }

private:
    char*& o_;
    const std::uint16_t* codes_;
};

// The ANSI text of every BMP code point as the fast loops write it, as the
// two bytes to store (the first in the low half): the byte itself below 80;
// the KS X 1001 code, lead byte (80 or above) first; or 0 when the
// character needs the careful path (no code: a numeric reference; U+0000
// and surrogates).  The top bit of the low half tells a code from a byte.
struct AnsiTable {
    std::uint16_t code[0x10000];
    AnsiTable() {
        const std::uint16_t* codes = ksxCodes();
        for (unsigned u = 0; u < 0x10000; ++u)
            code[u] = static_cast<std::uint16_t>(codes[u] >> 8 | (codes[u] & 0xFF) << 8);
        for (unsigned u = 0; u < 0x80; ++u) code[u] = static_cast<std::uint16_t>(u);
        std::fill(code + 0xD800, code + 0xE000, std::uint16_t{0});
    }
};

const std::uint16_t* ansiTable() {
    static const AnsiTable table;
    return table.code;
}

// How many characters of whole windows the normalisation gathers before it
// writes them.
constexpr std::size_t waitingRoom = 1024;

// Writes the ANSI text of u (below U+10000) at q and gives the new cursor:
// one lookup in the table, or the careful writer for a character without a
// two-byte code (and for U+0000 and the surrogates).
inline char* writeAnsiText(char32_t u, const std::uint16_t* table, char* q) {
    if (const unsigned a = table[u]; a != 0) return q + fastpath::writeTwoByteUnit(a, q);
    AnsiWriter careful(q);
    careful(isSurrogate(u) ? replacementCharacter : u);
    return q;
}

// The same for the characters u[0..count): looked up in one loop and
// packed into text in another where the processor has the instructions
// for it, else (and for a few characters, for which the second loop costs
// more than it saves) looked up and written one at a time.
char* writeAnsiText(const std::uint16_t* u, std::size_t count, const std::uint16_t* table, char* q) {
    if (!fastpath::packsTwoByteUnits() || count < fastpath::fewUnits) {
        for (std::size_t j = 0; j < count; ++j) q = writeAnsiText(u[j], table, q);
        return q;
    }
    std::uint16_t units[waitingRoom];
    lookUp(u, count, table, units);
    for (std::size_t j = 0; j < count;) {
        j += fastpath::packTwoByteUnits(units + j, count - j, q);
        // A character without a two-byte code stopped the packing.
        if (j < count) q = writeAnsiText(u[j++], table, q);
    }
    return q;
}

// Decodes UTF-8 as the list normalisation reads it: the bytes after a first
// byte are taken as its continuation bytes without any check, overlong
// forms are accepted, a stray continuation byte stands for U+0080-U+00BF.
// A sequence of four bytes keeps its whole code point; a surrogate, a value
// beyond U+10FFFF and a first byte F8-FF (no UTF-8 sequence) give U+FFFD.
class Utf8Decoder {
public:
    template <typename Emit>
    void feed(const unsigned char* p, std::size_t n, Emit&& emit) {
        for (std::size_t i = 0; i < n; ++i) {
            unsigned char b = p[i];
            if (need_ == 0) {
                if (b >= 0xE0 && b < 0xF0 && i + 2 < n) {
                    // A whole three-byte sequence, the common case of Korean text.
                    long v = (static_cast<long>(b) - 0xE0) * 4096 + (static_cast<long>(p[i + 1]) - 0x80) * 64 +
                             (static_cast<long>(p[i + 2]) - 0x80);
                    auto u = static_cast<char32_t>(static_cast<unsigned long>(v) & 0xFFFF);
                    emit(isSurrogate(u) ? replacementCharacter : u);
                    i += 2;
                    continue;
                }
                if (b < 0xC0) {
                    emit(static_cast<char32_t>(b));
                    continue;
                }
                if (b >= 0xF8) {
                    emit(replacementCharacter);
                    continue;
                }
                first_ = b;
                need_ = b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
                total_ = need_;
                value_ = 0;
                continue;
            }
            value_ = value_ * 64 + (static_cast<long>(b) - 0x80);
            if (--need_ == 0) emit(finish());
        }
    }
    // The end of the data inside a sequence drops the incomplete character.
    void reset() { need_ = 0; }

    // Converts p[0..n) to ANSI at o (room for 8 bytes per input byte and
    // 16 more): the same as feed with an AnsiWriter.  Runs of ASCII are
    // copied many bytes at a time; 64-byte windows of ASCII and three-byte
    // sequences (most Korean text) are decoded whole and their characters
    // gathered, to be written in one loop; other sequences of up to three
    // bytes are decoded without a branch on their kind.
    void feedToAnsi(const unsigned char* p, std::size_t n, char*& o) {
        AnsiWriter careful(o);
        std::size_t i = 0;
        for (; i < n && need_ != 0; ++i) feed(p + i, 1, careful);
        const std::uint16_t* table = ansiTable();
        // Sequence lengths by the high four bits of the first byte; 0 for
        // F0-FF, which take the careful path.
        constexpr std::uint64_t lengths = 0x0322111111111111ULL;
        // A sequence of length L: b0 * first + b1 * second + b2 * third - offset.
        struct Weights {
            unsigned long first, second, third, offset;
        };
        static constexpr Weights weights[4] = {
            {0, 0, 0, 0}, {1, 0, 0, 0}, {64, 1, 0, 0xC0 * 64 + 0x80}, {4096, 64, 1, 0xE0 * 4096 + 0x80 * 64 + 0x80}};
        // The cursor lives in a register here; the careful writer works on
        // o, which is brought up to date around each of its calls.
        char* q = o;
        // Where the 64-byte windows fail, the loop below takes the bytes up
        // to here one character at a time.
        std::size_t windowsFrom = i;
        // The characters of the windows so far, not yet written.
        std::uint16_t waiting[waitingRoom + fastpath::storeSlack];
        std::size_t waitingCount = 0;
        // The windows: where they are, and the bytes from there on that end a
        // character gathered.
        fastpath::Windows windows;
        auto writeWaiting = [&] {
            if (waitingCount == 0) return;
            q = writeAnsiText(waiting, waitingCount, table, q);
            waitingCount = 0;
        };
        while (i + 4 <= n) {
            if (i + 64 <= n && i >= windowsFrom) {
                windows.next = i;
                windows.count = waitingCount;
                fastpath::utf8Windows(p, n, windows, waiting, waitingRoom);
                i = windows.next;
                waitingCount = windows.count;
                if (windows.stop == fastpath::Windows::Stop::asciiRun) {
                    writeWaiting();
                    std::size_t k = fastpath::copyAsciiRun(p + i, n - i, q, fastpath::Stops::normalise);
                    q += k;
                    i += k;
                    continue;
                }
                if (windows.stop == fastpath::Windows::Stop::full) {
                    writeWaiting();
                    continue;
                }
                // Stop::other: these bytes one character at a time.
                windowsFrom = i + windows.carry + 64;
            }
            writeWaiting();
            // The rest of a character gathered.
            i += windows.carry;
            windows.carry = 0;
            if (i + 4 > n) break;
            const unsigned b0 = p[i], b1 = p[i + 1], b2 = p[i + 2];
            if ((b0 | b1) < 0x80 && b0 != 0 && b1 != 0) {
                std::size_t k = fastpath::copyAsciiRun(p + i, n - i, q, fastpath::Stops::normalise);
                q += k;
                i += k;
                if (k != 0) continue;
            }
            const unsigned length = static_cast<unsigned>(lengths >> ((b0 >> 4) * 4)) & 0xF;
            if (length == 0) {
                // Four-byte sequences and bytes F8-FF.
                o = q;
                feed(p + i, b0 >= 0xF8 ? 1 : 4, careful);
                q = o;
                i += b0 >= 0xF8 ? 1 : 4;
                continue;
            }
            // Continuation bytes are not checked: the arithmetic is the one
            // of feed, and only the low 16 bits count.  The weights of the
            // length make it one sum, without a branch on the length.
            const Weights& wt = weights[length];
            const unsigned long v = b0 * wt.first + b1 * wt.second + b2 * wt.third - wt.offset;
            q = writeAnsiText(v & 0xFFFF, table, q);
            i += length;
        }
        writeWaiting();
        i += windows.carry;
        o = q;
        feed(p + i, n - i, careful);
    }

private:
    char32_t finish() const {
        long v;
        if (total_ == 1) v = (static_cast<long>(first_) - 0xC0) * 64 + value_;
        else if (total_ == 2) v = (static_cast<long>(first_) - 0xE0) * 4096 + value_;
        else v = (static_cast<long>(first_) - 0xF0) * 262144 + value_;
        if (total_ == 3 && v >= 0x10000 && v <= 0x10FFFF) return static_cast<char32_t>(v);
        if (total_ == 3 && (v < 0 || v > 0x10FFFF)) return replacementCharacter;
        auto u = static_cast<char32_t>(static_cast<unsigned long>(v) & 0xFFFF);  // the low 16 bits
        return isSurrogate(u) ? replacementCharacter : u;
    }

    unsigned char first_ = 0;
    int need_ = 0;
    int total_ = 0;
    long value_ = 0;
};

// UTF-16 code units; a surrogate pair gives its whole code point, a lone
// surrogate U+FFFD.
class Utf16Decoder {
public:
    explicit Utf16Decoder(bool bigEndian) : bigEndian_(bigEndian) {}

    template <typename Emit>
    void feed(const unsigned char* p, std::size_t n, Emit&& emit) {
        for (std::size_t i = 0; i < n; ++i) {
            if (!haveByte_) {
                byte_ = p[i];
                haveByte_ = true;
                continue;
            }
            haveByte_ = false;
            char32_t unit = bigEndian_ ? (char32_t{byte_} << 8 | p[i]) : (char32_t{p[i]} << 8 | byte_);
            unit_(unit, emit);
        }
    }
    template <typename Emit>
    void finish(Emit&& emit) {
        // A last odd byte is dropped; a high surrogate without its pair is lone.
        if (high_ != 0) emit(replacementCharacter);
        high_ = 0;
    }

private:
    template <typename Emit>
    void unit_(char32_t unit, Emit& emit) {
        if (high_ != 0) {
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                emit(0x10000 + ((high_ - 0xD800) << 10) + (unit - 0xDC00));
                high_ = 0;
                return;
            }
            emit(replacementCharacter);
            high_ = 0;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) high_ = unit;
        else emit(isSurrogate(unit) ? replacementCharacter : unit);
    }

    bool bigEndian_;
    bool haveByte_ = false;
    unsigned char byte_ = 0;
    char32_t high_ = 0;
};

std::string describe(const char* what, const char* path, int err) {
    return std::string(what) + " " + path + ": " + std::strerror(err);
}

}  // namespace

namespace {

// Looks at a list file without a byte-order mark (or any text), fed in
// blocks: where it stops being strict UTF-8 (continuation bytes only, no
// overlong form, no surrogate, nothing beyond U+10FFFF) and which UTF-8
// sequences it holds (checking on after a byte that breaks the form, from
// the next byte that may begin a character), and, read as ANSI, the code
// page 949 syllables outside KS X 1001 that it holds.  Korean text in UTF-8
// always has three-byte sequences; EUC-KR text only rarely forms one.
class ListScan {
public:
    void feed(const unsigned char* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned char b = p[i];
            utf8Byte(b);
            ansiByte(b);
            if (b == '\n') ++line_;
        }
    }
    void finish() {
        if (need_ > 0) broken();  // a sequence cut off at the end
        need_ = 0;
    }

    bool validUtf8() const { return brokenBytes_ == 0; }
    bool hasLongSequence() const { return longSequences_ > 0; }
    bool hasTwoByteSequence() const { return twoByteSequences_ > 0; }
    // Mostly UTF-8: more well-formed three- and four-byte sequences than
    // bytes that break the form.  EUC-KR text forms such a sequence only by
    // chance (a Hanja code's lead byte E0-EF before two bytes A1-BF), and
    // its Hangul leads B0-C8 break the form nearly everywhere.
    bool mostlyUtf8() const { return longSequences_ > brokenBytes_; }
    long firstBrokenLine() const { return brokenLine_; }

    void cp949Findings(ListFindings& f) const {
        f.cp949Line = cp949Line_;
        f.cp949Code = cp949Code_;
        f.cp949Character = cp949Character_;
        f.cp949Count = cp949Count_;
    }

private:
    void broken() {
        ++brokenBytes_;
        if (brokenLine_ == 0) brokenLine_ = line_;
    }
    void utf8Byte(unsigned char b) {
        if (need_ > 0) {
            unsigned char lo = 0x80, hi = 0xBF;
            if (first_ == 0xE0) lo = 0xA0;
            else if (first_ == 0xED) hi = 0x9F;
            else if (first_ == 0xF0) lo = 0x90;
            else if (first_ == 0xF4) hi = 0x8F;
            first_ = 0;
            if (b >= lo && b <= hi) {
                if (--need_ == 0) ++(total_ > 1 ? longSequences_ : twoByteSequences_);
                return;
            }
            broken();
            need_ = 0;  // the byte may begin the next character
        }
        if (b < 0x80) return;
        if (b < 0xC2 || b > 0xF4) {
            broken();
            return;
        }
        need_ = total_ = b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        first_ = b;
    }
    void ansiByte(unsigned char b) {
        if (lead_ == 0) {
            if (b >= 0x80) lead_ = b;
            return;
        }
        if (char32_t u = tables::cp949Syllable(lead_, b); u != 0) {
            if (cp949Count_++ == 0) {
                cp949Line_ = line_;
                cp949Code_ = static_cast<unsigned>(lead_) << 8 | b;
                cp949Character_ = u;
            }
        }
        lead_ = 0;
    }

    long line_ = 1;
    int need_ = 0;
    int total_ = 0;
    unsigned char first_ = 0;
    long brokenBytes_ = 0;
    long brokenLine_ = 0;
    long longSequences_ = 0;
    long twoByteSequences_ = 0;
    unsigned char lead_ = 0;
    long cp949Line_ = 0;
    unsigned cp949Code_ = 0;
    char32_t cp949Character_ = 0;
    long cp949Count_ = 0;
};

// Code page 949 to ANSI: a Hangul syllable that code page 949 adds to
// KS X 1001 becomes its numeric reference; every other byte, and every
// other two-byte code, stays as it is.  A lead byte pairs with the next
// byte, as the ANSI readers pair them, also across blocks.
class Cp949Decoder {
public:
    void feed(const unsigned char* p, std::size_t n, char*& o) {
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned char b = p[i];
            if (lead_ == 0) {
                if (b >= 0x80) lead_ = b;
                else *o++ = static_cast<char>(b);
                continue;
            }
            if (char32_t u = tables::cp949Syllable(lead_, b); u != 0) {
                o += unicodeToAnsi(u, o);
            } else {
                *o++ = static_cast<char>(lead_);
                *o++ = static_cast<char>(b);
            }
            lead_ = 0;
        }
    }
    // A lead byte as the file's last byte stays as it is.
    void finish(char*& o) {
        if (lead_ != 0) *o++ = static_cast<char>(lead_);
        lead_ = 0;
    }

private:
    unsigned char lead_ = 0;
};

}  // namespace

std::string utf8ToAnsi(std::string_view utf8) {
    std::string out(8 * utf8.size() + 16, '\0');
    char* o = out.data();
    Utf8Decoder decoder;
    decoder.feed(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size(), AnsiWriter(o));
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

int normaliseListFile(const char* listPath, const char* scratchName, std::string* failure, WithoutBom withoutBom,
                      bool* utf8WithoutBom, ScratchMaker makeScratch, std::string* scratchUsed,
                      ListFindings* findings) {
    ListFindings ignored;
    if (!findings) findings = &ignored;
    *findings = ListFindings();
    File in(platform::openFile(listPath, "rb"));
    if (!in) return listNotFound;
    // The list is read in large blocks straight into the conversion's own
    // buffer: a stream buffer would only copy it once more (and, after the
    // few bytes of the byte-order mark, split every block in two reads).
    std::setvbuf(in.get(), nullptr, _IONBF, 0);

    unsigned char head[3] = {0, 0, 0};
    std::size_t headBytes = std::fread(head, 1, 2, in.get());
    if (headBytes < 2 && std::ferror(in.get())) {
        // A folder, or a file that cannot be read: no list to convert.
        if (failure) *failure = describe("cannot read", listPath, errno ? errno : EIO);
        return listNotFound;
    }
    int encoding = encodingAnsi;
    if (headBytes == 2 && head[0] == 0xEF && head[1] == 0xBB) {
        if (std::fread(head + 2, 1, 1, in.get()) == 1) {
            ++headBytes;
            if (head[2] == 0xBF) encoding = encodingUtf8;
        }
    } else if (headBytes == 2 && head[0] == 0xFE && head[1] == 0xFF) {
        encoding = encodingUtf16Be;
    } else if (headBytes == 2 && head[0] == 0xFF && head[1] == 0xFE) {
        encoding = encodingUtf16Le;
    }
    // The bytes already read that belong to the text: none after a byte-order
    // mark, all of them in a file without one that is read as UTF-8.
    std::size_t textHead = 0;
    // A file without a byte-order mark that is read as ANSI is looked at
    // whole first (a guess needs that anyway), for the warnings about it.
    ListScan scan;
    if (encoding == encodingAnsi && (withoutBom == WithoutBom::guess || withoutBom == WithoutBom::ansi)) {
        // Read on to the end to tell, then go back to the start.  A list
        // that cannot be read again from its start stays ANSI.
        std::string block(1 << 16, '\0');
        scan.feed(head, headBytes);
        for (std::size_t n; (n = std::fread(block.data(), 1, block.size(), in.get())) > 0;)
            scan.feed(reinterpret_cast<const unsigned char*>(block.data()), n);
        scan.finish();
        const bool guess = withoutBom == WithoutBom::guess;
        if (guess && scan.validUtf8() && scan.hasLongSequence() && !std::ferror(in.get()) &&
            std::fseek(in.get(), 0, SEEK_SET) == 0) {
            encoding = encodingUtf8;
            if (utf8WithoutBom) *utf8WithoutBom = true;
            headBytes = 0;
        } else if (scan.validUtf8() ? scan.hasTwoByteSequence() || scan.hasLongSequence() : scan.mostlyUtf8()) {
            // UTF-8, or nearly: its bytes read as ANSI pair into codes of
            // any kind, code page 949's among them, which says nothing.
            if (guess && !scan.validUtf8()) findings->notUtf8Line = scan.firstBrokenLine();
            if (guess && scan.validUtf8()) findings->twoByteUtf8 = true;
        } else {
            scan.cp949Findings(*findings);
        }
    }
    const bool cp949 = encoding == encodingAnsi && withoutBom == WithoutBom::cp949;
    // A file without a byte-order mark read as UTF-8 is checked as it is
    // converted.
    bool checkUtf8 = false;
    if (encoding == encodingAnsi && withoutBom == WithoutBom::utf8) {
        encoding = encodingUtf8;
        textHead = headBytes;
        checkUtf8 = true;
        if (utf8WithoutBom) *utf8WithoutBom = true;
    }
    if (encoding == encodingAnsi) {
        // "Ecoding" as the programs have always printed it: kept byte for byte.
        printConsole("Input Text Ecoding: ANSI or UTF-8 without BOM.\n");
        printConsole("System regards %s as ANSI encoding.\n", listPath);
        // Code page 949 goes on to a scratch list; other ANSI text is read
        // as it is.
        if (!cp949) return encodingAnsi;
        textHead = headBytes;
    }

    // The scratch list: a file this run made where none was, when the caller
    // asks for one, so that nobody else's file is ever overwritten.
    std::string scratch = scratchName;
    if (makeScratch) {
        if (int err = makeScratch(scratch); err != 0) {
            if (failure) *failure = describe("cannot create", scratchName, err);
            return scratchNotCreatable;
        }
        if (scratchUsed) *scratchUsed = scratch;
    }
    const char* scratchPath = scratch.c_str();
    File out(platform::openFile(scratchPath, "wb"));
    if (!out) {
        if (failure) *failure = describe("cannot create", scratchPath, errno);
        return scratchNotCreatable;
    }
    // Written a converted block at a time: no stream buffer either.
    std::setvbuf(out.get(), nullptr, _IONBF, 0);

    const std::size_t blockSize = fastpath::readBlockSize();
    // The fast loops read whole words at the last positions of a window, a
    // few bytes beyond the text: room for them after the block.
    std::unique_ptr<unsigned char[]> block(new unsigned char[blockSize + fastpath::loadSlack]());
    // No input byte gives more than eight bytes of ANSI text.
    std::unique_ptr<char[]> ansi(new char[8 * blockSize + 32]);
    char* o = nullptr;
    AnsiWriter emit(o);
    Utf8Decoder utf8;
    Utf16Decoder utf16(encoding == encodingUtf16Be);
    Cp949Decoder codePage949;
    bool writeFailed = false;
    bool fast = false;
    int readError = 0;
    for (;;) {
        std::size_t n = std::fread(block.get(), 1, blockSize, in.get());
        o = ansi.get();
        if (textHead > 0) {
            if (checkUtf8) scan.feed(head, textHead);
            if (cp949) codePage949.feed(head, textHead, o);
            else utf8.feed(head, textHead, emit);
            textHead = 0;
        }
        const unsigned char* bytes = block.get();
        if (checkUtf8) scan.feed(bytes, n);
        // The fast loop's table costs more to build than converting a list
        // that fits into one read block with the careful loop.
        if (n == blockSize) fast = true;
        if (cp949) codePage949.feed(bytes, n, o);
        else if (encoding == encodingUtf8 && fast) utf8.feedToAnsi(bytes, n, o);
        else if (encoding == encodingUtf8) utf8.feed(bytes, n, emit);
        else utf16.feed(bytes, n, emit);
        if (n == 0 && cp949) codePage949.finish(o);
        else if (n == 0 && encoding != encodingUtf8) utf16.finish(emit);
        const auto size = static_cast<std::size_t>(o - ansi.get());
        if (size != 0 && std::fwrite(ansi.get(), 1, size, out.get()) != size) {
            writeFailed = true;
            break;
        }
        if (n == 0) {
            if (std::ferror(in.get())) readError = errno ? errno : EIO;
            break;
        }
    }
    if (readError != 0) {
        // Only part of the list was read: a scratch list of that part would
        // make outputs that lack the rest.
        out.reset();
        platform::removeFile(scratchPath);
        if (failure) *failure = describe("cannot read", listPath, readError);
        return listNotFound;
    }
    // The reason of the failure as it happens: a buffered write fails only
    // when the buffer is flushed.
    int err = 0;
    if (writeFailed) err = errno ? errno : EIO;
    else if (std::fflush(out.get()) != 0) err = errno ? errno : EIO;
    else if (std::ferror(out.get())) err = EIO;
    if (err != 0) {
        if (failure) *failure = describe("cannot write", scratchPath, err);
        return scratchNotCreatable;
    }
    if (std::fclose(out.release()) != 0) {
        if (failure) *failure = describe("cannot write", scratchPath, errno);
        return scratchNotCreatable;
    }
    if (checkUtf8) {
        scan.finish();
        findings->notUtf8Line = scan.firstBrokenLine();
    }
    return encoding;
}

namespace {

ListScan scanned(std::string_view bytes) {
    ListScan scan;
    scan.feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    scan.finish();
    return scan;
}

}  // namespace

bool isUtf8WithLongSequence(std::string_view bytes) {
    const ListScan scan = scanned(bytes);
    return scan.validUtf8() && scan.hasLongSequence();
}

bool isValidUtf8(std::string_view bytes) { return scanned(bytes).validUtf8(); }

}  // namespace textconv
