// The menu script reader, shared by Portalcraft, Markwell and Globewell.
//
// The text is ANSI: a byte 80 or above followed by a byte from 21 up is one
// two-byte code, and its trail byte may be an ASCII byte such as '#', '$' or
// '.' (extended Hanja codes).  Every scan below steps over such codes whole.
#include "menu/menu_script.h"

#include "menu/coordinates.h"

#include <cstring>

#include "textconv/ansi.h"

namespace menu {

using textconv::ansiCharWidth;
using textconv::findAnsiChar;
using textconv::isBlank;
using textconv::withoutLineEnd;

namespace {

// The '#' that makes a section line: the first one that is a character of
// its own and not part of a numeric character reference ("&#" and a digit),
// which the list normalisation writes for characters outside KS X 1001.
std::size_t sectionMark(std::string_view line) {
    bool afterAmpersand = false;
    for (std::size_t i = 0; i < line.size();) {
        std::size_t width = ansiCharWidth(line, i);
        if (width == 1) {
            char c = line[i];
            if (c == '#' && !(afterAmpersand && i + 1 < line.size() && textconv::isDigit(line[i + 1])))
                return i;
            afterAmpersand = c == '&';
        } else {
            afterAmpersand = false;
        }
        i += width;
    }
    return std::string_view::npos;
}

// Splits off the next blank-separated word of text from pos on; empty when
// there is none.  pos moves past the word.
std::string nextWord(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && isBlank(text[pos])) ++pos;
    std::size_t start = pos;
    while (pos < text.size() && !isBlank(text[pos]))
        pos += ansiCharWidth(text, pos);
    return std::string(text.substr(start, pos - start));
}

enum class Section { none, project, site, host, ignored };

Section sectionNamed(std::string_view written) {
    const std::string name = textconv::upperAscii(written);
    if (name.compare(0, 5, "#PROJ") == 0) return Section::project;
    if (name.compare(0, 4, "#SIT") == 0) return Section::site;
    if (name.compare(0, 4, "#HOS") == 0) return Section::host;
    return Section::ignored;
}

// Reads a menu script line by line, one function per section.
class MenuReader {
public:
    MenuReader(frontend::RecordLines& lines, MenuScript& menu, int siteCapacity)
        : lines_(lines), menu_(menu), siteCapacity_(siteCapacity) {
        menu_.sites.clear();
    }

    void readLine(std::string_view text) {
        const std::size_t mark = sectionMark(text);
        if (mark != std::string_view::npos) {
            openSection(text, mark);
            return;
        }
        // A line of blanks (five bytes or more) is a record of the project
        // and host sections: it takes its slot with an empty value, so that
        // an editor can leave a title or the host empty on purpose.  Elsewhere
        // it carries nothing and is passed over without a warning.
        if (textconv::onlyBlanks(text) && section_ != Section::project && section_ != Section::host) return;

        switch (section_) {
        case Section::none: break;
        case Section::ignored:
            lines_.warn("line ignored: it belongs to the section \"%s\" of line %ld, which is not "
                        "#PROJECT, #SITE or #HOST (a '#' anywhere in a line opens a section)",
                        frontend::consoleText(sectionName_).c_str(), sectionLine_);
            break;
        case Section::project: readProject(text); break;
        case Section::site: readSite(text); break;
        case Section::host: readHost(text); break;
        }
    }

    // The sites of the last site section are the ones kept: slots that it
    // did not fill again are dropped.  The end of the file closes no
    // section, so a last site section without records keeps the sites of
    // the one before it.
    void finish() { menu_.sites.resize(keptSites_); }

private:
    // The section line text, whose '#' stands at mark.
    void openSection(std::string_view text, std::size_t mark) {
        if (section_ == Section::site) keptSites_ = counter_;
        sectionName_ = std::string(withoutLineEnd(text.substr(mark)));
        sectionLine_ = lines_.lineNumber();
        section_ = sectionNamed(sectionName_);
        counter_ = 0;
        if (section_ != Section::ignored || frontend::isRemarkLine(text)) return;
        // A '#' after other words is most often part of a text ("$Hall #2"):
        // the line itself is lost, so it is told even when no record follows.
        if (!textconv::onlyBlanks(text.substr(0, mark)))
            lines_.warn("line skipped: its '#' makes it a section line, \"%s\", which is not #PROJECT, #SITE or "
                        "#HOST; the lines after it are skipped up to the next section line (write a '#' in a "
                        "text as &#35;)",
                        frontend::consoleText(sectionName_).c_str());
        else
            lines_.warn("the section line \"%s\" opens no known section (#PROJECT, #SITE, #HOST): the lines "
                        "after it are skipped up to the next section line",
                        frontend::consoleText(sectionName_).c_str());
    }

