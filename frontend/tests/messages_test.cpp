// The language of the messages: how it is chosen, the compiled catalog,
// and the programs' standard error and --help in Korean and in English
// with the same standard output.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "frontend/messages.h"
#include "platform/platform.h"
#include "testsupport/programs.h"
#include "testsupport/support.h"

namespace {

using frontend::Language;

TEST(Messages, LanguageChosenFromTheVariables) {
    struct Case {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        bool windows;
        bool displayKorean;
        Language expected;
    } cases[] = {
        // The locale: the first of LC_ALL, LC_MESSAGES, LANG set and not empty.
        {nullptr, nullptr, nullptr, "ko_KR.UTF-8", false, false, Language::korean},
        {nullptr, nullptr, nullptr, "ko", false, false, Language::korean},
        {nullptr, nullptr, nullptr, "ko_KR.eucKR@dict", false, false, Language::korean},
        {nullptr, nullptr, nullptr, "kok_IN", false, false, Language::english},  // Konkani, not Korean
        {nullptr, nullptr, nullptr, "en_US.UTF-8", false, false, Language::english},
        {nullptr, "C", nullptr, "ko_KR.UTF-8", false, false, Language::english},
        {nullptr, "", "ko_KR.UTF-8", "en_US.UTF-8", false, false, Language::korean},
        {nullptr, nullptr, "", "ko_KR.UTF-8", false, false, Language::korean},
        {nullptr, "en_GB.UTF-8", "ko_KR.UTF-8", nullptr, false, false, Language::english},
        // LANGUAGE counts only when the locale is not C: its first entry of
        // a language the programs speak decides.
        {"ko", nullptr, nullptr, nullptr, false, false, Language::english},
        {"ko", nullptr, nullptr, "C.UTF-8", false, false, Language::english},
        {"ko", nullptr, nullptr, "POSIX", false, false, Language::english},
        {"ko", nullptr, nullptr, "en_US.UTF-8", false, false, Language::korean},
        {"de:ko_KR:en", nullptr, nullptr, "en_US.UTF-8", false, false, Language::korean},
        {"fr:en:ko", nullptr, nullptr, "ko_KR.UTF-8", false, false, Language::english},
        {"fr:de", nullptr, nullptr, "ko_KR.UTF-8", false, false, Language::korean},
        {"", nullptr, nullptr, "ko_KR.UTF-8", false, false, Language::korean},
        {nullptr, nullptr, nullptr, nullptr, false, true, Language::english},
        // Windows: LANGUAGE, else the display language; LANG is not asked.
        {nullptr, nullptr, nullptr, nullptr, true, true, Language::korean},
        {nullptr, nullptr, nullptr, "en_US.UTF-8", true, true, Language::korean},
        {nullptr, "C", nullptr, "C", true, true, Language::korean},
        {nullptr, nullptr, nullptr, "ko_KR.UTF-8", true, false, Language::english},
        {"ko", nullptr, nullptr, nullptr, true, false, Language::korean},
        {"en", nullptr, nullptr, nullptr, true, true, Language::english},
        {"fr", nullptr, nullptr, nullptr, true, true, Language::korean},
    };
    for (const Case& c : cases) {
        const frontend::LanguageVariables variables{c.language, c.lcAll, c.lcMessages, c.lang};
        EXPECT_EQ(frontend::chooseLanguage(variables, c.windows, c.displayKorean), c.expected)
            << "LANGUAGE=" << (c.language ? c.language : "(unset)") << " LC_ALL=" << (c.lcAll ? c.lcAll : "(unset)")
            << " LC_MESSAGES=" << (c.lcMessages ? c.lcMessages : "(unset)") << " LANG=" << (c.lang ? c.lang : "(unset)")
            << (c.windows ? " on Windows" : "") << (c.displayKorean ? ", Korean display" : "");
    }
}

TEST(Messages, CatalogLookup) {
    // Binary search needs the generated table in strcmp order, each text once.
    const frontend::Catalog catalog = frontend::koreanCatalog();
    ASSERT_GT(catalog.size, 0u);
    for (std::size_t i = 1; i < catalog.size; ++i)
        EXPECT_LT(std::strcmp(catalog.entries[i - 1].english, catalog.entries[i].english), 0)
            << catalog.entries[i].english;
    // Every entry is found, first and last included.
    for (std::size_t i = 0; i < catalog.size; ++i)
        EXPECT_STREQ(frontend::translate(catalog.entries[i].english, Language::korean), catalog.entries[i].korean);

    const char* unknown = "a text the catalog does not hold";
    EXPECT_EQ(frontend::translate(unknown, Language::korean), unknown);
    EXPECT_EQ(frontend::translate("", Language::korean), std::string());
    EXPECT_STREQ(frontend::translate("no list file given", Language::korean), "목록 파일이 지정되지 않았습니다");
    const char* english = "no list file given";
    EXPECT_EQ(frontend::translate(english, Language::english), english);
}

TEST(Messages, LibraryFailuresTranslated) {
    // The library words the system's reason as the C library does.
    const std::string noSpace = std::strerror(ENOSPC), directory = std::strerror(EISDIR),
                      crossDevice = std::strerror(EXDEV);
    const struct {
        std::string english;
        std::string korean;
    } cases[] = {
        {"cannot write out/Tour.htm: " + noSpace, "out/Tour.htm 파일에 쓸 수 없습니다: 디스크에 남은 공간이 없습니다"},
        {"cannot read Tour.tmp", "Tour.tmp 파일을 읽을 수 없습니다"},
        {"cannot read a: b.tmp: " + directory, "a: b.tmp 파일을 읽을 수 없습니다: 폴더입니다"},
        {"cannot read a: b.tmp", "a: b.tmp 파일을 읽을 수 없습니다"},
        // A reason without Korean stays as the system words it.
        {"cannot read Tour.tmp: " + crossDevice, "Tour.tmp 파일을 읽을 수 없습니다: " + crossDevice},
        {"something else failed", "something else failed"},
    };
    frontend::setMessageLanguage(Language::korean);
    for (const auto& c : cases) EXPECT_EQ(frontend::translateFailure(c.english), c.korean);
    EXPECT_STREQ(frontend::systemReason(ENOENT), "그런 파일이나 폴더가 없습니다");
    frontend::setMessageLanguage(Language::english);
    for (const auto& c : cases) EXPECT_EQ(frontend::translateFailure(c.english), c.english);
    EXPECT_STREQ(frontend::systemReason(ENOENT), std::strerror(ENOENT));
}

// The same run of the front end in Korean and in English.
class RunInLanguage : public ::testing::Test {
protected:
    void TearDown() override { frontend::setMessageLanguage(Language::english); }

