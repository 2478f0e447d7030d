// Fault injection: every program, run on a good list file in a folder where
// something cannot be written or read, prints its error line, ends with a
// non-zero status, leaves the list file as it was and leaves every earlier
// output either as it was or replaced whole, never truncated.
//
// Faults that work as root too (the tests run as root in CI): a file or
// folder standing where a file is to be written, a symlink to /dev/full
// (every write fails with ENOSPC, and the library never replaces a device
// by a file), a limit on the size of the files a run writes, a folder
// without write permission entered by a process that has dropped root's
// privileges, and a list file that is a FIFO and vanishes after the
// normalisation has read it.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/programs.h"
#include "testsupport/support.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

using Output = testsupport::ProgramOutput;
using Program = testsupport::ProgramCase;
using testsupport::earlier;

// A folder with the program's list file (UTF-8 with byte-order mark, so that
// a scratch list is written, or ANSI), its panoramas, and an earlier version
// of every output.
class Site {
public:
    Site(const Program& p, bool bom) : program_(p), bom_(bom) { list_ = testsupport::laySite(p, dir(), bom); }

    const TempDir& temp() const { return temp_; }
    std::string dir() const { return temp_ / "site"; }
    std::string path(const std::string& name) const { return dir() + "/" + name; }

    // Puts a folder or a symlink to /dev/full where a file is to be written.
    void block(const std::string& name, bool fullDisk) {
        fs::remove(path(name));
        if (fullDisk) fs::create_symlink("/dev/full", path(name));
        else fs::create_directory(path(name));
    }

    testsupport::Result run() const {
        return testsupport::run(testsupport::programPath(program_.name), {program_.argument}, dir());
    }

    // The list file as it was, no partial output left, and every earlier
    // output unchanged or replaced by a whole new one.
    void checkSafe(const std::string& blocked = "") const {
        EXPECT_EQ(testsupport::readFile(path(program_.listName)), list_) << "the list file changed";
        for (const std::string& name : testsupport::listDir(dir()))
            EXPECT_EQ(name.find(".partial-"), std::string::npos) << "left behind: " << name;
        for (const Output& o : program_.outputs) {
            if (o.name == blocked) continue;
            std::string now = testsupport::readFile(path(o.name));
            if (now == earlier(o.name)) continue;
            EXPECT_TRUE(now == whole(o.name)) << o.name << " is not whole";
        }
    }

    void checkBlockedStays(const std::string& name, bool fullDisk) const {
        if (fullDisk) {
            EXPECT_TRUE(fs::is_symlink(path(name))) << name << " was replaced";
            EXPECT_EQ(fs::read_symlink(path(name)), "/dev/full");
        } else {
            EXPECT_TRUE(fs::is_directory(path(name))) << name << " was replaced";
        }
    }

    // Whether each output still holds its earlier version.
    bool untouched(const Output& o) const { return testsupport::readFile(path(o.name)) == earlier(o.name); }

private:
    // The output as a run without faults writes it, from a site of its own
    // laid out alike (made once for each program and form of the list).
    const std::string& whole(const std::string& output) const {
        static std::map<std::string, std::map<std::string, std::string>> runs;
        const std::string key = program_.name + std::string(bom_ ? " bom" : "");
        auto [run, made] = runs.try_emplace(key);
        if (made) {
            const Site reference(program_, bom_);
            const testsupport::Result r = reference.run();
            EXPECT_EQ(r.status, 0) << "the run without faults failed:\n" << r.out << r.err;
            for (const Output& o : program_.outputs) run->second[o.name] = testsupport::readFile(reference.path(o.name));
        }
        return run->second[output];
    }

    const Program& program_;
    bool bom_;
    TempDir temp_;
    std::string list_;
};

std::string diagnostics(const testsupport::Result& r) { return "stdout:\n" + r.out + "\nstderr:\n" + r.err; }

class Faults : public ::testing::TestWithParam<Program> {};

