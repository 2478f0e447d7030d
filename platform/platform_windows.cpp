// The platform layer on Windows.  Paths arrive as UTF-8 and go to the wide
// (UTF-16) file functions, so a name works whatever the ANSI code page; the
// command line is taken wide and handed on as UTF-8; console text goes out
// as UTF-16 to a console and in the reader's code page to a file or a pipe.
// A file that another program holds for a moment is waited for, and names
// that Windows keeps for devices are told apart from files.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include "platform/platform.h"

namespace platform {

namespace {

std::wstring wide(std::string_view utf8) {
    if (utf8.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string narrow(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr, 0, nullptr,
                                nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// A wide text in the ANSI code page, as the C run-time gives it in argv.
std::string ansi(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    int n = WideCharToMultiByte(CP_ACP, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr, 0, nullptr,
                                nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, utf16.data(), static_cast<int>(utf16.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// The errno value that describes a Windows error, for the messages.
int errnoFor(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
        return EACCES;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_INVALID_NAME:
        return EINVAL;
    default:
        return EIO;
    }
}

std::wstring fileName(const std::string& path);

// An open handle on an existing file or folder, for its status and identity.
struct Handle {
    HANDLE h;
    explicit Handle(const std::string& path)
        : h(CreateFileW(fileName(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)) {}
    ~Handle() {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool ok() const { return h != INVALID_HANDLE_VALUE; }
};

struct Identity {
    DWORD volume = 0, high = 0, low = 0;
    bool operator==(const Identity& o) const { return volume == o.volume && high == o.high && low == o.low; }
};

// Volume serial number and file index: one file, whatever name reached it
// (another case, a short 8.3 name, a hard link).
bool identity(const std::string& path, Identity& id) {
    Handle file(path);
    BY_HANDLE_FILE_INFORMATION info;
    if (!file.ok() || !GetFileInformationByHandle(file.h, &info)) return false;
    id = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    return true;
}

bool equalIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

std::wstring fullPath(const std::string& path) {
    std::wstring w = wide(path);
    DWORD n = GetFullPathNameW(w.c_str(), 0, nullptr, nullptr);
    if (n == 0) return w;
    std::wstring full(n, L'\0');
    n = GetFullPathNameW(w.c_str(), n, full.data(), nullptr);
    full.resize(n);
    return full;
}

// A path for the wide file functions.  A long one (beyond the classic
// limit of 260 characters) is made absolute and given the "\\?\" prefix
// that lifts the limit.
std::wstring fileName(const std::string& path) {
    std::wstring w = wide(path);
    if (w.rfind(L"\\\\?\\", 0) == 0 || w.rfind(L"\\\\.\\", 0) == 0) return w;  // prefixed, or a device
    std::wstring full = fullPath(path);
    if (full.size() < 240) return w;
    if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);  // \\server\share
    return L"\\\\?\\" + full;
}

// The folder part of a path ("." when none) and its last component.
void splitPath(const std::string& path, std::string& folder, std::string& name) {
    std::size_t sep = path.find_last_of("\\/");
    if (sep == std::string::npos) {
        std::size_t colon = path.find(':');  // "C:name" lies in the current folder of drive C
        folder = colon == std::string::npos ? "." : path.substr(0, colon + 1) + ".";
        name = colon == std::string::npos ? path : path.substr(colon + 1);
        return;
    }
    folder = path.substr(0, sep + 1);
    name = path.substr(sep + 1);
}

HANDLE streamHandle(std::FILE* stream) {
    return GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
}

bool isConsole(HANDLE h) {
    DWORD mode;
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode);
}

// Whether the process that started this one is Explorer.
bool parentIsExplorer() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    const DWORD self = GetCurrentProcessId();
    DWORD parent = 0;
    PROCESSENTRY32W entry;
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (entry.th32ProcessID == self) parent = entry.th32ParentProcessID;
    bool explorer = false;
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); parent != 0 && more; more = Process32NextW(snapshot, &entry))
        if (entry.th32ProcessID == parent) explorer = equalIgnoringCase(entry.szExeFile, L"explorer.exe");
    CloseHandle(snapshot);
    return explorer;
}

void waitForKey() {
    HANDLE out = GetStdHandle(STD_ERROR_HANDLE);
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    // Registered before the check of standard output at exit, this runs
    // after it, when stdout may be closed: only the streams still open are
    // flushed.
    std::fflush(nullptr);
    static const wchar_t prompt[] = L"\nPress any key to close this window . . . ";
    DWORD written;
    WriteConsoleW(out, prompt, static_cast<DWORD>(std::wcslen(prompt)), &written, nullptr);
    FlushConsoleInputBuffer(in);
    for (;;) {
        INPUT_RECORD record;
        DWORD read = 0;
        if (!ReadConsoleInputW(in, &record, 1, &read) || read == 0) return;
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return;
    }
}

// Virus scanners, the search indexer and cloud folders open a file that was
// just written, often without sharing it, for a few hundred milliseconds.
// An operation that fails for that is tried again with growing pauses, for
// about two seconds in all; a file held longer fails as any other error.
// attempt() returns ERROR_SUCCESS or the Windows error; name is the file
// whose access was denied.
template <class Attempt>
DWORD unlessHeld(const std::wstring& name, Attempt attempt) {
    DWORD error = attempt();
    for (DWORD pause = 10, waited = 0; error != ERROR_SUCCESS && waited < 2000; pause *= 2) {
        if (error == ERROR_ACCESS_DENIED) {
            // Denied for good to a read-only file or a folder; else it is a
            // file held open, or being deleted while another program holds it.
            DWORD attributes = GetFileAttributesW(name.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES &&
                (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
                break;
        } else if (error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION) {
            break;
        }
        if (pause > 2000 - waited) pause = 2000 - waited;
        Sleep(pause);
        waited += pause;
        error = attempt();
    }
    return error;
}

}  // namespace

std::FILE* openFile(const std::string& path, const char* mode) {
    const std::wstring name = fileName(path);
    if (std::string_view(mode).find_first_of("wa+") != std::string_view::npos) {
        // A read-only file is never written, also where the file system
        // would let this user (wine run as root, say).
        DWORD attributes = GetFileAttributesW(name.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
            !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            errno = EACCES;
            return nullptr;
        }
    }
    std::FILE* file = nullptr;
    unlessHeld(name, [&]() -> DWORD {
        _doserrno = ERROR_SUCCESS;
        file = _wfopen(name.c_str(), wide(mode).c_str());
        return file ? ERROR_SUCCESS : _doserrno != ERROR_SUCCESS ? _doserrno : ERROR_INVALID_FUNCTION;
    });
    return file;
}

std::FILE* createNewFile(const std::string& path) {
    const std::wstring name = fileName(path);
    int fd = -1;
    unlessHeld(name, [&]() -> DWORD {
        _doserrno = ERROR_SUCCESS;
        fd = _wopen(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
        return fd >= 0 ? ERROR_SUCCESS : _doserrno != ERROR_SUCCESS ? _doserrno : ERROR_INVALID_FUNCTION;
    });
    if (fd < 0) return nullptr;
    std::FILE* file = _fdopen(fd, "wb");
    if (!file) {
        int err = errno;
        _close(fd);
        _wremove(name.c_str());
        errno = err;
    }
    return file;
}

int replaceFile(const std::string& from, const std::string& to) {
    const std::wstring source = fileName(from), target = fileName(to);
    const DWORD error = unlessHeld(target, [&] {
        return MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
                   ? ERROR_SUCCESS
                   : GetLastError();
    });
    return error == ERROR_SUCCESS ? 0 : errnoFor(error);
}

int removeFile(const std::string& path) {
    const std::wstring name = fileName(path);
    const DWORD error = unlessHeld(name, [&] { return DeleteFileW(name.c_str()) ? ERROR_SUCCESS : GetLastError(); });
    return error == ERROR_SUCCESS ? 0 : errnoFor(error);
}

ReservedName reservedName(std::string_view path, std::string_view* device) {
    std::size_t sep = path.find_last_of("\\/");
    std::string_view name = sep == std::string_view::npos ? path : path.substr(sep + 1);
    if (sep == std::string_view::npos && name.size() >= 2 && name[1] == ':') name.remove_prefix(2);  // "C:name"
    if (name.find_first_not_of('.') == std::string_view::npos) return ReservedName::none;  // "", "." and ".."
    if (name.back() == '.' || name.back() == ' ') return ReservedName::dotOrBlankAtEnd;
    // The device part: up to the first dot (or a stream's colon), without
    // the blanks before it, which Windows drops as well ("nul .txt").
    std::string_view base = name.substr(0, name.find_first_of(".:"));
    while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
    std::string upper(base);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    bool reserved = upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL" || upper == "CONIN$" ||
                    upper == "CONOUT$";
    if (upper.rfind("COM", 0) == 0 || upper.rfind("LPT", 0) == 0) {
        const std::string_view digit = std::string_view(upper).substr(3);
        reserved = (digit.size() == 1 && digit[0] >= '1' && digit[0] <= '9') || digit == "\xC2\xB9" ||
                   digit == "\xC2\xB2" || digit == "\xC2\xB3";  // superscript one, two, three
    }
    if (!reserved) return ReservedName::none;
    if (device) *device = base;
    return ReservedName::device;
}

FileType fileType(const std::string& path) {
    Handle file(path);
    if (!file.ok()) {
        // Held by another program or closed to this user: what its
        // attributes say (a file then stays as it is, as it cannot be written).
        DWORD attributes = GetFileAttributesW(fileName(path).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) return FileType::missing;
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FileType::directory : FileType::regular;
    }
    if (GetFileType(file.h) != FILE_TYPE_DISK) return FileType::other;  // a device such as NUL or CON
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file.h, &info)) return FileType::other;
    return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileType::directory : FileType::regular;
}

bool sameFile(const std::string& a, const std::string& b) {
    Identity ia, ib;
    bool haveA = identity(a, ia), haveB = identity(b, ib);
    if (haveA && haveB) return ia == ib;
    if (haveA != haveB) return false;
    // Neither exists yet: the same name, in any case, in the same folder.
    std::string folderA, nameA, folderB, nameB;
    splitPath(a, folderA, nameA);
    splitPath(b, folderB, nameB);
    if (identity(folderA, ia) && identity(folderB, ib))
        return ia == ib && equalIgnoringCase(wide(nameA), wide(nameB));
    return equalIgnoringCase(fullPath(a), fullPath(b));
}

unsigned long processId() { return GetCurrentProcessId(); }

std::vector<std::string> arguments(int argc, char** argv) {
    std::vector<std::string> args;
    int count = 0;
    wchar_t** wargs = CommandLineToArgvW(GetCommandLineW(), &count);
    // The wide command line holds the same arguments as argv, unless argv
    // was made up by the caller (a test): then argv is taken as it is.
    bool same = wargs && count == argc;
    for (int i = 1; same && i < argc; ++i) same = ansi(wargs[i]) == argv[i];
    if (same) {
        for (int i = 1; i < count; ++i) args.push_back(narrow(wargs[i]));
    } else {
        for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    }
    if (wargs) LocalFree(wargs);
    return args;
}

std::string redirectedText(std::string_view utf8) {
    UINT page = GetConsoleOutputCP();  // 0 without a console
    if (page == 0) page = GetACP();
    if (page == CP_UTF8) return std::string(utf8);
    const std::wstring text = wide(utf8);
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] < 0x80) {
            out += static_cast<char>(text[i++]);
            continue;
        }
        const int units = IS_HIGH_SURROGATE(text[i]) && i + 1 < text.size() && IS_LOW_SURROGATE(text[i + 1]) ? 2 : 1;
        char bytes[8];
        BOOL lacking = FALSE;
        int n = WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, text.data() + i, units, bytes, sizeof bytes, nullptr,
                                    &lacking);
        if (n > 0 && !lacking) {
            out.append(bytes, static_cast<std::size_t>(n));
        } else {
            const unsigned long u = units == 2 ? 0x10000 + ((text[i] - 0xD800UL) << 10) + (text[i + 1] - 0xDC00UL)
                                               : text[i];
            char ref[16];
            std::snprintf(ref, sizeof ref, "&#%05lu;", u);
            out += ref;
        }
        i += static_cast<std::size_t>(units);
    }
    return out;
}

