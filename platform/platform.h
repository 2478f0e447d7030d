// What differs between POSIX and Windows, and nothing else: opening and
// replacing files, file status and identity, the process id, the command
// line and the console.  Every path here is UTF-8; the Windows source turns
// it into UTF-16 for the wide file functions, so any file name works
// whatever the ANSI code page.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The separator that derived paths are joined with.
#if defined(_WIN32)
inline constexpr char separator = '\\';
inline constexpr bool windows = true;
#else
inline constexpr char separator = '/';
inline constexpr bool windows = false;
#endif

// fopen with a UTF-8 path ("rb", "wb", "r+b"); errno is set on failure.
std::FILE* openFile(const std::string& path, const char* mode);
// Opens path for writing ("wb") only when no file of that name exists yet.
std::FILE* createNewFile(const std::string& path);
// Moves from onto to, replacing an existing file in one step.  Returns 0 or
// an errno value.
int replaceFile(const std::string& from, const std::string& to);
// Removes a file.  Returns 0 or an errno value.
int removeFile(const std::string& path);

// Whether the last component of a path can be an ordinary file here.  On
// Windows it cannot when its part before the first dot is a device name
// (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, in any case, with the
// superscript digits too; CONIN$ and CONOUT$): that name opens the device
// whatever extension follows.  Nor when it ends in a dot or a blank, which
// Windows drops, so that it names another file.  On POSIX every name is
// ordinary.  device, when given, is set to the device name as written.
enum class ReservedName { none, device, dotOrBlankAtEnd };
ReservedName reservedName(std::string_view path, std::string_view* device = nullptr);

enum class FileType { missing, regular, directory, other };
FileType fileType(const std::string& path);

// True when both paths name the same file as the file system sees it: the
// same existing file (on Windows also through another case or a short
// name), or the same place when one does not exist yet.
bool sameFile(const std::string& a, const std::string& b);

unsigned long processId();

// The arguments after the program name, in UTF-8.  On Windows, when argv is
// the process's own, they are taken from the wide command line instead, as
// argv holds them in the ANSI code page.
std::vector<std::string> arguments(int argc, char** argv);

// The bytes of UTF-8 console text where standard output or error is a file
// or a pipe, before text mode writes each LF as CR LF.  On POSIX the text
// itself.  On Windows the text in the code page that the reader at the
// other end takes it in: a shell reads a program's output in the console's
// output code page, and with no console the ANSI code page is what readers
// assume; 65001 is UTF-8.  A character that the code page lacks is written
// as a numeric character reference (&#NNNNN;).
std::string redirectedText(std::string_view utf8);

// Writes UTF-8 text to standard output or standard error (stream is stdout
// or stderr).  A console gets it in a form it shows right (on Windows as
// UTF-16); a file or a pipe gets redirectedText, with CR LF on Windows.
// False when the write failed, with errno telling why.
bool writeConsole(std::FILE* stream, std::string_view utf8);

// Makes a write to a pipe whose reader has gone fail with an error (EPIPE)
// that the program can report, instead of ending it silently by a signal,
// as POSIX does by default.  Windows reports such a write as an error anyway.
void reportClosedPipeAsError();

// When the program has a console window of its own (started from Explorer
// by dropping a file on it), waits for a key at exit so that what it
// printed can be read.  Does nothing when run from a console or a script,
// or with redirected output.
void holdOwnConsoleAtExit();

// True when the user's display language is Korean (Windows: the user
// interface language of the account).  POSIX has no such setting apart from
// the locale variables, which the caller reads itself: false there.
bool displayLanguageKorean();

}  // namespace platform
