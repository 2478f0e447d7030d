// The test helpers that are alike on every platform.
#include "testsupport/support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "platform/platform.h"
#include "textconv/ansi.h"
#include "textconv/textconv.h"

namespace fs = std::filesystem;

namespace testsupport {

// Defined in the platform sources.
bool checkScript(const std::string& jsPath, std::string* message);

// Building from a u8string makes the bytes be read as UTF-8 whatever the native narrow encoding
// is; a plain std::string would be read as ANSI on Windows.
fs::path fsPath(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string utf8Path(const fs::path& path) {
    std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
}

// Delegates to the parent-folder constructor, which is defined in the platform sources.
TempDir::TempDir() : TempDir(utf8Path(fs::temp_directory_path())) {}

// Only error_code overloads are used here, so destruction never throws, even when removal fails.
TempDir::~TempDir() {
    std::error_code ec;
    const fs::path root = fsPath(path_);
    // Folders and files a test made read-only must become writable again to be removed.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::error_code e;
        // Symbolic links are skipped because fs::permissions follows them, which would change a
        // target that may lie outside the folder.
        if (!it->is_symlink(e)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, e);
    }
    // The iterator does not visit the root itself, so the root is made writable separately.
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root, ec);
}

namespace {
// Deleter for unique_ptr<FILE>. fclose's result is dropped here, so writeFile closes its file
// itself to see that result.
struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
}  // namespace

std::string readFile(const std::string& path) {
    std::unique_ptr<std::FILE, Closer> in(platform::openFile(path, "rb"));
    if (!in) throw std::runtime_error("cannot read " + path);
    std::string bytes;
    // Reads in 16384-byte blocks until fread returns 0. ferror then tells a read error apart from
    // end of file.
    char block[1 << 14];
    std::size_t n;
    while ((n = std::fread(block, 1, sizeof block, in.get())) > 0) bytes.append(block, n);
    if (std::ferror(in.get())) throw std::runtime_error("cannot read " + path);
    return bytes;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::unique_ptr<std::FILE, Closer> out(platform::openFile(path, "wb"));
    // release() hands the FILE to fclose, so the deleter won't close it again. When fwrite fails
    // first, the unique_ptr closes it while the exception unwinds.
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out.get()) != bytes.size() ||
        std::fclose(out.release()) != 0)
        throw std::runtime_error("cannot write " + path);
}

// Any type other than missing counts, including folders.
bool exists(const std::string& path) { return platform::fileType(path) != platform::FileType::missing; }

std::vector<std::string> listDir(const std::string& path) {
    std::vector<std::string> names;
    // Sorting makes the result independent of the order the file system returns. A missing folder
    // throws filesystem_error.
    for (const auto& entry : fs::directory_iterator(fsPath(path))) names.push_back(utf8Path(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

std::string sourcePath(const std::string& relative) { return std::string(HALVANE_SOURCE_DIR) + "/" + relative; }
std::string programPath(const std::string& name) {
    return std::string(HALVANE_BIN_DIR) + "/" + name + HALVANE_EXE_SUFFIX;
}

// Puts a CR before every LF, even one already preceded by CR: "a\nb\n" becomes "a\r\nb\r\n". The
// reserve allows for one LF per 16 bytes.
std::string crlf(const std::string& lf) {
    std::string out;
    out.reserve(lf.size() + lf.size() / 16);
    for (char c : lf) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

std::string consoleBytes(const std::string& utf8) {
    if (!onWindows) return utf8;
    return crlf(platform::redirectedText(utf8));
}

std::string nativePath(const std::string& slashed) {
    std::string path = slashed;
    std::replace(path.begin(), path.end(), '/', platform::separator);
    return path;
}

std::string textOfConsoleBytes(const std::string& bytes) {
    if (!onWindows) return bytes;
    // CR LF is reduced to LF before the ANSI text is decoded.
    return textconv::ansiToUtf8(textconv::withLfLineEnds(bytes));
}

int runCommand(const std::string& commandLine, std::string& out, std::string& err) {
    TempDir capture;
    const std::string outPath = capture / "out", errPath = capture / "err";
    // The status is std::system's raw return, which on POSIX is a wait status and not the bare
    // exit code. Both capture files are read before capture is removed on return.
    const int status = std::system((commandLine + " >" + outPath + " 2>" + errPath).c_str());
    out = readFile(outPath);
    err = readFile(errPath);
    return status;
}

bool scriptsParse(const std::string& htmlPath, std::string* message) {
    std::string html = readFile(htmlPath);
    TempDir work;
    size_t pos = 0;
    int count = 0;
    // The tag runs up to the first '>' and the body up to the next "</script>". A tag with no '>'
    // ends the search and the result is still true.
    while ((pos = html.find("<script", pos)) != std::string::npos) {
        size_t tagEnd = html.find('>', pos);
        if (tagEnd == std::string::npos) break;
        std::string tag = html.substr(pos, tagEnd - pos);
        size_t close = html.find("</script>", tagEnd);
        if (close == std::string::npos) {
            if (message) *message = "unterminated <script> element";
            return false;
        }
        // Scripts loaded through src= are skipped. Each inline body goes to script0.js, script1.js
        // and so on, and the first that fails to parse ends the check.
        if (tag.find("src=") == std::string::npos) {
            std::string file = work / ("script" + std::to_string(count++) + ".js");
            writeFile(file, html.substr(tagEnd + 1, close - tagEnd - 1));
            std::string msg;
            if (!checkScript(file, &msg)) {
                if (message) *message = msg;
                return false;
            }
        }
        // 9 is the length of "</script>".
        pos = close + 9;
    }
    if (message) message->clear();
    return true;
}

}  // namespace testsupport