    void readProject(std::string_view text) {
        if (counter_ >= projectSlots) {
            lines_.warn("more than %d project lines: line ignored", projectSlots);
            return;
        }
        std::size_t pos = 0;
        std::string label = nextWord(text, pos);
        while (pos < text.size() && static_cast<unsigned char>(text[pos]) < 33) ++pos;
        menu_.projectLabels[counter_] = label;
        menu_.projectValues[counter_] = std::string(text.substr(pos));
        ++counter_;
    }

    void readSite(std::string_view text) {
        if (counter_ >= static_cast<std::size_t>(siteCapacity_)) {
            lines_.warn("more than %d sites in a site section: site line ignored", siteCapacity_);
            return;
        }
        const std::size_t dollar = findAnsiChar(text, '$');
        if (dollar == std::string_view::npos) {
            lines_.warn("site line without '$' before the site name: line ignored");
            return;
        }
        SiteRecord site;
        site.siteName = std::string(withoutLineEnd(text.substr(dollar + 1)));
        const std::string_view words = text.substr(0, dollar);
        std::size_t pos = 0;
        site.directory = nextWord(words, pos);
        site.sceneField = nextWord(words, pos);
        site.latitude = nextWord(words, pos);
        site.longitude = nextWord(words, pos);
        if (site.longitude.empty())
            lines_.warn("site line with fewer than four words (folder, scene, latitude, "
                        "longitude) before '$': the missing ones are empty");
        site.lineNumber = lines_.lineNumber();
        if (counter_ < menu_.sites.size())
            menu_.sites[counter_] = std::move(site);
        else
            menu_.sites.push_back(std::move(site));
        ++counter_;
        keptSites_ = counter_;
    }

    void readHost(std::string_view text) {
        std::size_t pos = 0;
        std::string host = nextWord(text, pos);
        const std::size_t last = textconv::lastAnsiCharStart(host);
        if (last != std::string_view::npos && (host[last] == '/' || host[last] == '\\')) host.erase(last);
        menu_.hostValue = host;
        menu_.hostLineNumber = lines_.lineNumber();
        ++counter_;
    }

    frontend::RecordLines& lines_;
    MenuScript& menu_;
    const int siteCapacity_;
    Section section_ = Section::none;
    std::string sectionName_;  // as written, for warnings
    long sectionLine_ = 0;
    std::size_t counter_ = 0;    // records of the current section
    std::size_t keptSites_ = 0;  // sites of the last site section
};

}  // namespace

void readMenuScript(frontend::RecordLines& lines, MenuScript& menu, int siteCapacity) {
    MenuReader reader(lines, menu, siteCapacity);
    std::string line;
    while (lines.nextLine(line)) reader.readLine(line);
    reader.finish();
}

void splitSceneFields(MenuScript& menu, SceneSplit split) {
    for (SiteRecord& site : menu.sites) {
        const std::string& field = site.sceneField;
        site.pageFile = false;
        std::size_t dot = findAnsiChar(field, '.');
        if (dot == std::string::npos) {
            site.scene = field;
            site.startScene.clear();
            continue;
        }
        if (split == SceneSplit::pageFiles) {
            std::string_view extension = std::string_view(field).substr(dot);
            if (extension.starts_with(".xml") || extension.starts_with(".htm")) {
                site.scene = field;
                site.startScene.assign(1, '*');
                site.pageFile = true;
                continue;
            }
        }
        site.scene = field.substr(0, dot);
        site.startScene = field.substr(dot + 1);
    }
}

LinkForm linkForm(const SiteRecord& site) {
    if (site.pageFile) return LinkForm::pageFile;
    if (site.startScene.empty()) return LinkForm::mainPage;
    return LinkForm::startScene;
}

ScriptNames scriptNames(const std::string& argument) {
    // Every path is derived from the stem, the argument cut at the extension
    // dot of its last component.
    ScriptNames names;
    const frontend::StemNames stem = frontend::stemNames(argument);
    names.stem = stem.stem;
    names.baseName = std::string(frontend::lastComponent(names.stem));
    names.listPath = stem.listPath;
    names.scratchListPath = names.stem + ".asc";
    names.scratchPath = names.stem + ".txt";
    return names;
}

std::optional<MenuScript> readMenuList(frontend::Run& run, const std::string& listPath,
                                       const std::string& scratchListPath, int siteCapacity, SceneSplit split) {
    frontend::ListFile list(run, listPath, scratchListPath);
    if (!list.open()) {
        if (list.notFound()) {
            run.say("Lst File \"%s\" Not Found!\n", listPath.c_str());
            list.reportNotFound();
        }
        return std::nullopt;
    }
    MenuScript menu;
    readMenuScript(list, menu, siteCapacity);
    list.close();
    splitSceneFields(menu, split);
    settleCoordinates(run, listPath, menu);
    return menu;
}

}  // namespace menu