    struct Output {
        std::string out, err;
        int status;
    };
    template <typename Body>
    Output inLanguage(Language language, std::vector<std::string> args, Body body) {
        frontend::setMessageLanguage(language);
        std::vector<char*> argv{const_cast<char*>("tester")};
        for (auto& a : args) argv.push_back(a.data());
        const frontend::ProgramInfo info{"tester", "\nUsage: Tester <List> \n", "\nTester 1.0",
                                         "Reads a list and writes a page.\n"};
        frontend::Run run(info, static_cast<int>(argv.size()), argv.data());
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        if (run.begin()) body(run);
        std::fflush(stdout);
        // As UTF-8 text: on Windows the captured bytes are in the code page
        // of a redirected stream.
        std::string err = testsupport::textOfConsoleBytes(::testing::internal::GetCapturedStderr());
        return {testsupport::textOfConsoleBytes(::testing::internal::GetCapturedStdout()), err, run.exitStatus()};
    }
};

TEST_F(RunInLanguage, DiagnosticsAreTranslatedAroundTheirPlaceAndArguments) {
    auto body = [](frontend::Run& run) {
        run.warningAt("목록 Tour.lst", 14, "more than %d project lines: line ignored", 30);
        run.note("%s has no byte-order mark; it is read as UTF-8 (give --encoding=ansi to read it as ANSI)",
                 "Tour.lst");
        run.error("cannot read %s: %s", "hall/pano.xml", "Permission denied");
        run.warning("a message the catalog lacks: %s", "as it is");
    };
    const Output korean = inLanguage(Language::korean, {"Tour.lst"}, body);
    const Output english = inLanguage(Language::english, {"Tour.lst"}, body);
    EXPECT_EQ(korean.err,
              "tester: 경고: 목록 Tour.lst:14: 프로젝트 줄이 30개를 넘습니다: 이 줄을 무시합니다\n"
              "tester: 알림: Tour.lst 파일에 바이트 순서 표시(BOM)가 없어 UTF-8로 읽습니다 "
              "(ANSI로 읽으려면 --encoding=ansi를 주십시오)\n"
              "tester: 오류: hall/pano.xml 파일을 읽을 수 없습니다: Permission denied\n"
              "tester: 경고: a message the catalog lacks: as it is\n");
    EXPECT_EQ(english.err,
              "tester: warning: 목록 Tour.lst:14: more than 30 project lines: line ignored\n"
              "tester: note: Tour.lst has no byte-order mark; it is read as UTF-8 (give --encoding=ansi to read it "
              "as ANSI)\n"
              "tester: error: cannot read hall/pano.xml: Permission denied\n"
              "tester: warning: a message the catalog lacks: as it is\n");
    EXPECT_EQ(korean.out, english.out);
    EXPECT_EQ(korean.status, frontend::exitFailed);
}

TEST_F(RunInLanguage, UsageErrorsAndHelp) {
    auto nothing = [](frontend::Run&) {};
    Output korean = inLanguage(Language::korean, {"--bogus"}, nothing);
    EXPECT_EQ(korean.err,
              "tester: 오류: 알 수 없는 옵션 '--bogus'\nUsage: Tester <List>\n"
              "자세한 설명은 'tester --help'로 보십시오.\n");
    EXPECT_EQ(korean.status, frontend::exitUsage);

    // Without an argument the usage stays on standard output in every language.
    korean = inLanguage(Language::korean, {}, nothing);
    Output english = inLanguage(Language::english, {}, nothing);
    EXPECT_EQ(korean.out, english.out);
    EXPECT_EQ(korean.err, "tester: 오류: 목록 파일이 지정되지 않았습니다\n");

    // --help: the usage line is the program's own; the rest is Korean.
    korean = inLanguage(Language::korean, {"--help"}, nothing);
    EXPECT_EQ(korean.out.rfind("Usage: Tester <List>\n       tester [옵션] [--] <목록 파일>\n\n", 0), 0u) << korean.out;
    for (const char* part : {"\n옵션:\n", "\n종료 상태:\n", "매뉴얼 페이지 tester(1)"})
        EXPECT_NE(korean.out.find(part), std::string::npos) << part << " in\n" << korean.out;
    EXPECT_EQ(korean.out.find("Options:"), std::string::npos);
    EXPECT_EQ(korean.err, "");
    english = inLanguage(Language::english, {"--help"}, nothing);
    EXPECT_NE(english.out.find("\nOptions:\n"), std::string::npos);
}

// ---- the programs, run in either language ----------------------------------

// Sets the variables that choose the language for the programs this test
// starts.  POSIX takes the locale (LANG), as a Korean desktop sets it;
// Windows takes LANGUAGE, since the display language of the test machine
// is not the test's to choose.
void chooseProgramLanguage(Language language) {
    const bool korean = language == Language::korean;
    // putenv keeps the text itself on POSIX, so it must outlive the change.
    static const char* const settings[2][4] = {
        {"LANGUAGE=en", "LC_ALL=", "LC_MESSAGES=", "LANG=C"},
        {"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LANG=ko_KR.UTF-8"},
    };
    static const char* const windowsKorean = "LANGUAGE=ko";
    for (const char* setting : settings[korean ? 1 : 0]) putenv(const_cast<char*>(setting));
    if (testsupport::onWindows && korean) putenv(const_cast<char*>(windowsKorean));
}

class ProgramLanguage : public ::testing::TestWithParam<testsupport::ProgramCase> {
protected:
    void TearDown() override { chooseProgramLanguage(Language::english); }