// Runs the program with a limit on the size of the files it writes (every
// write beyond limit bytes fails with EFBIG, as on a full disk); its
// standard output and error go through pipes, which the limit does not
// touch.
testsupport::Result runWithFileSizeLimit(const Program& p, const std::string& cwd, rlim_t limit) {
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) throw std::runtime_error("pipe failed");
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        const rlimit size{limit, limit};
        signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit fails instead of ending the program
        if (setrlimit(RLIMIT_FSIZE, &size) != 0 || dup2(outPipe[1], 1) < 0 || dup2(errPipe[1], 2) < 0 ||
            chdir(cwd.c_str()) != 0)
            _exit(126);
        close(outPipe[0]);
        close(errPipe[0]);
        const std::string program = testsupport::programPath(p.name);
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(p.argument.c_str()), nullptr};
        execv(program.c_str(), argv);
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    auto drain = [](int fd) {
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
        close(fd);
        return text;
    };
    testsupport::Result r;
    r.out = drain(outPipe[0]);  // the lines of a run fit in a pipe's buffer
    r.err = drain(errPipe[0]);
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0) {
    }
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return r;
}

// The scratch list cannot be written whole (the disk is full): the run ends
// before any output is touched, and no scratch list is left.  (A file or
// folder already at the scratch list's name is not a failure: the run takes
// a free name, as the shared behaviour tests show.)
TEST_P(Faults, ScratchListNotWritable) {
    const Program& p = GetParam();
    Site site(p, true);
    const std::vector<std::string> before = testsupport::listDir(site.dir());
    testsupport::Result r = runWithFileSizeLimit(p, site.dir(), 16);
    EXPECT_EQ(r.status, 1) << diagnostics(r);
    EXPECT_NE(r.out.find("Scratch File Creation Error: -2\n"), std::string::npos) << diagnostics(r);
    // The message names the reason (it once named a stale one).
    EXPECT_NE(r.err.find(std::string(p.name) + ": error: cannot write " + p.scratchList + ": File too large"),
              std::string::npos)
        << diagnostics(r);
    for (const Output& o : p.outputs) EXPECT_TRUE(site.untouched(o)) << o.name;
    EXPECT_EQ(testsupport::listDir(site.dir()), before);
    site.checkSafe();
}

// The output scratch file cannot be written whole (the disk is full): no
// converted output is touched.
TEST_P(Faults, OutputScratchNotWritable) {
    const Program& p = GetParam();
    Site site(p, false);
    testsupport::Result r = runWithFileSizeLimit(p, site.dir(), 16);
    EXPECT_EQ(r.status, 1) << diagnostics(r);
    EXPECT_NE(r.err.find(std::string(p.name) + ": error: cannot write " + p.outputScratch + ": File too large"),
              std::string::npos)
        << diagnostics(r);
    for (const Output& o : p.outputs)
        if (o.converted) {
            EXPECT_TRUE(site.untouched(o)) << o.name;
        }
    EXPECT_FALSE(fs::exists(site.path(p.outputScratch))) << "a scratch file cut short is left";
    site.checkSafe();
}

// One output cannot be created (a folder stands at its name) or written
// (a symlink to /dev/full): its error line, status 1, the other outputs
// written whole.
TEST_P(Faults, OutputNotWritable) {
    const Program& p = GetParam();
    for (const Output& o : p.outputs) {
        for (bool fullDisk : {false, true}) {
            SCOPED_TRACE(o.name + (fullDisk ? ": disk full" : ": folder in the way"));
            Site site(p, true);
            site.block(o.name, fullDisk);
            testsupport::Result r = site.run();
            EXPECT_EQ(r.status, 1) << diagnostics(r);
            if (o.errorLine) {
                EXPECT_NE(r.out.find(o.errorLine), std::string::npos) << diagnostics(r);
            }
            EXPECT_NE(r.err.find(std::string(p.name) + ": error: "), std::string::npos) << diagnostics(r);
            site.checkBlockedStays(o.name, fullDisk);
            site.checkSafe(o.name);
            for (const Output& other : p.outputs)
                if (other.name != o.name) {
                    EXPECT_FALSE(site.untouched(other)) << other.name << " was not written";
                }
        }
    }
}

