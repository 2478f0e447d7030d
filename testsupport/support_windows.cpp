// The test helpers on Windows: temporary folders, running a program through
// the wide process functions, and the files for the real parsers kept for a
// check on the host (xmllint and node do not run inside wine).
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <stdexcept>
#include <vector>

#include "testsupport/support.h"
#include "textconv/ansi.h"

namespace fs = std::filesystem;

namespace testsupport {

bool checkScript(const std::string& jsPath, std::string* message);

namespace {

std::wstring wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

// One argument quoted as CommandLineToArgvW and the C run-time split it.
std::wstring quoted(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
    std::wstring q = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
        } else if (c == L'"') {
            q.append(backslashes * 2 + 1, L'\\');
            backslashes = 0;
        } else {
            backslashes = 0;
        }
        q += c;
    }
    q.append(backslashes, L'\\');
    return q + L"\"";
}

// The console text of what a program wrote to a redirected standard output
// or error: bytes in the code page the programs write there (this process
// has the console and the ANSI code page of the programs it starts), with
// CR LF, characters the code page lacks as numeric references.  Bytes that
// are not exactly that form are left as they are.
std::string consoleText(const std::string& bytes) {
    const std::string lf = textconv::withLfLineEnds(bytes);
    UINT page = GetConsoleOutputCP();
    if (page == 0) page = GetACP();
    std::wstring decoded;
    if (!lf.empty()) {
        int n = MultiByteToWideChar(page, 0, lf.data(), static_cast<int>(lf.size()), nullptr, 0);
        decoded.resize(static_cast<std::size_t>(n));
        MultiByteToWideChar(page, 0, lf.data(), static_cast<int>(lf.size()), decoded.data(), n);
    }
    std::wstring text;
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        std::size_t end = decoded.find(L';', i);
        if (decoded.compare(i, 2, L"&#") == 0 && end != std::wstring::npos && end > i + 2 && end - i <= 9 &&
            decoded.find_first_not_of(L"0123456789", i + 2) == end) {
            const unsigned long u = std::wcstoul(decoded.c_str() + i + 2, nullptr, 10);
            if (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) {
                text += decoded[i];
                continue;
            }
            if (u >= 0x10000) {
                text += static_cast<wchar_t>(0xD800 + ((u - 0x10000) >> 10));
                text += static_cast<wchar_t>(0xDC00 + ((u - 0x10000) & 0x3FF));
            } else {
                text += static_cast<wchar_t>(u);
            }
            i = end;
            continue;
        }
        text += decoded[i];
    }
    // Whole characters only (a reference names none of the surrogates).
    std::string utf8 = utf8Path(fs::path(text));
    return crlf(platform::redirectedText(utf8)) == bytes ? utf8 : bytes;
}

std::atomic<unsigned> counter{0};

// A file kept for the host's check: HALVANE_ORACLE_DIR\<pid>-<n><suffix>, a
// fresh name (wine gives a later process the id of an earlier one).
bool keepForHost(const std::string& path, const std::string& suffix) {
    const char* dir = std::getenv("HALVANE_ORACLE_DIR");
    if (!dir || !*dir) return true;
    const std::string bytes = readFile(path);
    for (;;) {
        std::string kept = std::string(dir) + "\\" + std::to_string(GetCurrentProcessId()) + "-" +
                           std::to_string(counter++) + suffix;
        std::FILE* file = platform::createNewFile(kept);
        if (!file) {
            if (errno == EEXIST) continue;
            throw std::runtime_error("cannot keep " + path + " in " + dir);
        }
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        if (std::fclose(file) != 0 || !written) throw std::runtime_error("cannot write " + kept);
        return true;
    }
}

}  // namespace

TempDir::TempDir(const std::string& parent) {
    const fs::path base = fsPath(parent);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        fs::path candidate = base / ("halvane-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                                     std::to_string(counter++));
        std::error_code ec;
        if (fs::create_directory(candidate, ec)) {
            path_ = utf8Path(candidate);
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

std::string shortPath(const std::string& path) {
    std::wstring name = wide(path);
    DWORD n = GetShortPathNameW(name.c_str(), nullptr, 0);
    if (n == 0) return {};
    std::wstring alias(n, L'\0');
    n = GetShortPathNameW(name.c_str(), alias.data(), n);
    alias.resize(n);
    return utf8Path(fs::path(alias));
}

unsigned ansiCodePage() { return GetACP(); }

void linkFile(const std::string& target, const std::string& linkPath) {
    fs::path link = fsPath(linkPath);
    fs::create_hard_link(link.parent_path() / fsPath(target), link);
}

Result run(const std::string& program, const std::vector<std::string>& args, const std::string& cwd) {
    TempDir capture;
    std::string outPath = capture / "stdout", errPath = capture / "stderr";
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE in = CreateFileW(L"NUL", GENERIC_READ, share, &inherit, OPEN_EXISTING, 0, nullptr);
    HANDLE out = CreateFileW(wide(outPath).c_str(), GENERIC_WRITE, share, &inherit, CREATE_ALWAYS, 0, nullptr);
    HANDLE err = CreateFileW(wide(errPath).c_str(), GENERIC_WRITE, share, &inherit, CREATE_ALWAYS, 0, nullptr);
    auto closeAll = [&] {
        for (HANDLE h : {in, out, err})
            if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    };
    if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE || err == INVALID_HANDLE_VALUE) {
        closeAll();
        throw std::runtime_error("cannot open the capture files");
    }
    std::wstring commandLine = quoted(wide(program));
    for (const auto& a : args) commandLine += L" " + quoted(wide(a));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    std::wstring folder = wide(cwd);
    BOOL started = CreateProcessW(wide(program).c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                  cwd.empty() ? nullptr : folder.c_str(), &startup, &process);
    closeAll();
    if (!started) throw std::runtime_error("cannot start " + program);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    Result r;
    r.status = static_cast<int>(code);
    r.rawOut = readFile(outPath);
    r.rawErr = readFile(errPath);
    r.out = consoleText(r.rawOut);
    r.err = consoleText(r.rawErr);
    return r;
}

bool xmlWellFormed(const std::string& path, std::string* message) {
    if (message) message->clear();
    return keepForHost(path, ".xml");
}

bool checkScript(const std::string& jsPath, std::string* message) {
    if (message) message->clear();
    return keepForHost(jsPath, ".js");
}

}  // namespace testsupport
