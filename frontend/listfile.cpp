// Reading the list file of a run: normalised to ANSI by the library, then
// read line by line in pieces as every list format defines.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "frontend/frontend.h"
#include "frontend/messages.h"
#include "textconv/ansi.h"
#include "textconv/textconv.h"

namespace frontend {

bool isRemarkLine(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && textconv::isBlank(line[i])) ++i;
    if (i >= line.size() || line[i] != '#') return false;
    ++i;
    return i == line.size() || textconv::isBlank(line[i]) || line[i] == '\r' || line[i] == '\n';
}

namespace {
constexpr std::size_t shortestLine = 5;  // a line under 5 bytes, its line feed counted, holds no data
}

ListFile::ListFile(Run& run, std::string listPath, std::string scratchPath)
    : run_(run), listPath_(std::move(listPath)), scratchPath_(std::move(scratchPath)) {}

ListFile::~ListFile() { close(); }

bool ListFile::open() {
    // A file without a byte-order mark is read as asked, or as the library
    // guesses it: UTF-8 when it is valid UTF-8 with a three- or four-byte
    // sequence, which Korean text in UTF-8 always has.
    textconv::WithoutBom withoutBom = textconv::WithoutBom::guess;
    switch (run_.listEncoding()) {
    case ListEncoding::guess: break;
    case ListEncoding::ansi: withoutBom = textconv::WithoutBom::ansi; break;
    case ListEncoding::utf8: withoutBom = textconv::WithoutBom::utf8; break;
    case ListEncoding::cp949: withoutBom = textconv::WithoutBom::cp949; break;
    }
    textconv::ListFindings findings;
    bool utf8WithoutBom = false;
    std::string failure;
    errno = 0;
    scratchUsed_.clear();
    encoding_ = textconv::normaliseListFile(listPath_.c_str(), scratchPath_.c_str(), &failure, withoutBom,
                                            &utf8WithoutBom, createFreeFile, &scratchUsed_, &findings);
    const int err = errno;
    if (encoding_ == textconv::listNotFound) {
        if (failure.empty()) failure = "cannot open the list file " + listPath_ + ": " + std::strerror(err ? err : ENOENT);
        failure_ = failure;
        notFound_ = true;
        run_.markFailed();
        return false;
    }
    if (encoding_ == textconv::scratchNotCreatable) {
        run_.say("Scratch File Creation Error: %d\n", encoding_);
        if (failure.empty()) failure = "cannot create the scratch list " + scratchPath_ + ": " + std::strerror(err ? err : EIO);
        run_.error("%s", translateFailure(failure).c_str());
        // A scratch list of this run's that could not be written whole.
        if (!scratchUsed_.empty()) removeFile(scratchUsed_);
        scratchUsed_.clear();
        return false;
    }
    if (!scratchUsed_.empty() && scratchUsed_ != scratchPath_) noteScratchTaken(run_, scratchPath_, scratchUsed_);
    run_.say("Text Encoding of LST file: %d [0:ANSI 1:UTF-8 2:UTF-16(BE) 3:UTF-16(LE)]\n", encoding_);
    if (utf8WithoutBom && withoutBom == textconv::WithoutBom::guess)
        run_.note("%s has no byte-order mark; it is read as UTF-8 (give --encoding=ansi to read it as ANSI)",
                  listPath_.c_str());
    warnAboutEncoding(findings, withoutBom);
    scratchWritten_ = !scratchUsed_.empty();
    const std::string& text = scratchWritten_ ? scratchUsed_ : listPath_;
    if (!reader_.open(text)) {
        run_.error("cannot read %s: %s", text.c_str(), systemReason(errno));
        close();
        return false;
    }
    return true;
}