    // The program run on a fresh copy of its site (with a line too long to
    // be read whole added, when withWarning) in the given language.
    testsupport::Result runIn(Language language, const std::vector<std::string>& args, bool withWarning) {
        chooseProgramLanguage(language);
        return runAsSet(args, withWarning);
    }

    // The same, in the language the environment as it stands chooses.
    testsupport::Result runAsSet(const std::vector<std::string>& args, bool withWarning) {
        const testsupport::ProgramCase& p = GetParam();
        testsupport::TempDir dir;
        const std::string list = testsupport::laySite(p, dir.path(), true);
        if (withWarning) testsupport::writeFile(dir / p.listName, list + std::string(1200, ' ') + "\r\n");
        return testsupport::run(testsupport::programPath(p.name), args, dir.path());
    }
};

TEST_P(ProgramLanguage, WarningInBothLanguagesWithTheSameOutput) {
    const testsupport::ProgramCase& p = GetParam();
    const testsupport::Result korean = runIn(Language::korean, {p.argument}, true);
    const testsupport::Result english = runIn(Language::english, {p.argument}, true);
    EXPECT_EQ(korean.status, english.status);
    EXPECT_EQ(korean.rawOut, english.rawOut);
    const std::string where = std::string(p.name) + ": ";
    EXPECT_NE(english.err.find(where + "warning: " + p.listName + ":"), std::string::npos) << english.err;
    EXPECT_NE(english.err.find(": line longer than 999 bytes: it is read in pieces of 999 bytes, each as a line "
                               "of its own\n"),
              std::string::npos)
        << english.err;
    EXPECT_NE(korean.err.find(where + "경고: " + p.listName + ":"), std::string::npos) << korean.err;
    EXPECT_NE(korean.err.find(": 줄이 999바이트보다 깁니다: 999바이트씩 잘라 조각마다 한 줄로 읽습니다\n"), std::string::npos)
        << korean.err;
    EXPECT_EQ(korean.err.find("warning:"), std::string::npos) << korean.err;
}

TEST_P(ProgramLanguage, ErrorsInBothLanguagesWithTheSameOutput) {
    const testsupport::ProgramCase& p = GetParam();
    testsupport::Result korean = runIn(Language::korean, {"--bogus", p.argument}, false);
    testsupport::Result english = runIn(Language::english, {"--bogus", p.argument}, false);
    EXPECT_EQ(korean.status, frontend::exitUsage);
    EXPECT_EQ(english.status, frontend::exitUsage);
    EXPECT_EQ(korean.rawOut, english.rawOut);
    EXPECT_EQ(korean.err.rfind(std::string(p.name) + ": 오류: 알 수 없는 옵션 '--bogus'\n", 0), 0u) << korean.err;
    EXPECT_NE(korean.err.find("자세한 설명은 '" + std::string(p.name) + " --help'로 보십시오.\n"), std::string::npos);
    EXPECT_EQ(english.err.rfind(std::string(p.name) + ": error: unknown option '--bogus'\n", 0), 0u) << english.err;

    // No argument: the usage on standard output is the same in both.
    korean = runIn(Language::korean, {}, false);
    english = runIn(Language::english, {}, false);
    EXPECT_EQ(korean.rawOut, english.rawOut);
    EXPECT_EQ(korean.err, std::string(p.name) + ": 오류: 목록 파일이 지정되지 않았습니다\n");
    EXPECT_EQ(english.err, std::string(p.name) + ": error: no list file given\n");
}

TEST_P(ProgramLanguage, HelpInBothLanguages) {
    const testsupport::ProgramCase& p = GetParam();
    const testsupport::Result korean = runIn(Language::korean, {"--help"}, false);
    const testsupport::Result english = runIn(Language::english, {"--help"}, false);
    EXPECT_EQ(korean.status, frontend::exitOk);
    std::string usage(p.usage);
    usage = usage.substr(usage.find("Usage:"));
    usage = usage.substr(0, usage.find_last_not_of(" \n") + 1) + "\n";
    EXPECT_EQ(korean.out.rfind(usage + "       " + p.name + " [옵션] [--] <목록 파일>\n", 0), 0u) << korean.out;
    EXPECT_NE(korean.out.find("\n종료 상태:\n"), std::string::npos) << korean.out;
    EXPECT_EQ(english.out.rfind(usage + "       " + p.name + " [options] [--] <list file>\n", 0), 0u) << english.out;
    EXPECT_NE(english.out.find("\nExit status:\n"), std::string::npos) << english.out;
    EXPECT_EQ(korean.err, "");
}

// Without LANGUAGE, a Windows program speaks the user's display language.
// The Windows stage runs the tests under wine once with a Korean and once
// with an English display language and names it in
// HALVANE_EXPECT_DISPLAY_LANGUAGE ("ko" or "en"), so that a wine that kept
// English both times fails here; elsewhere the language Windows reports is
// the one expected.
TEST_P(ProgramLanguage, DisplayLanguageWhenLanguageIsUnset) {
    if (!testsupport::onWindows) GTEST_SKIP() << "the display language is a setting of Windows";
    const char* asked = std::getenv("HALVANE_EXPECT_DISPLAY_LANGUAGE");
    const bool korean = asked ? std::strcmp(asked, "ko") == 0 : platform::displayLanguageKorean();
    ASSERT_EQ(platform::displayLanguageKorean(), korean) << "the display language is not the one the run asked for";
    const testsupport::ProgramCase& p = GetParam();
    static char unset[] = "LANGUAGE=";  // removes the variable on Windows
    putenv(unset);

    const testsupport::Result warned = runAsSet({p.argument}, true);
    const testsupport::Result help = runAsSet({"--help"}, false);
    EXPECT_EQ(warned.rawOut, runIn(korean ? Language::korean : Language::english, {p.argument}, true).rawOut);
    const std::string where = std::string(p.name) + (korean ? ": 경고: " : ": warning: ") + p.listName + ":";
    const std::string what = korean ? ": 줄이 999바이트보다 깁니다: 999바이트씩 잘라 조각마다 한 줄로 읽습니다\n"
                                    : ": line longer than 999 bytes: it is read in pieces of 999 bytes, each as a "
                                      "line of its own\n";
    EXPECT_NE(warned.err.find(where), std::string::npos) << warned.err;
    EXPECT_NE(warned.err.find(what), std::string::npos) << warned.err;
    EXPECT_NE(help.out.find(korean ? "\n종료 상태:\n" : "\nExit status:\n"), std::string::npos) << help.out;
}

// Messages that the programs build from the words of a list: each run of
// a small list in both languages, with the same standard output.
struct ListMessageCase {
    const char* program;
    const char* listName;
    const char* list;
    std::vector<std::string> english;  // lines (or their ends) expected on standard error
    std::vector<std::string> korean;
    const char* argument = nullptr;  // the list name when not given
};

void PrintTo(const ListMessageCase& c, std::ostream* os) { *os << c.program << ' ' << c.listName; }

class ListMessages : public ::testing::TestWithParam<ListMessageCase> {
protected:
    void TearDown() override { chooseProgramLanguage(Language::english); }

