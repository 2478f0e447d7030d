// What every converter does alike: the command line, the console, warnings
// and exit status, paths, reading the list file and writing outputs.
#pragma once

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "textconv/textconv.h"
#include "textconv/textfile.h"

namespace frontend {

// ---- exit status -------------------------------------------------------------
inline constexpr int exitOk = 0;       // every output was written
inline constexpr int exitFailed = 1;   // the run failed, or an output was not written
inline constexpr int exitUsage = 2;    // no argument, or an argument that is refused

struct ProgramInfo {
    const char* command;  // lower-case program name for diagnostics: "vistacraft"
    const char* usage;    // usage text as printed: "\nUsage: Vistacraft <Halvane Scene Script> \n"
    const char* banner;   // banner, printed without a line feed
    // For --help: what the program reads and writes, one line each, after
    // the usage line.
    const char* about = "";
};

// How a list file without a byte-order mark is read (--encoding).
enum class ListEncoding {
    guess,  // UTF-8 when it is valid UTF-8 with a three- or four-byte sequence, else ANSI
    ansi,
    utf8,
    cp949,  // code page 949: ANSI with the Hangul syllables it adds to KS X 1001
};

// One run of a converter: console lines, diagnostics and the exit status.
class Run {
public:
    Run(const ProgramInfo& info, int argc, char** argv);

    // Reads the options and handles no argument (usage, an error line,
    // status 2), --help/-h (help, status 0), --version (the command, package
    // and version, then the banner line; status 0) and a usage error
    // (message and usage on standard error, status 2); otherwise prints the
    // banner and the credit line and returns true.  From here on standard
    // output that cannot be written makes the run fail with a message at
    // exit, and a closed pipe is a write error rather than a signal.
    bool begin();

    // The arguments that are not options, joined with one blank between each
    // two.  Before begin() every argument counts.
    const std::string& argument() const { return argument_; }
    ListEncoding listEncoding() const { return listEncoding_; }

