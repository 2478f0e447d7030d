// Helpers for the tests, the fuzz targets and the fault injection:
// temporary folders, files, running a built program or a tool, and the real
// parsers (xmllint, node) that check outputs.  Nothing here needs GoogleTest.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace testsupport {

inline const std::string bom = "\xEF\xBB\xBF";

// A fresh folder below the system's temporary folder (or below parent),
// removed on destruction.
class TempDir {
public:
    TempDir();
    explicit TempDir(const std::string& parent);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    // path() + "/" + name
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
bool exists(const std::string& path);
// Names in a folder, sorted.
std::vector<std::string> listDir(const std::string& path);

// A source file of the repository: sourcePath("scene/tests/fixtures/x").
std::string sourcePath(const std::string& relative);
// A built program: programPath("vistacraft").
std::string programPath(const std::string& name);

// LF line ends to CR LF (for expected texts written in the test source).
std::string crlf(const std::string& lf);

// What differs between the platforms in the expected results, in one place.
inline constexpr bool onWindows = platform::windows;
// The separator the programs join derived paths with, as a string.
inline const std::string separator(1, platform::separator);
// The bytes a program writes for UTF-8 console text to a redirected
// standard output or error: the text itself on POSIX; on Windows the text in
// the code page its reader expects (platform::redirectedText) with CR LF.
std::string consoleBytes(const std::string& utf8);
// The UTF-8 text of bytes captured from a redirected standard output or
// error of this process: on Windows CR LF read as LF and the ANSI text
// (KS X 1001 codes, numeric references) read as the output conversion reads
// it, whichever code page the stream had.
std::string textOfConsoleBytes(const std::string& bytes);
// A relative path written with '/', as the programs join it ('\' on Windows).
std::string nativePath(const std::string& slashed);
// A std::filesystem path from a UTF-8 string, and back.
std::filesystem::path fsPath(const std::string& utf8);
std::string utf8Path(const std::filesystem::path& path);
// The short 8.3 alias of an existing file's path (Windows), empty when it
// has none or elsewhere.
std::string shortPath(const std::string& path);
// The ANSI code page the process runs in (Windows), 0 elsewhere.
unsigned ansiCodePage();
// A second name for an existing file (a symbolic link on POSIX, a hard link
// on Windows, where making symbolic links needs a privilege).
void linkFile(const std::string& target, const std::string& linkPath);

struct Result {
    int status = -1;
    std::string out;  // standard output as UTF-8 text with LF line ends
    std::string err;  // standard error likewise
    std::string rawOut;  // the bytes the program wrote (see consoleBytes)
    std::string rawErr;
};
// Runs program with args in the folder cwd; stdin is empty.  out and err are
// the program's console text: on Windows the bytes are decoded from ANSI
// with CR LF, and left as they are when they are not exactly that form.
Result run(const std::string& program, const std::vector<std::string>& args,
           const std::string& cwd);

// Runs a command line through the shell with its standard output and error
// captured; returns what std::system returns.
int runCommand(const std::string& commandLine, std::string& out, std::string& err);

// xmllint --noout on a file; message holds what it printed.  On Windows,
// where the tests run under wine without these tools, the file is kept in
// the folder named by HALVANE_ORACLE_DIR for a check on the host afterwards.
bool xmlWellFormed(const std::string& path, std::string* message = nullptr);
// node --check on every inline <script> of an HTML file (kept the same way on
// Windows).
bool scriptsParse(const std::string& htmlPath, std::string* message = nullptr);

}  // namespace testsupport