// Runs a program as an unprivileged user when the test runs as root, so
// that a folder without write permission stops it as it stops any user.
testsupport::Result runUnprivileged(const std::string& program, const std::string& argument, const std::string& cwd,
                                    const std::string& captureDir) {
    const std::string outPath = captureDir + "/stdout", errPath = captureDir + "/stderr";
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        int in = open("/dev/null", O_RDONLY);
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
        if (getuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(125);
        if (chdir(cwd.c_str()) != 0) _exit(124);
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};
        execv(program.c_str(), argv);
        _exit(127);
    }
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0) {
    }
    testsupport::Result r;
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    r.out = testsupport::readFile(outPath);
    r.err = testsupport::readFile(errPath);
    return r;
}

// The list folder cannot be written: with a UTF-8 list the scratch list
// cannot be created; with an ANSI list the run gets to the outputs, and
// none of them can be written.
TEST_P(Faults, FolderNotWritable) {
    const Program& p = GetParam();
    for (bool bom : {true, false}) {
        SCOPED_TRACE(bom ? "UTF-8 list" : "ANSI list");
        Site site(p, bom);
        // The program, its folder and the site must be reachable for the
        // unprivileged user: a copy of the program in the test's folder.
        const std::string copy = site.temp() / p.name;
        fs::copy_file(testsupport::programPath(p.name), copy);
        const std::string capture = site.temp() / "capture";
        fs::create_directory(capture);
        fs::permissions(site.temp().path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                fs::perms::others_read | fs::perms::others_exec);
        fs::permissions(capture, fs::perms::all);
        for (const auto& entry : fs::recursive_directory_iterator(site.dir()))
            fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                              fs::perms::others_read | fs::perms::others_exec);
        const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
        for (const std::string& scene : p.panorama) fs::permissions(site.path(scene), readOnly);
        fs::permissions(site.dir(), readOnly);

        testsupport::Result r = runUnprivileged(copy, p.argument, site.dir(), capture);
        fs::permissions(site.dir(), fs::perms::owner_all, fs::perm_options::add);
        ASSERT_LT(r.status, 124) << "could not start the program unprivileged: " << r.status;
        EXPECT_EQ(r.status, 1) << diagnostics(r);
        EXPECT_NE(r.err.find(std::string(p.name) + ": error: "), std::string::npos) << diagnostics(r);
        if (bom) {
            EXPECT_NE(r.out.find("Scratch File Creation Error: -2\n"), std::string::npos) << diagnostics(r);
        }
        for (const Output& o : p.outputs) EXPECT_TRUE(site.untouched(o)) << o.name;
        site.checkSafe();
    }
}

