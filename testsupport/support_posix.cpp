// The test helpers on POSIX: temporary folders, running a program, and the
// real parsers run directly.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "testsupport/support.h"

namespace fs = std::filesystem;

namespace testsupport {

bool checkScript(const std::string& jsPath, std::string* message);

// mkdtemp replaces the trailing XXXXXX in place and creates the folder, so it needs a writable,
// NUL-terminated buffer and not the string's own storage.
TempDir::TempDir(const std::string& parent) {
    std::string pattern = parent + "/halvane-test-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
    path_ = buffer.data();
}

// POSIX has no 8.3 aliases, so the result is always empty.
std::string shortPath(const std::string&) { return {}; }

unsigned ansiCodePage() { return 0; }

// Throws filesystem_error when the link cannot be made.
void linkFile(const std::string& target, const std::string& linkPath) {
    fs::create_symlink(fsPath(target), fsPath(linkPath));
}

Result run(const std::string& program, const std::vector<std::string>& args, const std::string& cwd) {
    TempDir capture;
    std::string outPath = capture / "stdout", errPath = capture / "stderr";
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        int in = open("/dev/null", O_RDONLY);
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // In the child, stdin comes from /dev/null and stdout and stderr go to the capture files.
        // A failure here exits with 126, and a failed execv with 127.
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
        // An empty cwd keeps the parent's working directory.
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int wstatus = 0;
    // waitpid is retried while it fails, for example when a signal interrupts it.
    while (waitpid(pid, &wstatus, 0) < 0) {
    }
    Result r;
    // A child killed by a signal reports 128 plus the signal number, as shells do: SIGSEGV (11)
    // gives 139.
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    r.rawOut = readFile(outPath);
    r.rawErr = readFile(errPath);
    // The programs write their console lines as UTF-8 text here.
    r.out = r.rawOut;
    r.err = r.rawErr;
    return r;
}

static bool runTool(const std::string& commandLine, std::string* message) {
    std::string out, err;
    const int rc = runCommand(commandLine, out, err);
    // message gets standard output followed by standard error. Success means a zero status only.
    if (message) *message = out + err;
    return rc == 0;
}

static std::string shellQuoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        // Each embedded quote closes the quoting, adds an escaped quote and reopens it: it's
        // becomes 'it'\''s'.
        if (c == '\'') q += "'\\''";
        else q += c;
    }
    return q + "'";
}

bool xmlWellFormed(const std::string& path, std::string* message) {
    return runTool("xmllint --noout " + shellQuoted(path), message);
}

bool checkScript(const std::string& jsPath, std::string* message) {
    return runTool("node --check " + shellQuoted(jsPath), message);
}

}  // namespace testsupport
