// Paths as editors give them: '\' or '/' between directories, an extension
// dot only inside the last component.
#include "frontend/frontend.h"
#include "platform/platform.h"

namespace frontend {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

namespace {

// On Windows a letter and a colon that begin a path name a drive: "C:Tour"
// is Tour in the current folder of drive C, and "C:\Tour" lies in its root.
// Elsewhere "C:" is part of a name like any other.
bool hasDrive(std::string_view path) {
    return platform::windows && path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

}  // namespace

std::size_t lastSeparator(std::string_view path) {
    for (std::size_t i = path.size(); i-- > 0;)
        if (isSeparator(path[i])) return i;
    return hasDrive(path) ? 1 : std::string_view::npos;  // the drive's colon ends the folder part
}

std::string_view directoryPart(std::string_view path) {
    std::size_t sep = lastSeparator(path);
    if (sep == std::string_view::npos) return {};
    if (sep == 0) return path.substr(0, 1);  // "/x.lst" lies in the root
    if (hasDrive(path) && sep <= 2) return path.substr(0, sep + 1);  // "C:" and the root "C:\"
    return path.substr(0, sep);
}

std::string_view lastComponent(std::string_view path) {
    std::size_t sep = lastSeparator(path);
    return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

namespace {

std::size_t extensionDot(std::string_view path, bool first) {
    std::string_view component = lastComponent(path);
    if (component.find_first_not_of('.') == std::string_view::npos) return std::string_view::npos;  // "." and ".."
    std::size_t start = path.size() - component.size();
    std::size_t dot = first ? path.find('.', start + 1) : path.rfind('.');
    if (dot == std::string_view::npos || dot <= start) return std::string_view::npos;
    return dot;
}

}  // namespace

std::size_t firstExtensionDot(std::string_view path) { return extensionDot(path, true); }
std::size_t lastExtensionDot(std::string_view path) { return extensionDot(path, false); }

std::string joinPath(std::string_view dir, std::string_view name) {
    std::string path(dir);
    if (!path.empty() && !isSeparator(path.back()) && !(path.size() == 2 && hasDrive(path))) path += separator;
    path += name;
    return path;
}

bool sameFile(const std::string& a, const std::string& b) { return platform::sameFile(a, b); }

namespace {

// Refuses a path that cannot be an ordinary file here (on Windows a device
// name, or a name ending in a dot or a blank).  Every path a run touches is
// made from the list's name, so the list file is what to rename.
bool refuseReservedName(Run& run, const std::string& listPath, const std::string& path) {
    std::string_view device;
    const platform::ReservedName reserved = platform::reservedName(path, &device);
    if (reserved == platform::ReservedName::none) return false;
    // Which of the run's names it is decides the sentence: the list file, the
    // argument, or a file the run writes or deletes.
    const bool isList = path == listPath;
    const bool isWritten = !isList && path != run.argument();
    const char* p = path.c_str();
    if (reserved == platform::ReservedName::device) {
        const std::string name(device);
        const char* n = name.c_str();
        const char* list = listPath.c_str();
        if (isList)
            run.refuse("the list file %s would be the device %s, not a file; nothing was done: rename the list file "
                       "%s so that its name before the first dot is not %s",
                       p, n, list, n);
        else if (isWritten)
            run.refuse("%s, which this run writes or deletes, would be the device %s, not a file; nothing was done: "
                       "rename the list file %s so that its name before the first dot is not %s",
                       p, n, list, n);
        else
            run.refuse("%s would be the device %s, not a file; nothing was done: rename the list file %s so that its "
                       "name before the first dot is not %s",
                       p, n, list, n);
    } else if (isList) {
        run.refuse("the list file %s ends in a dot or a blank, which Windows drops from a file name, so it would be "
                   "another file; nothing was done: give the list file's name without them",
                   p);
    } else if (isWritten) {
        run.refuse("%s, which this run writes or deletes, ends in a dot or a blank, which Windows drops from a file "
                   "name, so it would be another file; nothing was done: give the list file's name without them",
                   p);
    } else {
        run.refuse("%s ends in a dot or a blank, which Windows drops from a file name, so it would be another "
                   "file; nothing was done: give the list file's name without them",
                   p);
    }
    return true;
}

}  // namespace

bool refuseListClash(Run& run, const std::string& listPath, const std::vector<std::string>& writtenPaths) {
    // Names that are no ordinary file come first: even asking a device
    // whether it is a file can wait on it.
    if (refuseReservedName(run, listPath, listPath) ||
        (run.argument() != listPath && refuseReservedName(run, listPath, run.argument())))
        return true;
    for (const auto& path : writtenPaths)
        if (refuseReservedName(run, listPath, path)) return true;
    // Vistacraft and Netloom read NAME.lst whatever extension the argument
    // has, so the file the user named may be another one than the list: it
    // must not be overwritten or deleted either when it is one of the run's
    // own files (`vistacraft tour.tmp` would otherwise destroy tour.tmp).
    const std::string& named = run.argument();
    const bool namedOther = named != listPath && platform::fileType(named) == platform::FileType::regular;
    for (const auto& path : writtenPaths) {
        if (namedOther && sameFile(named, path)) {
            run.refuse("%s is the file %s that this run writes or deletes; nothing was done: give the list file %s",
                       named.c_str(), path.c_str(), listPath.c_str());
            return true;
        }
        if (!sameFile(listPath, path)) continue;
        std::size_t dot = lastExtensionDot(listPath);
        std::string_view extension = dot == std::string::npos ? std::string_view() : std::string_view(listPath).substr(dot);
        if (extension.size() != 4 || (extension[1] | 0x20) != 'l' || (extension[2] | 0x20) != 's' ||
            (extension[3] | 0x20) != 't')
            run.refuse("the list file %s is the file %s that this run writes or deletes; nothing was done: rename "
                       "the list file to %s.lst",
                       listPath.c_str(), path.c_str(), stemNames(listPath).stem.c_str());
        else
            run.refuse("the list file %s is the file %s that this run writes or deletes; nothing was done",
                       listPath.c_str(), path.c_str());
        return true;
    }
    return false;
}

StemNames stemNames(const std::string& argument) {
    std::size_t dot = firstExtensionDot(argument);
    if (dot == std::string::npos) return {argument, argument + ".lst"};
    return {argument.substr(0, dot), argument};
}

bool removeFile(const std::string& path) { return platform::removeFile(path) == 0; }

}  // namespace frontend