void ListFile::warnAboutEncoding(const textconv::ListFindings& found, textconv::WithoutBom withoutBom) {
    if (found.notUtf8Line != 0 && encoding_ == textconv::encodingUtf8) {
        run_.warningAt(listPath_, found.notUtf8Line,
                       "the line is not UTF-8, so its text comes out garbled: save the list as UTF-8 with a "
                       "byte-order mark, or leave out --encoding=utf-8 if the list is ANSI");
    } else if (found.notUtf8Line != 0) {
        run_.warningAt(listPath_, found.notUtf8Line,
                       "the list looks like UTF-8 without a byte-order mark, but this line is not UTF-8, so the "
                       "whole list is read as ANSI and its Korean text comes out garbled: retype the text of this "
                       "line and save the list as UTF-8 with a byte-order mark");
    }
    if (found.twoByteUtf8 && withoutBom == textconv::WithoutBom::guess)
        run_.warning("%s: the list is UTF-8 without a byte-order mark and is read as ANSI, so its accented "
                     "letters and other characters of two UTF-8 bytes come out wrong: give --encoding=utf-8, or "
                     "save the list as UTF-8 with a byte-order mark",
                     listPath_.c_str());
    if (found.cp949Count != 0) {
        char syllable[4];
        const int length = textconv::utf8Encode(found.cp949Character, syllable);
        run_.warningAt(listPath_, found.cp949Line,
                       "the code %04X is the Hangul syllable %.*s of code page 949, which KS X 1001 lacks, so it "
                       "does not come out as that syllable (%ld such codes in the list): save the list as UTF-8, "
                       "or give --encoding=cp949",
                       found.cp949Code, length, syllable, found.cp949Count);
    }
}

void ListFile::reportNotFound() {
    // A list that is there under a name an editor easily gives it: saved by
    // Notepad as .txt (Windows hides the second extension of NAME.lst.txt),
    // or with the extension in capitals where names are told by their case.
    const std::string failure = translateFailure(failure_);
    if (platform::fileType(listPath_) == platform::FileType::missing) {
        const std::size_t dot = lastExtensionDot(listPath_);
        const std::string stem = listPath_.substr(0, dot);
        for (const std::string& other : {stem + ".txt", listPath_ + ".txt", stem + ".LST"}) {
            if (other == listPath_ || platform::fileType(other) != platform::FileType::regular) continue;
            const std::string name(lastComponent(listPath_));
            run_.error("%s; %s is there: if it is the list, rename it to %s", failure.c_str(), other.c_str(),
                       name.c_str());
            return;
        }
    }
    run_.error("%s", failure.c_str());
}

std::string vprinted(const char* format, std::va_list args) {
    std::va_list again;
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, format, args);
    std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    if (size > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

std::string printed(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::string text = vprinted(format, args);
    va_end(args);
    return text;
}

bool RecordLines::nextLine(std::string& line) {
    for (;;) {
        if (!readPiece(line, listPieceBytes)) return false;
        lineNumber_ = nextLineNumber_;
        bool continued = midLine_;
        // A piece that ends without a line feed before the piece limit ends
        // the file: a last line without a line end (as Notepad saves a file)
        // is read as if it had one, so it is kept or skipped as any line is.
        if (line.back() != '\n' && line.size() < listPieceBytes) line += '\n';
        bool complete = line.back() == '\n';
        midLine_ = !complete;
        if (complete) ++nextLineNumber_;
        if (!complete && line.size() == listPieceBytes && !continued)
            warn("line longer than %zu bytes: it is read in pieces of %zu bytes, each as a line of its own",
                 listPieceBytes, listPieceBytes);
        if (std::size_t nul = line.find('\0'); nul != std::string::npos) {
            warn("NUL byte in the line: the rest of the line is ignored");
            line.resize(nul);
        }
        if (line.size() >= shortestLine) return true;
    }
}

void RecordLines::warn(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    vwarnAt(lineNumber_, format, args);
    va_end(args);
}

void RecordLines::warnAt(long line, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    vwarnAt(line, format, args);
    va_end(args);
}

MemoryLines::MemoryLines(std::string_view text) : text_(textconv::withLfLineEnds(text)) {}

bool MemoryLines::readPiece(std::string& piece, std::size_t maxBytes) {
    if (pos_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', pos_);
    end = end == std::string::npos ? text_.size() : end + 1;
    if (end - pos_ > maxBytes) end = pos_ + maxBytes;
    piece.assign(text_, pos_, end - pos_);
    pos_ = end;
    return true;
}

void MemoryLines::vwarnAt(long line, const char* format, std::va_list args) {
    warnings.push_back(std::to_string(line) + ": " + vprinted(format, args));
}

bool ListFile::readPiece(std::string& piece, std::size_t maxBytes) {
    if (reader_.readPiece(piece, maxBytes)) return true;
    if (reader_.readFailed()) run_.error("cannot read %s", listPath_.c_str());
    return false;
}

void ListFile::vwarnAt(long line, const char* format, std::va_list args) {
    run_.vwarningAt(listPath_, line, format, args);
}

void ListFile::close() {
    reader_.close();
    if (scratchWritten_) removeFile(scratchUsed_);
    scratchWritten_ = false;
}

}  // namespace frontend
