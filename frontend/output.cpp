// Writing outputs: directly (pages, loader) or through the output scratch
// file and the library's conversion to UTF-8.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "frontend/frontend.h"
#include "frontend/messages.h"
#include "textconv/textconv.h"

namespace frontend {

bool writeDirect(Run& run, const std::string& path, const std::function<void(textconv::TextWriter&)>& write) {
    textconv::TextWriter out;
    if (!out.open(path, textconv::TextWriter::Mode::replace)) {
        run.error("%s", translateFailure(out.error()).c_str());
        return false;
    }
    write(out);
    if (!out.close()) {
        run.error("%s", translateFailure(out.error()).c_str());
        return false;
    }
    return true;
}

namespace {
// Free names tried after the one asked for; more would only hide a folder
// gone wrong.
constexpr int freeNameTries = 999;
}  // namespace

int createFreeFile(std::string& path) {
    const std::size_t dot = lastExtensionDot(path);
    const std::string stem = path.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : path.substr(dot);
    int firstError = 0;
    for (int n = 0; n <= freeNameTries; ++n) {
        std::string name = n == 0 ? path : stem + "-" + std::to_string(n) + extension;
        errno = 0;
        if (std::FILE* file = platform::createNewFile(name)) {
            const bool closed = std::fclose(file) == 0;
            if (!closed) {
                const int err = errno ? errno : EIO;
                platform::removeFile(name);
                return err;
            }
            path = std::move(name);
            return 0;
        }
        const int err = errno ? errno : EIO;
        // Anything at the name (a folder may give another error than
        // EEXIST) leaves it to its owner; any other failure (no permission,
        // no such folder) would fail at every name.
        if (err != EEXIST && platform::fileType(name) == platform::FileType::missing) return err;
        if (firstError == 0) firstError = err;
    }
    return firstError;
}

void noteScratchTaken(Run& run, const std::string& asked, const std::string& used) {
    run.note("%s is there already and is left as it is; this run's scratch file is %s", asked.c_str(), used.c_str());
}

ScratchOutput::ScratchOutput(Run& run, std::string scratchPath) : run_(run), scratchPath_(std::move(scratchPath)) {
    path_ = scratchPath_;
}

ScratchOutput::~ScratchOutput() = default;

bool ScratchOutput::write(const std::function<bool(textconv::TextWriter&)>& write) {
    if (!created_) {
        path_ = scratchPath_;
        if (int err = createFreeFile(path_); err != 0) {
            path_ = scratchPath_;
            run_.error("cannot create %s: %s", scratchPath_.c_str(), systemReason(err));
            return false;
        }
        created_ = true;
        if (path_ != scratchPath_) noteScratchTaken(run_, scratchPath_, path_);
    }
    textconv::TextWriter out;
    if (!out.open(path_, textconv::TextWriter::Mode::direct)) {
        run_.error("%s", translateFailure(out.error()).c_str());
        return false;
    }
    bool complete = write(out);
    if (!out.close()) {
        run_.error("%s", translateFailure(out.error()).c_str());
        remove();  // this run's own scratch file, cut short: of no use to anyone
        return false;
    }
    return complete;
}

bool ScratchOutput::convertTo(const std::string& outputPath) {
    std::string failure;
    int result = textconv::convertOutputFile(path_.c_str(), outputPath.c_str(), &failure);
    std::fflush(stdout);
    if (result == 0) return true;
    if (!failure.empty()) run_.error("%s", translateFailure(failure).c_str());
    run_.markFailed();
    return false;
}

void ScratchOutput::remove() {
    if (created_) removeFile(path_);
    created_ = false;
}

}  // namespace frontend
