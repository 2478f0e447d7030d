// The command line, the console and the exit status of a run.
#include <cstdio>
#include <cstring>

#include "frontend/frontend.h"
#include "platform/platform.h"
#include "settings.h"
#include "textconv/textconv.h"

namespace frontend {

Run::Run(const ProgramInfo& info, int argc, char** argv) : info_(info), args_(platform::arguments(argc, argv)) {
    for (std::size_t i = 0; i < args_.size(); ++i) {
        if (i > 0) argument_ += ' ';
        argument_ += args_[i];
    }
    platform::holdOwnConsoleAtExit();
}

bool Run::begin() {
    if (args_.empty()) {
        std::printf("%s", info_.usage);
        status_ = exitUsage;
        return false;
    }
    if (args_.size() == 1 && (args_[0] == "--help" || args_[0] == "-h")) {
        std::printf("%s", info_.usage);
        return false;
    }
    if (args_.size() == 1 && args_[0] == "--version") {
        const char* banner = info_.banner;
        while (*banner == '\n') ++banner;
        std::printf("%s\n", banner);
        return false;
    }
    std::printf("%s", info_.banner);
    std::printf("\n%s\n\n", settings::credit);
    return true;
}

void Run::say(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    textconv::vprintConsole(stdout, format, args);
    va_end(args);
}

namespace {

void diagnostic(const char* command, const char* kind, const std::string& where, const char* format,
                std::va_list args) {
    std::fflush(stdout);  // keep the order of the two streams on a terminal
    std::string prefix = std::string(command) + ": " + kind + ": ";
    if (!where.empty()) prefix += where + ": ";
    textconv::writeConsole(stderr, prefix);
    textconv::vprintConsole(stderr, format, args);
    textconv::writeConsole(stderr, "\n");
}

}  // namespace

void Run::warning(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    diagnostic(info_.command, "warning", "", format, args);
    va_end(args);
}

void Run::warningAt(const std::string& file, long line, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    vwarningAt(file, line, format, args);
    va_end(args);
}

void Run::vwarningAt(const std::string& file, long line, const char* format, std::va_list args) {
    diagnostic(info_.command, "warning", file + ":" + std::to_string(line), format, args);
}

void Run::error(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    diagnostic(info_.command, "error", "", format, args);
    va_end(args);
    markFailed();
}

void Run::refuse(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    diagnostic(info_.command, "error", "", format, args);
    va_end(args);
    status_ = exitUsage;
}

void Run::markFailed() {
    if (status_ == exitOk) status_ = exitFailed;
}

// Paths and command-line texts are UTF-8 inside the programs on every
// platform; texts from list files are ANSI until they reach the console or
// the file system.
std::string commandTextAnsi(const std::string& text) { return textconv::utf8ToAnsi(text); }

std::string consoleText(std::string_view ansi) { return textconv::ansiToUtf8(ansi); }

std::string fileSystemText(std::string_view ansi) { return consoleText(ansi); }

}  // namespace frontend
