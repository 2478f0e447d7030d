// Choosing the language of the messages and looking texts up in the
// compiled catalog.
#include "frontend/messages.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/platform.h"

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
        if ((part[i] | 0x20) != code[i]) return false;  // "KO" as "ko"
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

}  // namespace frontend
