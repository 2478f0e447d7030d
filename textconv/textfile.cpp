/*
 * Reads and writes files with Windows text-mode line ends and reports console write failures.
 * TextReader refills a 64 KiB buffer and folds each CR LF into LF in get(); readPiece builds
 * pieces and lines on top of it. TextWriter gathers text, with LF expanded, in buffer_ and writes
 * it in 64 KiB pieces. Its first failure is kept in error_, and later writes are then dropped. In
 * replace mode it writes to a partial file beside the target, and only close() moves that file
 * over the target. The console functions record the first failed write to stdout for
 * standardOutputError.
 */
#include "textconv/textfile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "textconv/textconv.h"

namespace textconv {

// ---- TextReader ----------------------------------------------------------

bool TextReader::open(const std::string& path) {
    // Reopening the same reader first releases the previous handle.
    close();
    file_ = platform::openFile(path, "rb");
    pos_ = end_ = 0;
    readFailed_ = false;
    return file_ != nullptr;
}

void TextReader::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

bool TextReader::fill() {
    if (!file_) return false;
    pos_ = 0;
    end_ = std::fread(buffer_, 1, sizeof buffer_, file_);
    // A short read at end of file is not an error; readFailed_ stays set until the next open.
    if (end_ == 0 && std::ferror(file_)) readFailed_ = true;
    return end_ > 0;
}

int TextReader::get() {
    if (pos_ == end_ && !fill()) return EOF;
    unsigned char c = static_cast<unsigned char>(buffer_[pos_++]);
    if (c == '\r') {
        // When a CR is the last byte of a buffer, the next buffer is read so that a LF just past
        // the boundary still folds. At end of file the CR is returned as it is.
        if (pos_ == end_ && !fill()) return '\r';
        if (buffer_[pos_] == '\n') {
            ++pos_;
            return '\n';
        }
    }
    return c;
}

bool TextReader::readPiece(std::string& piece, std::size_t maxBytes) {
    piece.clear();
    // readLine passes npos, so only a LF or the end of the file ends the piece.
    while (piece.size() < maxBytes) {
        int c = get();
        if (c == EOF) break;
        piece += static_cast<char>(c);
        if (c == '\n') break;
    }
    return !piece.empty();
}

// ---- TextWriter ----------------------------------------------------------

namespace {

constexpr std::size_t flushAt = 1 << 16;

// A fresh name beside path for writing the new content.
std::string partialPath(const std::string& path) {
    // The process id keeps the names of different processes apart, and the counter keeps apart
    // those of writers within one process.
    static std::atomic<unsigned> counter{0};
    return path + ".partial-" + std::to_string(platform::processId()) + "-" + std::to_string(counter++);
}

}  // namespace

TextWriter::~TextWriter() { abandon(); }

void TextWriter::fail(const char* what, const std::string& path, int err) {
    // Only the first failure is described, and every later call keeps it.
    if (!failed_) error_ = std::string(what) + " " + path + ": " + std::strerror(err);
    failed_ = true;
}

bool TextWriter::open(const std::string& path, Mode mode) {
    abandon();
    path_ = path;
    mode_ = mode;
    failed_ = false;
    error_.clear();
    buffer_.clear();
    const platform::FileType type = platform::fileType(path);
    if (mode == Mode::replace && type != platform::FileType::missing && type != platform::FileType::regular) {
        mode_ = Mode::direct;  // a device or pipe is written in place, never replaced by a file
    }
    if (mode_ == Mode::replace) {
        // An existing output that may not be written stays as it is, as
        // truncating it in place would have failed.
        if (type == platform::FileType::regular) {
            // "r+b" checks write permission without truncating the existing output.
            std::FILE* probe = platform::openFile(path, "r+b");
            if (!probe) {
                fail("cannot write", path, errno);
                return false;
            }
            std::fclose(probe);
        }
        writePath_ = partialPath(path);
        file_ = platform::createNewFile(writePath_);
    } else {
        writePath_ = path;
        file_ = platform::openFile(path, "wb");
    }
    if (!file_) {
        fail("cannot create", path, errno);
        return false;
    }
    // The writer gathers its text into large pieces itself; a stream buffer
    // would only copy them once more.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    return true;
}

void TextWriter::flushBuffer() {
    if (!file_ || buffer_.empty()) return;
    // After a failure the buffer is still cleared, so it cannot keep growing while nothing more is
    // written.
    if (!failed_ && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
        fail("cannot write", path_, errno);
    buffer_.clear();
}

void TextWriter::write(std::string_view text) {
    if (!file_) return;
    std::size_t start = 0;
    for (;;) {
        // Each LF becomes CR LF, so a text that already has "\r\n" would come out as "\r\r\n";
        // writeRaw is for such text.
        std::size_t lf = text.find('\n', start);
        if (lf == std::string_view::npos) {
            buffer_.append(text.substr(start));
            break;
        }
        buffer_.append(text.substr(start, lf - start));
        buffer_ += "\r\n";
        start = lf + 1;
    }
    // Small writes stay buffered. For example, the 2000-byte line in the tests is written only at
    // close.
    if (buffer_.size() >= flushAt) flushBuffer();
}

void TextWriter::writeRaw(std::string_view bytes) {
    if (!file_) return;
    // Large raw blocks are written directly, after the pending buffer, so the bytes stay in order.
    if (bytes.size() < flushAt) {
        buffer_.append(bytes);
        if (buffer_.size() >= flushAt) flushBuffer();
        return;
    }
    flushBuffer();
    if (!failed_ && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) fail("cannot write", path_, errno);
}

void TextWriter::printf(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
}

void TextWriter::vprintf(const char* format, std::va_list args) {
    char small[512];
    std::va_list copy;
    // args is read twice when the text needs a second, larger pass, so the first pass uses a copy.
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) {
        fail("cannot format text for", path_, EINVAL);
        return;
    }
    if (static_cast<std::size_t>(n) < sizeof small) {
        write(std::string_view(small, static_cast<std::size_t>(n)));
        return;
    }
    // The extra byte holds vsnprintf's terminator, and the resize removes it again.
    std::string large(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(large.data(), large.size(), format, args);
    large.resize(static_cast<std::size_t>(n));
    write(large);
}

bool TextWriter::close() {
    if (!file_) return false;
    flushBuffer();
    if (!failed_ && std::fflush(file_) != 0) fail("cannot write", path_, errno);
    // ferror catches a stream error that an earlier write left without being reported.
    if (!failed_ && std::ferror(file_)) fail("cannot write", path_, EIO);
    // fclose runs even after a failure, so the handle is always released.
    if (std::fclose(file_) != 0 && !failed_) fail("cannot write", path_, errno);
    file_ = nullptr;
    if (failed_) {
        // On failure the partial file is removed, and the earlier output is left untouched.
        if (mode_ == Mode::replace) platform::removeFile(writePath_);
        return false;
    }
    if (mode_ == Mode::replace) {
        if (int err = platform::replaceFile(writePath_, path_); err != 0) {
            fail("cannot replace", path_, err);
            platform::removeFile(writePath_);
            return false;
        }
    }
    return true;
}

void TextWriter::abandon() {
    if (!file_) return;
    std::fclose(file_);
    file_ = nullptr;
    // Text still in buffer_ is dropped. In direct mode the truncated file stays with what was
    // already flushed.
    if (mode_ == Mode::replace) platform::removeFile(writePath_);
}

// ---- console -------------------------------------------------------------

namespace {
std::atomic<int> stdoutError{0};
}  // namespace

bool writeConsole(std::FILE* stream, std::string_view utf8) {
    // errno is left as it was: callers print a line between a failure and
    // its report.
    const int before = errno;
    // errno is cleared so that a failure which does not set errno can be told apart and recorded
    // as EIO.
    errno = 0;
    const bool written = platform::writeConsole(stream, utf8);
    if (!written && stream == stdout) {
        int none = 0;
        // The exchange succeeds only while the value is still 0, so the first failure is kept.
        stdoutError.compare_exchange_strong(none, errno != 0 ? errno : EIO);
    }
    errno = before;
    return written;
}

bool vprintConsole(std::FILE* stream, const char* format, std::va_list args) {
    char small[512];
    std::va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return false;
    if (static_cast<std::size_t>(n) < sizeof small)
        return writeConsole(stream, std::string_view(small, static_cast<std::size_t>(n)));
    std::string large(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(large.data(), large.size(), format, args);
    large.resize(static_cast<std::size_t>(n));
    return writeConsole(stream, large);
}

bool printConsole(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const bool written = vprintConsole(stdout, format, args);
    va_end(args);
    return written;
}

int standardOutputError() { return stdoutError; }

}  // namespace textconv
