// The platform layer on POSIX systems: paths and console text are UTF-8
// bytes already.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/platform.h"

namespace platform {

std::FILE* openFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

// The "x" in the mode makes fopen fail with EEXIST when the file exists, with the check and the
// creation done in one step.
std::FILE* createNewFile(const std::string& path) { return std::fopen(path.c_str(), "wbx"); }

int replaceFile(const std::string& from, const std::string& to) {
    // rename replaces an existing target in one step; between two file systems it fails with
    // EXDEV.
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int removeFile(const std::string& path) { return std::remove(path.c_str()) == 0 ? 0 : errno; }

ReservedName reservedName(std::string_view, std::string_view*) { return ReservedName::none; }

FileType fileType(const std::string& path) {
    struct stat st;
    // stat follows symbolic links, so a link reports its target's type, and a link to nothing
    // counts as missing.
    if (stat(path.c_str(), &st) != 0) return FileType::missing;
    if (S_ISREG(st.st_mode)) return FileType::regular;
    if (S_ISDIR(st.st_mode)) return FileType::directory;
    return FileType::other;
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    // Device and inode numbers identify one file whatever name or hard link reached it.
    if (stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    // One of them does not exist yet: the same place after resolving what exists.
    namespace fs = std::filesystem;
    auto place = [](const std::string& p) {
        std::error_code e;
        // weakly_canonical resolves links in the leading part that exists and appends the rest;
        // errors land in e and are ignored.
        fs::path full = fs::weakly_canonical(fs::absolute(p, e), e);
        return full.lexically_normal();
    };
    return place(a) == place(b);
}

unsigned long processId() { return static_cast<unsigned long>(getpid()); }

std::vector<std::string> arguments(int argc, char** argv) {
    std::vector<std::string> args;
    // Index 0, the program name, is skipped.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return args;
}

std::string redirectedText(std::string_view utf8) { return std::string(utf8); }

bool writeConsole(std::FILE* stream, std::string_view utf8) {
    return std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size();
}

// With SIGPIPE ignored, the write itself fails with EPIPE.
void reportClosedPipeAsError() { std::signal(SIGPIPE, SIG_IGN); }

void holdOwnConsoleAtExit() {}

bool displayLanguageKorean() { return false; }

}  // namespace platform