bool writeConsole(std::FILE* stream, std::string_view utf8) {
    HANDLE h = streamHandle(stream);
    if (isConsole(h)) {
        std::fflush(stream);
        std::wstring text = wide(utf8);
        const wchar_t* p = text.data();
        std::size_t left = text.size();
        while (left > 0) {
            DWORD chunk = left > 8192 ? 8192 : static_cast<DWORD>(left);
            DWORD written = 0;
            if (!WriteConsoleW(h, p, chunk, &written, nullptr) || written == 0) {
                errno = errnoFor(GetLastError());
                return false;
            }
            p += written;
            left -= written;
        }
        return true;
    }
    // A file or a pipe: the stream is in text mode and writes each LF as CR LF.
    const std::string bytes = redirectedText(utf8);
    return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
}

void reportClosedPipeAsError() {}  // a write to a closed pipe fails with an error here

void holdOwnConsoleAtExit() {
    // Started from Explorer, the program is the only process on its console
    // and Explorer is its parent; from cmd or PowerShell the shell shares
    // the console (and wine started from a terminal is no Explorer).
    DWORD list[2];
    if (isConsole(GetStdHandle(STD_OUTPUT_HANDLE)) && isConsole(GetStdHandle(STD_INPUT_HANDLE)) &&
        GetConsoleProcessList(list, 2) == 1 && parentIsExplorer()) {
        static const bool registered = std::atexit(waitForKey) == 0;  // once per process
        (void)registered;
    }
}

bool displayLanguageKorean() { return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_KOREAN; }

}  // namespace platform
