// The language of the messages: warnings, errors, notes and --help come in
// Korean for a Korean user and in English for everyone else.  Standard
// output lines never change with the language.
//
// The English text in the code is the key; po/ko.po holds the Korean for
// each, and the build turns it into a table compiled into the programs, so
// no catalog file is installed or looked for at run time.
#pragma once

#include <cstddef>
#include <string>

// Marks a text for extraction into the catalog without translating it
// where it stands (a table of texts, a field of ProgramInfo); it is
// translated where it is printed.
#define N_(text) text

namespace frontend {

enum class Language { english, korean };

// The variables that choose the language, as the environment holds them
// (nullptr for one that is not set).
struct LanguageVariables {
    const char* language = nullptr;    // LANGUAGE: a list such as "ko:en"
    const char* lcAll = nullptr;       // LC_ALL
    const char* lcMessages = nullptr;  // LC_MESSAGES
    const char* lang = nullptr;        // LANG
};

// The language for the given variables.
//
// POSIX, as gettext chooses: the locale of messages is the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty.  When there is none, or it
// is C or POSIX (with or without ".codeset"), the messages are English and
// LANGUAGE is not looked at.  Otherwise the first entry of LANGUAGE that
// names Korean or English decides (entries for languages without a catalog
// are passed over); without one the locale itself decides.  A locale or
// entry whose language part is "ko" ("ko", "ko_KR", "ko_KR.UTF-8") is Korean.
//
// Windows: the first Korean or English entry of LANGUAGE, else the display
// language of the user (displayKorean).  LC_ALL and LANG are not looked at
// there: shells such as Git Bash set them for their own tools whatever the
// display language is.
Language chooseLanguage(const LanguageVariables& variables, bool windows, bool displayKorean);

// The language of this process, chosen from its environment at the first
// call.  setMessageLanguage() overrides it (the tests use it).
Language messageLanguage();
void setMessageLanguage(Language language);

// The text to print for an English message: its Korean translation when
// the language is Korean and the catalog has one, else the text itself.
// The result lives as long as the program.
// (The compiler checks a format given through it against its arguments.)
const char* translate(const char* english)
#if defined(__GNUC__)
    __attribute__((format_arg(1)))
#endif
    ;
// The same in the given language.
const char* translate(const char* english, Language language)
#if defined(__GNUC__)
    __attribute__((format_arg(1)))
#endif
    ;

// The system's reason for a failed file operation (an errno value): the C
// library's own text in English, the Korean for the common ones in Korean.
const char* systemReason(int err);

// A failure as the text conversion library describes it ("cannot write
// Tour.htm: No space left on device": what failed, the path, and the
// system's reason when there is one) in the user's language.  A text the
// library does not make is returned as it is.
std::string translateFailure(const std::string& description);

// One entry of the compiled catalog: the English text and its Korean.
struct CatalogEntry {
    const char* english;
    const char* korean;
};
struct Catalog {
    const CatalogEntry* entries;  // sorted by english, as strcmp orders them
    std::size_t size;
};
// The compiled catalog (generated from po/ko.po).
Catalog koreanCatalog();

}  // namespace frontend