    // A line on standard output (format as stored, with its own "\n").
    void say(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    // "<command>: warning: <message>" on standard error.
    void warning(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    // "<command>: warning: <file>:<line>: <message>" on standard error.
    void warningAt(const std::string& file, long line, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 4, 5)))
#endif
        ;
    void vwarningAt(const std::string& file, long line, const char* format, std::va_list args);
    // "<command>: note: <message>" on standard error.
    void note(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    // "<command>: error: <message>" on standard error; the run has failed.
    void error(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    // An error that refuses the argument: the exit status becomes 2.
    void refuse(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    // The run has failed without a message of its own (the program printed its line).
    void markFailed();

    int exitStatus() const { return status_; }
    const char* command() const { return info_.command; }

private:
    // Splits the arguments into options and the path; false (after the
    // message) on a usage error.
    bool readOptions(bool& help, bool& version);
    void printHelp() const;
    void usageError(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

    ProgramInfo info_;
    std::vector<std::string> args_;
    std::string argument_;
    ListEncoding listEncoding_ = ListEncoding::guess;
    int status_ = exitOk;
};

// True for "/?", which asks for the help on Windows (elsewhere it is a path).
bool isWindowsHelp(const std::string& arg);

// ---- several lists at once ---------------------------------------------------

// The argument lists of the runs that a command line stands for.  The
// arguments that are not options are joined into one name, as a path with
// blanks may be given unquoted; but when that name names nothing and each
// of two or more such arguments names an existing file or folder (or NAME
// with ".lst" exists), as when Explorer passes each dropped list on its
// own, each is a run of its own: the options, "--", then that argument.
// Otherwise the one run gets the arguments as given.  --help, -h and
// --version always make one run.
std::vector<std::vector<std::string>> runsOfCommandLine(const std::vector<std::string>& args);

// A program's main: runs runOnce once for each run of the command line, in
// order, and returns the worst exit status of them.
int runEach(int argc, char** argv, int (*runOnce)(int argc, char** argv));

// ---- texts -------------------------------------------------------------------

// The text that printf would write for format and its arguments.
std::string printed(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
std::string vprinted(const char* format, std::va_list args);

// A text taken from the command line as ANSI, for an output: it comes out of
// the output conversion as the file's own name, even where it looks like
// markup ("U+0041", "&#67;", "&amp;").  Outputs written directly in UTF-8
// escape it as ANSI and then convert it, like every converted output.
std::string commandTextAnsi(const std::string& text);
// An ANSI text from a list file as the console shows it.
std::string consoleText(std::string_view ansi);
// An ANSI text from a list file (a folder name, say) as a file name.
std::string fileSystemText(std::string_view ansi);

// ---- paths -------------------------------------------------------------------
// Both '\' and '/' separate directories; derived paths are joined with the
// platform's own separator; a dot is an extension dot only inside the last
// component.

bool isSeparator(char c);
inline constexpr char separator = platform::separator;

// Position of the last separator, or npos.  On Windows a leading drive
// ("C:") ends the directory part as a separator does: "C:Tour" is Tour in
// the current folder of drive C.
std::size_t lastSeparator(std::string_view path);
// The directory part (before the last separator; empty when none; "C:" for
// "C:Tour" and "C:\" for "C:\Tour" on Windows) and the last component.
std::string_view directoryPart(std::string_view path);
std::string_view lastComponent(std::string_view path);
// Position in path of the first or last dot inside the last component, or
// npos.  A dot that begins the component ("." and "..", hidden files) does not count.
std::size_t firstExtensionDot(std::string_view path);
std::size_t lastExtensionDot(std::string_view path);
// dir and name joined by the platform's separator; name alone when dir is empty
// (the current directory is meant).
std::string joinPath(std::string_view dir, std::string_view name);

// True when both paths name the same file (an existing one, or the same
// place when it does not exist yet).
bool sameFile(const std::string& a, const std::string& b);
// Refuses the run (status 2, a message naming the clash) when the list file,
// or an existing file that the argument names instead, is one of the paths
// the run writes or deletes.  A list file saved under another extension than
// .lst (as Notepad saves .txt) is told to be renamed.  Returns true when
// refused.
bool refuseListClash(Run& run, const std::string& listPath, const std::vector<std::string>& writtenPaths);

// The names of a run whose argument gives the list file with or without its
// extension: the stem is the argument cut at the first extension dot, the
// list path the argument itself when it has that dot, else the stem with ".lst".
struct StemNames {
    std::string stem;
    std::string listPath;
};
StemNames stemNames(const std::string& argument);

bool removeFile(const std::string& path);

// Creates an empty scratch file where no file was: at path, or when that
// name is taken (by a file, a folder or a link, the editor's or another
// run's), at the first free name of the form NAME-1.EXT, NAME-2.EXT, ...
// The name is taken by creating the file only if it is new, so two runs
// never share one.  path becomes the name created.  Returns 0, or an errno
// value when no name could be created.
int createFreeFile(std::string& path);
// The note that a scratch name was taken and another one is used.
void noteScratchTaken(Run& run, const std::string& asked, const std::string& used);

// ---- the list file -----------------------------------------------------------

// Lines of list files are read in pieces of at most this many bytes.
inline constexpr std::size_t listPieceBytes = 999;

// The record lines of a list as every list reader takes them, and the
// warnings about them.  The list file of a run is one source of them;
// MemoryLines, a text held in memory, is the other, so that a reader is
// tried on lines without a file or a run.
class RecordLines {
public:
    virtual ~RecordLines() = default;

    // The next record line: a piece of at most 999 bytes, its LF included
    // when it has one; lines shorter than 5 bytes are skipped.  A line with a
    // NUL byte ends at it, and a line longer than 999 bytes is cut into
    // pieces, each with a warning.  A last line without a line end is read
    // as if it had one.
    bool nextLine(std::string& line);
    // The line number in the list of the line just read.
    long lineNumber() const { return lineNumber_; }
    // A warning about the line just read.
    void warn(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    // A warning about an earlier line of the list.
    void warnAt(long line, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 3, 4)))
#endif
        ;

protected:
    // The next piece of the text: up to and including the next LF, at most
    // maxBytes bytes.  False at the end of the text (or when it cannot be
    // read, after saying so).
    virtual bool readPiece(std::string& piece, std::size_t maxBytes) = 0;
    // Reports a warning about a line of the list.
    virtual void vwarnAt(long line, const char* format, std::va_list args) = 0;

private:
    long lineNumber_ = 0;
    long nextLineNumber_ = 1;
    bool midLine_ = false;
};

// A section line written as a remark: its first word is '#' alone ("# a
// note about the list").  It opens no known section, as any unknown header
// does, but the editor meant it as a comment: the readers say nothing at the
// line itself, only about the records it makes them skip.
bool isRemarkLine(std::string_view line);

// Record lines from a text in memory, for tests and fuzz targets.  CR LF
// reads as LF, as from a file opened as text.  The warnings are kept as
// "<line>: <message>".
class MemoryLines : public RecordLines {
public:
    explicit MemoryLines(std::string_view text);

    std::vector<std::string> warnings;

protected:
    bool readPiece(std::string& piece, std::size_t maxBytes) override;
    void vwarnAt(long line, const char* format, std::va_list args) override;

private:
    std::string text_;
    std::size_t pos_ = 0;
};

// The list file of a run: normalised to ANSI, then read line by line.
class ListFile : public RecordLines {
public:
    ListFile(Run& run, std::string listPath, std::string scratchPath);
    ~ListFile() override;

    // Normalises the list file and prints the library's lines, then either
    // the scratch-list error line or the encoding line.  Opens the ANSI text
    // for reading.  False when the run ends here (the run is marked failed).
    // When the list file is not there, nothing is printed: the program
    // prints its own line for it, then reportNotFound() says why.
    bool open();
    bool notFound() const { return notFound_; }
    // "<command>: error: cannot open the list file ...", after open() found no list file.
    void reportNotFound();
    int encoding() const { return encoding_; }

    // Closes the text and deletes the scratch list when one was written.
    void close();

    const std::string& listPath() const { return listPath_; }

protected:
    bool readPiece(std::string& piece, std::size_t maxBytes) override;
    // "<command>: warning: <list path>:<line>: <message>" on standard error.
    void vwarnAt(long line, const char* format, std::va_list args) override;

private:
    // Warnings about a list file without a byte-order mark that may not be
    // read as its editor meant it.
    void warnAboutEncoding(const textconv::ListFindings& found, textconv::WithoutBom withoutBom);

    Run& run_;
    std::string listPath_;
    std::string scratchPath_;
    std::string scratchUsed_;  // the scratch list this run created, if any
    int encoding_ = -1;
    textconv::TextReader reader_;
    bool scratchWritten_ = false;
    bool notFound_ = false;
    std::string failure_;  // why the list file could not be opened
};

// ---- outputs -----------------------------------------------------------------

// Writes a file directly (pages, loader), moving it into place only when it
// is whole.  Returns false (after an error line) when it could not be written.
bool writeDirect(Run& run, const std::string& path,
                 const std::function<void(textconv::TextWriter&)>& write);

// The output scratch file of a run, reused for each converted output.  It
// is created where no file was (at scratchPath, or at a free name beside it
// when that is taken, with a note), so a file the run did not make is never
// written or removed.
class ScratchOutput {
public:
    ScratchOutput(Run& run, std::string scratchPath);
    ~ScratchOutput();

    // Creates the scratch file (or empties the one this run created), fills
    // it with write() and closes it.  False when it could not be written (an
    // error line is printed) or when write() returned false (nothing is
    // printed; what was written stays).
    bool write(const std::function<bool(textconv::TextWriter&)>& write);
    // Converts the scratch file into outputPath and prints the library's
    // lines.  False when the conversion failed (a description of a failure
    // the library does not print goes to standard error); the run is then
    // marked failed.  The caller prints its own success or error line.
    bool convertTo(const std::string& outputPath);

    // Removes the scratch file when this run created it.
    void remove();
    // The scratch file's name: the one asked for, or the free name used
    // when that was taken.
    const std::string& path() const { return path_; }

private:
    Run& run_;
    std::string scratchPath_;
    std::string path_;
    bool created_ = false;
};

}  // namespace frontend
