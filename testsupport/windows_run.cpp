// Runs a program in a situation of an office PC that the Windows tests
// cannot make otherwise (Windows only):
//
//   windows_run hold <milliseconds | forever> <file> <program> [argument...]
//       holds file open without sharing it, as a virus scanner, the search
//       indexer or a cloud folder does for a moment with a file just
//       written, and lets it go after the given time (or at the end);
//   windows_run console <code page> <program> [argument...]
//       gives the program a console whose output code page is the one given
//       (as `chcp` does), while its standard output and error still go to
//       files, as in a shell's pipe or redirection.
//
// The program's standard output and error are passed on byte for byte, and
// its exit status is this program's (125 when the situation cannot be made).
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "testsupport/support.h"

namespace {

int fail(const char* what, const std::string& name) {
    std::fprintf(stderr, "windows_run: cannot %s %s (error %lu)\n", what, name.c_str(), GetLastError());
    return 125;
}

int runPassingOn(const std::vector<std::string>& args, std::size_t program) {
    const testsupport::Result r = testsupport::run(
        args[program], std::vector<std::string>(args.begin() + static_cast<long>(program) + 1, args.end()), {});
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), r.rawOut.data(), static_cast<DWORD>(r.rawOut.size()), &written,
              nullptr);
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), r.rawErr.data(), static_cast<DWORD>(r.rawErr.size()), &written,
              nullptr);
    return r.status;
}

const wchar_t innerRun[] = L"HALVANE_WINDOWS_RUN_INNER";

// Runs this program once more, with the same command line, in a console of
// its own that has no window (a pseudo console, which wine provides without
// a display too); the standard handles stay the files they are.  The
// console functions are looked up, as the MinGW headers lack them.
int runInOwnConsole() {
    using Console = void*;
    using Create = HRESULT(WINAPI*)(COORD, HANDLE, HANDLE, DWORD, Console*);
    using Close = void(WINAPI*)(Console);
    const DWORD_PTR pseudoConsoleAttribute = 0x00020016;  // PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    auto create = reinterpret_cast<Create>(reinterpret_cast<void*>(GetProcAddress(kernel, "CreatePseudoConsole")));
    auto close = reinterpret_cast<Close>(reinterpret_cast<void*>(GetProcAddress(kernel, "ClosePseudoConsole")));
    if (!create || !close) return fail("find", "CreatePseudoConsole");
    HANDLE inRead, inWrite, outRead, outWrite;
    if (!CreatePipe(&inRead, &inWrite, nullptr, 0) || !CreatePipe(&outRead, &outWrite, nullptr, 0))
        return fail("create", "pipes");
    Console console = nullptr;
    if (create(COORD{80, 25}, inRead, outWrite, 0, &console) != S_OK) return fail("create", "a console");
    CloseHandle(inRead);
    CloseHandle(outWrite);
    // What the console would show is read and dropped, so that it never waits.
    std::thread drain([outRead] {
        char buffer[4096];
        DWORD read = 0;
        while (ReadFile(outRead, buffer, sizeof buffer, &read, nullptr) && read > 0) {
        }
    });
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<char> attributes(size);
    auto list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
    InitializeProcThreadAttributeList(list, 1, 0, &size);
    UpdateProcThreadAttribute(list, 0, pseudoConsoleAttribute, console, sizeof console, nullptr, nullptr);
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.lpAttributeList = list;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.StartupInfo.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.StartupInfo.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    SetEnvironmentVariableW(innerRun, L"1");
    std::wstring commandLine = GetCommandLineW();
    PROCESS_INFORMATION process{};
    DWORD code = 125;
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, EXTENDED_STARTUPINFO_PRESENT, nullptr,
                       nullptr, &startup.StartupInfo, &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    } else {
        std::fprintf(stderr, "windows_run: cannot start itself in a console (error %lu)\n", GetLastError());
    }
    DeleteProcThreadAttributeList(list);
    close(console);
    drain.join();
    CloseHandle(outRead);
    CloseHandle(inWrite);
    return static_cast<int>(code);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args = platform::arguments(argc, argv);
    if (args.size() >= 4 && args[0] == "hold") {
        HANDLE held = CreateFileW(testsupport::fsPath(args[2]).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (held == INVALID_HANDLE_VALUE) return fail("hold", args[2]);
        std::thread release;
        if (args[1] != "forever") {
            const auto hold = std::chrono::milliseconds(std::stol(args[1]));
            release = std::thread([held, hold] {
                std::this_thread::sleep_for(hold);
                CloseHandle(held);
            });
        }
        const int status = runPassingOn(args, 3);
        if (release.joinable()) release.join();
        return status;
    }
    if (args.size() >= 3 && args[0] == "console") {
        if (GetEnvironmentVariableW(innerRun, nullptr, 0) != 0) {
            // Inside the new console: the program inherits it.
            if (!SetConsoleOutputCP(static_cast<UINT>(std::stoul(args[1])))) return fail("set the code page", args[1]);
            return runPassingOn(args, 2);
        }
        return runInOwnConsole();
    }
    std::fputs("usage: windows_run hold <milliseconds | forever> <file> <program> [argument...]\n"
               "       windows_run console <code page> <program> [argument...]\n",
               stderr);
    return 125;
}
