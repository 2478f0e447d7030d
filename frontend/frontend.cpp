// The command line, the console and the exit status of a run.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/frontend.h"
#include "frontend/messages.h"
#include "platform/platform.h"
#include "settings.h"
#include "textconv/escape.h"
#include "textconv/textconv.h"

namespace frontend {

Run::Run(const ProgramInfo& info, int argc, char** argv) : info_(info), args_(platform::arguments(argc, argv)) {
    for (std::size_t i = 0; i < args_.size(); ++i) {
        if (i > 0) argument_ += ' ';
        argument_ += args_[i];
    }
    platform::holdOwnConsoleAtExit();
}

namespace {

// The kinds of message, translated like the messages: "vistacraft: 경고: ...".
const char* const kindWarning = N_("warning");
const char* const kindError = N_("error");
const char* const kindNote = N_("note");

// "<command>: <kind>: [<where>: ]<message>" on standard error, kind and
// message in the user's language; file names and list text in the
// arguments stay as they are.  Standard output is flushed first, to keep
// the order of the two streams on a terminal, unless it is closed already.
void vdiagnostic(const char* command, const char* kind, const std::string& where, const char* format,
                 std::va_list args, bool stdoutOpen = true) {
    if (stdoutOpen) std::fflush(stdout);
    std::string prefix = std::string(command) + ": " + translate(kind) + ": ";
    if (!where.empty()) prefix += where + ": ";
    textconv::writeConsole(stderr, prefix);
    textconv::vprintConsole(stderr, translate(format), args);
    textconv::writeConsole(stderr, "\n");
}

#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
void printTo(std::FILE* stream, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    textconv::vprintConsole(stream, format, args);
    va_end(args);
}

#if defined(__GNUC__)
__attribute__((format(printf, 4, 5)))
#endif
void diagnostic(bool stdoutOpen, const char* command, const char* kind, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    vdiagnostic(command, kind, "", format, args, stdoutOpen);
    va_end(args);
}

// Standard output is checked once, at exit, as coreutils' close_stdout does:
// a write that failed on the way (a full disk, a closed pipe, a console
// that refused a line) leaves the stream's error flag or the console
// writer's error, and the last buffered lines fail at the close.
const char* stdoutCommand = nullptr;

void closeStdout() {
    const int consoleError = textconv::standardOutputError();
    const bool failedBefore = std::ferror(stdout) != 0 || consoleError != 0;
    errno = 0;
    const bool closeFailed = std::fclose(stdout) != 0;
    if (!failedBefore && !closeFailed) return;
    int err = errno;
    if (err == 0) err = consoleError;
    if (err != 0)
        diagnostic(false, stdoutCommand, kindError, N_("cannot write standard output: %s"), systemReason(err));
    else
        diagnostic(false, stdoutCommand, kindError, N_("cannot write standard output"));
    std::fflush(stderr);
    std::_Exit(exitFailed);
}

void watchStdout(const char* command) {
    if (stdoutCommand == nullptr) {
        // A reader that went away gives an error on the next write, which
        // the check at exit reports, instead of ending the program silently.
        platform::reportClosedPipeAsError();
        std::atexit(closeStdout);
    }
    stdoutCommand = command;
}

}  // namespace

// "/?" asks for the help on Windows, as every Windows command takes it.
bool isWindowsHelp(const std::string& arg) { return platform::windows && arg == "/?"; }

namespace {

// The usage line without the blank line and blanks around it.
std::string usageLine(const char* usage) {
    std::string_view text(usage);
    while (!text.empty() && (text.front() == '\n' || text.front() == ' ')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    return std::string(text);
}

}  // namespace

bool Run::readOptions(bool& help, bool& version) {
    argument_.clear();
    bool first = true;
    bool optionsEnd = false;
    for (const std::string& arg : args_) {
        if (!optionsEnd && isWindowsHelp(arg)) {
            help = true;
            continue;
        }
        if (!optionsEnd && arg.size() > 1 && arg[0] == '-') {
            if (arg == "--") {
                optionsEnd = true;
            } else if (arg == "--help" || arg == "-h") {
                help = true;
            } else if (arg == "--version") {
                version = true;
            } else if (arg.rfind("--encoding=", 0) == 0) {
                const std::string value = arg.substr(11);
                if (value == "ansi" || value == "ANSI") {
                    listEncoding_ = ListEncoding::ansi;
                } else if (value == "utf-8" || value == "UTF-8" || value == "utf8" || value == "UTF8") {
                    listEncoding_ = ListEncoding::utf8;
                } else if (value == "cp949" || value == "CP949") {
                    listEncoding_ = ListEncoding::cp949;
                } else {
                    usageError("unknown encoding '%s': give --encoding=ansi, --encoding=utf-8 or --encoding=cp949",
                               value.c_str());
                    return false;
                }
            } else if (arg == "--encoding") {
                usageError("option '--encoding' needs a value: --encoding=ansi, --encoding=utf-8 or --encoding=cp949");
                return false;
            } else {
                usageError("unknown option '%s'", arg.c_str());
                return false;
            }
            continue;
        }
        if (!first) argument_ += ' ';
        argument_ += arg;
        first = false;
    }
    if (first && !help && !version) {
        usageError("no list file given");
        return false;
    }
    return true;
}

void Run::usageError(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    vdiagnostic(info_.command, kindError, "", format, args);  // the option as given, Korean included
    va_end(args);
    // The usage line is the program's own text in every language.
    textconv::writeConsole(stderr, usageLine(info_.usage) + "\n");
    printTo(stderr, translate("Try '%s --help' for more information.\n"), info_.command);
    status_ = exitUsage;
}

void Run::printHelp() const {
    textconv::writeConsole(stdout, usageLine(info_.usage) + "\n");
    textconv::printConsole(translate("       %s [options] [--] <list file>\n\n"), info_.command);
    textconv::writeConsole(stdout, translate(info_.about));
    textconv::printConsole(translate(
        "\n"
        "Options:\n"
        "  --encoding=ansi|utf-8|cp949\n"
        "                         read a list file that has no byte-order mark as ANSI\n"
        "                         (KS X 1001), as UTF-8, or as code page 949 (the ANSI\n"
        "                         of a Korean Windows, with all 11,172 Hangul syllables);\n"
        "                         without it, such a file is read as UTF-8 when it is\n"
        "                         valid UTF-8 holding Korean or other characters of three\n"
        "                         or more bytes, else as ANSI\n"
        "  -h, --help             show this help and end (on Windows also /?)\n"
        "  --version              show the command, package version and banner, and end\n"
        "  --                     every argument after it is part of the path\n"
        "\n"
        "The arguments that are not options are joined with one blank, so a path with\n"
        "blanks may be given unquoted.  When the joined name names nothing but each\n"
        "argument names a list or a folder (several lists dropped on the program), each\n"
        "is converted in turn, with the options given.  Diagnostics go to standard error.\n"
        "\n"
        "Exit status:\n"
        "  0  every output was written\n"
        "  1  the run failed, or an output could not be written or converted\n"
        "  2  usage error: no list file, an unknown option, a refused argument\n"
        "\n"
        "See the manual pages %s(1) and halvane-lists(5) for the list formats, and the\n"
        "user's guide: in share/doc/halvane below the installation prefix, in docs/ of\n"
        "the source tree, and as HTML pages in docs/ of the Windows zip.\n"),
        info_.command);
}

bool Run::begin() {
    watchStdout(info_.command);
    if (args_.empty()) {
        // The usage goes to standard output as it always did; the reason
        // goes to standard error like every other failure's.
        textconv::writeConsole(stdout, info_.usage);
        std::fflush(stdout);
        diagnostic(true, info_.command, kindError, N_("no list file given"));
        status_ = exitUsage;
        return false;
    }
    bool help = false;
    bool version = false;
    if (!readOptions(help, version)) return false;
    if (help) {
        printHelp();
        return false;
    }
    if (version) {
        const char* banner = info_.banner;
        while (*banner == '\n') ++banner;
        textconv::printConsole("%s (%s) %s\n", info_.command, settings::packageName, settings::version);
        textconv::writeConsole(stdout, std::string(banner) + "\n");
        return false;
    }
    textconv::writeConsole(stdout, info_.banner);
    textconv::printConsole("\n%s\n\n", settings::credit);
    return true;
}

void Run::say(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    textconv::vprintConsole(stdout, format, args);
    va_end(args);
}

void Run::warning(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    vdiagnostic(info_.command, kindWarning, "", format, args);
    va_end(args);
}

void Run::warningAt(const std::string& file, long line, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    vwarningAt(file, line, format, args);
    va_end(args);
}

void Run::vwarningAt(const std::string& file, long line, const char* format, std::va_list args) {
    vdiagnostic(info_.command, kindWarning, file + ":" + std::to_string(line), format, args);
}

void Run::note(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    vdiagnostic(info_.command, kindNote, "", format, args);
    va_end(args);
}

void Run::error(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    vdiagnostic(info_.command, kindError, "", format, args);
    va_end(args);
    markFailed();
}

void Run::refuse(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    vdiagnostic(info_.command, kindError, "", format, args);
    va_end(args);
    status_ = exitUsage;
}

void Run::markFailed() {
    if (status_ == exitOk) status_ = exitFailed;
}

namespace {

bool namesSomething(const std::string& path) {
    return platform::fileType(path) != platform::FileType::missing ||
           platform::fileType(path + ".lst") != platform::FileType::missing;
}

}  // namespace

std::vector<std::vector<std::string>> runsOfCommandLine(const std::vector<std::string>& args) {
    std::vector<std::string> options;
    std::vector<std::string> names;
    bool optionsEnd = false;
    for (const std::string& arg : args) {
        if (!optionsEnd && isWindowsHelp(arg)) return {args};
        if (!optionsEnd && arg.size() > 1 && arg[0] == '-') {
            if (arg == "--") optionsEnd = true;
            else if (arg == "--help" || arg == "-h" || arg == "--version") return {args};
            else options.push_back(arg);
            continue;
        }
        names.push_back(arg);
    }
    if (names.size() < 2) return {args};
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : " ") + name;
    if (namesSomething(joined)) return {args};
    for (const std::string& name : names)
        if (name.empty() || !namesSomething(name)) return {args};
    std::vector<std::vector<std::string>> runs;
    for (const std::string& name : names) {
        std::vector<std::string> run = options;
        run.push_back("--");
        run.push_back(name);
        runs.push_back(std::move(run));
    }
    return runs;
}

int runEach(int argc, char** argv, int (*runOnce)(int argc, char** argv)) {
    const std::vector<std::vector<std::string>> runs = runsOfCommandLine(platform::arguments(argc, argv));
    if (runs.size() == 1) return runOnce(argc, argv);
    int worst = exitOk;
    for (std::vector<std::string> run : runs) {
        // The arguments in UTF-8, as the run reads a command line that is
        // not the process's own.
        std::vector<char*> runArgv{argv[0]};
        for (std::string& arg : run) runArgv.push_back(arg.data());
        runArgv.push_back(nullptr);
        const int status = runOnce(static_cast<int>(run.size() + 1), runArgv.data());
        if (status > worst) worst = status;
    }
    return worst;
}

// Paths and command-line texts are UTF-8 inside the programs on every
// platform; texts from list files are ANSI until they reach the console or
// the file system.
std::string commandTextAnsi(const std::string& text) {
    return textconv::utf8ToAnsi(textconv::literalForConversion(text));
}

std::string consoleText(std::string_view ansi) { return textconv::ansiToUtf8(ansi); }

std::string fileSystemText(std::string_view ansi) { return consoleText(ansi); }

}  // namespace frontend