// The list file vanishes between its normalisation and its reading.  The
// list is a FIFO: the normalisation reads the first bytes of an ANSI list
// from it, and the FIFO is removed before that text ends, so the program
// finds no list when it opens it again to read it.
TEST_P(Faults, ListVanishesAfterNormalisation) {
    const Program& p = GetParam();
    Site site(p, false);
    const std::string list = site.path(p.listName);
    fs::remove(list);
    ASSERT_EQ(mkfifo(list.c_str(), 0644), 0) << std::strerror(errno);
    const std::string capture = site.temp() / "capture";
    fs::create_directory(capture);

    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int out = open((capture + "/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open((capture + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(site.dir().c_str()) != 0) _exit(126);
        const std::string program = testsupport::programPath(p.name);
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(p.argument.c_str()), nullptr};
        execv(program.c_str(), argv);
        _exit(127);
    }
    // A writer can open the FIFO only while the program has it open for
    // reading: the normalisation, which gets the start of an ANSI list.
    auto openWriter = [&] {
        for (int tries = 0; tries < 2000; ++tries) {
            int fd = open(list.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) return fd;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    };
    signal(SIGPIPE, SIG_IGN);
    int fd = openWriter();
    ASSERT_GE(fd, 0) << "the program never opened its list file";
    const char start[] = "#PROJECT\n";
    ASSERT_EQ(write(fd, start, sizeof start - 1), static_cast<ssize_t>(sizeof start - 1));
    // The FIFO is removed while the normalisation still reads it (the
    // writer stays open until then), so that the reading that follows finds
    // no list; only then does the normalisation see the end of its text.
    ASSERT_EQ(fs::remove(list), true);
    close(fd);

    int wstatus = 0;
    bool ended = false;
    for (int tries = 0; tries < 2000 && !ended; ++tries) {
        if (waitpid(pid, &wstatus, WNOHANG) == pid) ended = true;
        else std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &wstatus, 0);
        FAIL() << "the program hung on a vanished list file";
    }
    testsupport::Result r;
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    r.out = testsupport::readFile(capture + "/stdout");
    r.err = testsupport::readFile(capture + "/stderr");
    EXPECT_EQ(r.status, 1) << diagnostics(r);
    EXPECT_NE(r.err.find(std::string(p.name) + ": error: cannot read " + p.listName), std::string::npos)
        << diagnostics(r);
    for (const Output& o : p.outputs) EXPECT_TRUE(site.untouched(o)) << o.name;
    for (const std::string& name : testsupport::listDir(site.dir()))
        EXPECT_EQ(name.find(".partial-"), std::string::npos) << "left behind: " << name;
    EXPECT_FALSE(fs::exists(site.path(p.scratchList)));
}

// Runs the program with standard output on /dev/full or on a pipe whose
// reader has gone; standard error is captured.
testsupport::Result runWithBrokenStdout(const Program& p, const std::vector<std::string>& args,
                                        const std::string& cwd, bool closedPipe) {
    const std::string errPath = cwd + "/../stderr";
    int pipeEnds[2] = {-1, -1};
    if (closedPipe) {
        if (pipe(pipeEnds) != 0) return {};
        // No reader from the start: closed before the program can write.
        close(pipeEnds[0]);
    }
    pid_t pid = fork();
    if (pid == 0) {
        int out = closedPipe ? pipeEnds[1] : open("/dev/full", O_WRONLY);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(cwd.c_str()) != 0) _exit(126);
        signal(SIGPIPE, SIG_DFL);  // as a shell starts it
        const std::string program = testsupport::programPath(p.name);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    if (closedPipe) close(pipeEnds[1]);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    testsupport::Result r;
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    r.err = testsupport::readFile(errPath);
    return r;
}

// Standard output that cannot be written (a full disk, a reader that went
// away) fails the run with a message, for a whole run and for --help alike;
// the outputs themselves are still written.
TEST_P(Faults, StandardOutputNotWritable) {
    const Program& p = GetParam();
    for (bool closedPipe : {false, true}) {
        for (bool help : {false, true}) {
            SCOPED_TRACE(std::string(closedPipe ? "closed pipe" : "disk full") + (help ? ", --help" : ""));
            Site site(p, true);
            testsupport::Result r =
                runWithBrokenStdout(p, {help ? std::string("--help") : p.argument}, site.dir(), closedPipe);
            EXPECT_EQ(r.status, 1) << r.err;
            EXPECT_NE(r.err.find(std::string(p.name) + ": error: cannot write standard output"), std::string::npos)
                << r.err;
            if (!help) {
                for (const Output& o : p.outputs) EXPECT_FALSE(site.untouched(o)) << o.name;
                site.checkSafe();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, Faults, ::testing::ValuesIn(testsupport::programCases()),
                         [](const ::testing::TestParamInfo<Program>& param) { return std::string(param.param.name); });

}  // namespace