    testsupport::Result runIn(Language language) {
        const ListMessageCase& c = GetParam();
        testsupport::TempDir dir;
        testsupport::writeFile(dir / c.listName, c.list);
        chooseProgramLanguage(language);
        return testsupport::run(testsupport::programPath(c.program), {c.argument ? c.argument : c.listName}, dir.path());
    }
};

TEST_P(ListMessages, InBothLanguagesWithTheSameOutput) {
    const ListMessageCase& c = GetParam();
    const testsupport::Result korean = runIn(Language::korean);
    const testsupport::Result english = runIn(Language::english);
    EXPECT_EQ(korean.status, english.status);
    EXPECT_EQ(korean.rawOut, english.rawOut);
    for (const std::string& line : c.english) EXPECT_NE(english.err.find(line), std::string::npos) << line << " in\n" << english.err;
    for (const std::string& line : c.korean) EXPECT_NE(korean.err.find(line), std::string::npos) << line << " in\n" << korean.err;
}

const ListMessageCase listMessageCases[] = {
    {"vistacraft", "Tour.lst", "#SCENE\r\nhall 9x $Hall\r\n#CROSSLINK\r\nhall $Go there\r\n#OUTLINK\r\na,b 1 2 s $Out\r\n",
     {"vistacraft: warning: Tour.lst:2: hlookat \"9x\" is not a number\n",
      "vistacraft: warning: Tour.lst:4: fields not given, read as: ath 0, atv 0, style empty\n",
      "vistacraft: warning: Tour.lst:6: the out link target \"a,b\" holds ',', which ends a krpano action argument: "
      "this link will not work\n"},
     {"vistacraft: 경고: Tour.lst:2: hlookat \"9x\"은(는) 숫자가 아닙니다\n",
      "vistacraft: 경고: Tour.lst:4: 빠진 필드는 이렇게 읽습니다: ath 0, atv 0, 스타일 빈 값\n",
      "vistacraft: 경고: Tour.lst:6: 바깥 링크 대상 \"a,b\"에 krpano 액션 인수를 끝내는 ','이(가) 있어 이 링크가 작동하지 "
      "않습니다\n"}},
    {"netloom", "onto.lst", "#CLASS\r\nperson red box 2x\r\n#NODES\r\nn1 nobody Someone\r\n",
     {"netloom: warning: onto.lst:2: \"2x\" is read as the number 2\n",
      "netloom: error: onto.lst:4: Class Name nobody in the Node List is Invalid!: no class of that name in the class "
      "list\n"},
     {"netloom: 경고: onto.lst:2: \"2x\"을(를) 숫자 2(으)로 읽습니다\n",
      "netloom: 오류: onto.lst:4: 노드 목록의 클래스 이름 nobody이(가) 클래스 목록에 없습니다\n"}},
    {"portalcraft", "menu.lst", "#SITE\r\nhall main 127.5 37.5x $Museum\r\n",
     {"portalcraft: warning: menu.lst:2: site \"Museum\": the longitude \"37.5x\" is not a number; written as 37.5\n",
      "portalcraft: warning: menu.lst:2: site \"Museum\": the latitude 127.5 lies outside -90..90 (latitude and "
      "longitude swapped?)\n"},
     {"portalcraft: 경고: menu.lst:2: 사이트 \"Museum\": 경도 \"37.5x\"은(는) 숫자가 아닙니다. 37.5(으)로 씁니다\n",
      "portalcraft: 경고: menu.lst:2: 사이트 \"Museum\": 위도 127.5이(가) -90..90 범위를 벗어납니다 (위도와 경도가 "
      "뒤바뀌지 않았는지 보십시오)\n"}},
    // Saved by Notepad under .txt: the front end's advice.
    {"netloom", "onto.txt", "#CLASS\r\nperson red box\r\n",
     {"netloom: error: cannot open the list file onto.lst: ", "; onto.txt is there: if it is the list, rename it to onto.lst\n"},
     {"netloom: 오류: 목록 파일 onto.lst을(를) 열 수 없습니다: ",
      ". onto.txt 파일이 있습니다: 그것이 목록이라면 이름을 onto.lst(으)로 바꾸십시오\n"},
     "onto.lst"},
};

INSTANTIATE_TEST_SUITE_P(Programs, ListMessages, ::testing::ValuesIn(listMessageCases), [](const auto& param) {
    return std::string(param.param.program) + "_" + std::to_string(param.index);
});

INSTANTIATE_TEST_SUITE_P(Programs, ProgramLanguage, ::testing::ValuesIn(testsupport::programCases()),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
