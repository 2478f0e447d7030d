// Choosing the language of the messages and looking texts up in the
// compiled catalog.
#include "frontend/messages.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "frontend/frontend.h"
#include "platform/platform.h"
#include "textconv/ansi.h"

namespace frontend {

namespace {

bool isSet(const char* value) { return value != nullptr && *value != '\0'; }

// The language part of a locale name or a LANGUAGE entry: "ko" of
// "ko_KR.UTF-8@euro".
std::string_view languagePart(std::string_view name) {
    return name.substr(0, name.find_first_of("_.@"));
}

bool namesLanguage(std::string_view name, std::string_view code) {
    const std::string_view part = languagePart(name);
    if (part.size() != code.size()) return false;
    for (std::size_t i = 0; i < part.size(); ++i)
        if (textconv::lowerAscii(part[i]) != code[i]) return false;  // "KO" as "ko"
    return true;
}

// The first entry of a LANGUAGE list that names a language the programs
// speak; false when there is none.
bool languageFromList(const char* list, Language& language) {
    if (!isSet(list)) return false;
    std::string_view rest(list);
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view entry = rest.substr(0, colon);
        if (namesLanguage(entry, "ko")) {
            language = Language::korean;
            return true;
        }
        if (namesLanguage(entry, "en") || entry == "C" || entry == "POSIX") {
            language = Language::english;
            return true;
        }
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return false;
}

bool isCLocale(std::string_view locale) {
    return locale == "POSIX" || languagePart(locale) == "C";
}

}  // namespace

Language chooseLanguage(const LanguageVariables& variables, bool windows, bool displayKorean) {
    Language language = Language::english;
    if (windows) {
        if (languageFromList(variables.language, language)) return language;
        return displayKorean ? Language::korean : Language::english;
    }
    const char* locale = nullptr;
    for (const char* value : {variables.lcAll, variables.lcMessages, variables.lang}) {
        if (isSet(value)) {
            locale = value;
            break;
        }
    }
    if (locale == nullptr || isCLocale(locale)) return Language::english;
    if (languageFromList(variables.language, language)) return language;
    return namesLanguage(locale, "ko") ? Language::korean : Language::english;
}

namespace {

// -1 until chosen, else the Language.
std::atomic<int> chosenLanguage{-1};

}  // namespace

Language messageLanguage() {
    int chosen = chosenLanguage.load();
    if (chosen < 0) {
        const LanguageVariables variables{std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                                          std::getenv("LC_MESSAGES"), std::getenv("LANG")};
        chosen = static_cast<int>(chooseLanguage(variables, platform::windows, platform::displayLanguageKorean()));
        chosenLanguage.store(chosen);
    }
    return static_cast<Language>(chosen);
}

void setMessageLanguage(Language language) { chosenLanguage.store(static_cast<int>(language)); }

const char* translate(const char* english, Language language) {
    if (language != Language::korean || english == nullptr || *english == '\0') return english;
    const Catalog catalog = koreanCatalog();
    const CatalogEntry* end = catalog.entries + catalog.size;
    const CatalogEntry* found = std::lower_bound(catalog.entries, end, english,
        [](const CatalogEntry& entry, const char* key) { return std::strcmp(entry.english, key) < 0; });
    if (found == end || std::strcmp(found->english, english) != 0) return english;
    return found->korean;
}

const char* translate(const char* english) { return translate(english, messageLanguage()); }

namespace {

// The reasons a file operation fails on an editor's machine.  The English
// text is only the key of the Korean one: in English the C library's own
// text is printed, which differs a little between systems.
struct SystemReason {
    int err;
    const char* english;
};
constexpr SystemReason systemReasons[] = {
    {ENOENT, N_("No such file or directory")},
    {EACCES, N_("Permission denied")},
    {EPERM, N_("Operation not permitted")},
    {EEXIST, N_("File exists")},
    {EISDIR, N_("Is a directory")},
    {ENOTDIR, N_("Not a directory")},
    {ENOSPC, N_("No space left on device")},
    {EROFS, N_("Read-only file system")},
    {EBUSY, N_("Device or resource busy")},
    {ENAMETOOLONG, N_("File name too long")},
    {EMFILE, N_("Too many open files")},
    {EINVAL, N_("Invalid argument")},
    {EIO, N_("Input/output error")},
    {EFBIG, N_("File too large")},
#ifdef ELOOP
    {ELOOP, N_("Too many levels of symbolic links")},
#endif
#ifdef EDQUOT
    {EDQUOT, N_("Disk quota exceeded")},
#endif
};

// The Korean of a reason as the C library words it, or the reason itself.
std::string reasonInKorean(const std::string& reason) {
    for (const SystemReason& r : systemReasons)
        if (reason == std::strerror(r.err)) return translate(r.english, Language::korean);
    return reason;
}

// Whether a text is one of the C library's reasons, so that a path ending
// in ": something" is not taken for a path and a reason.
bool isSystemReason(const std::string& text) {
    for (int err = 1; err < 256; ++err)
        if (text == std::strerror(err)) return true;
    return false;
}

}  // namespace

const char* systemReason(int err) {
    if (messageLanguage() == Language::korean)
        for (const SystemReason& r : systemReasons)
            if (r.err == err) return translate(r.english, Language::korean);
    return std::strerror(err);
}

namespace {

// What the library (or the list file's reader) says failed, as it begins its description, and the
// message for it with the path and the system's reason, or the path alone.
struct FailureText {
    std::string_view verb;
    const char* withReason;
    const char* pathOnly;
};
constexpr FailureText failureTexts[] = {
    {"cannot open the list file ", N_("cannot open the list file %s: %s"), N_("cannot open the list file %s")},
    {"cannot create the scratch list ", N_("cannot create the scratch list %s: %s"),
     N_("cannot create the scratch list %s")},
    {"cannot read ", N_("cannot read %s: %s"), N_("cannot read %s")},
    {"cannot create ", N_("cannot create %s: %s"), N_("cannot create %s")},
    {"cannot write ", N_("cannot write %s: %s"), N_("cannot write %s")},
    {"cannot replace ", N_("cannot replace %s: %s"), N_("cannot replace %s")},
    {"cannot format text for ", N_("cannot format text for %s: %s"), N_("cannot format text for %s")},
};

}  // namespace

std::string translateFailure(const std::string& description) {
    if (messageLanguage() == Language::english) return description;
    for (const FailureText& f : failureTexts) {
        if (!description.starts_with(f.verb)) continue;
        const std::string rest = description.substr(f.verb.size());
        // The library ends a description with ": " and the C library's
        // reason when it has one; a path may hold ": " too.
        const std::size_t colon = rest.rfind(": ");
        if (colon == std::string::npos || !isSystemReason(rest.substr(colon + 2)))
            return printed(translate(f.pathOnly), rest.c_str());
        return printed(translate(f.withReason), rest.substr(0, colon).c_str(),
                       reasonInKorean(rest.substr(colon + 2)).c_str());
    }
    return description;
}

}  // namespace frontend
