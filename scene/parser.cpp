// The scene script parser: the sections of a scene script and the readers
// of their record lines.
//
// A scene script is a sequence of sections: a section line whose first field
// begins with '#', then its data lines.  Every data line carries its fields
// separated by white space, then '$' and a free text to the end of the line.
// Gallery lines begin with '*'; comment lines with "//".  Section keywords
// are compared on their first five characters after upper-casing, so #Scene
// and #SCENERY both open a scene.  The '$' before a text is found by stepping
// over two-byte codes whole: the trail byte of an extended Hanja code may be
// the byte of '$'.

#include "scene/parser.h"

#include <array>
#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "frontend/messages.h"
#include "scene/checks.h"
#include "scene/fields.h"
#include "textconv/ansi.h"
#include "textconv/escape.h"

namespace scene {

namespace {

enum class Section { none, scene, gallery, crossLink, outLink, still, video, reference, ignored };

using textconv::isBlank;

class Parser {
public:
    Parser(frontend::RecordLines& lines, SceneModel& model) : lines_(lines), model_(model) {}

    void run() {
        model_.scenes.resize(1);  // sections before the first #SCENE belong to scene 1
        std::string line;
        while (lines_.nextLine(line)) handleLine(line);
        closeSection();
        model_.scenes.resize(static_cast<std::size_t>(scenesRead_ < maxScenes ? scenesRead_ : maxScenes));
        warnAboutDeadCrossLinks(lines_, model_, crossLinkLines_);
    }

private:
    Scene& scene() { return model_.scenes[static_cast<std::size_t>(currentScene_)]; }

    void handleLine(const std::string& line) {
        FieldScanner first(line);
        std::string field;
        if (!first.text(field)) return;  // only white space
        if (field.compare(0, 2, "//") == 0) return;
        if (field[0] == '#') {
            sectionLine(line, field);
            return;
        }
        if (field[0] == '*') {
            galleryLine(line);
            return;
        }
        dataLine(line);
    }

    // The scene keeps the entries of the section just closed: a repeated
    // section replaces the entries of the one before it.
    void closeSection() {
        if (beyondCapacity_) return;
        Scene& s = scene();
        const auto kept = static_cast<std::size_t>(entries_);
        switch (section_) {
        case Section::crossLink: s.crossLinks.resize(kept); break;
        case Section::outLink: s.outLinks.resize(kept); break;
        case Section::still: s.stills.resize(kept); break;
        case Section::video: s.videos.resize(kept); break;
        case Section::reference: s.references.resize(kept); break;
        default: break;
        }
    }

    void sectionLine(const std::string& line, const std::string& field) {
        closeSection();
        const std::string key = textconv::upperAscii(std::string_view(field).substr(0, 5));
        if (key == "#SCEN") {
            section_ = Section::scene;
            ++scenesRead_;
            if (scenesRead_ > maxScenes) {
                beyondCapacity_ = true;
                lines_.warn("a scene script holds at most %d scenes: this scene and its "
                            "sections are skipped",
                            maxScenes);
            } else {
                beyondCapacity_ = false;
                currentScene_ = scenesRead_ - 1;
                if (countOf(model_.scenes) < scenesRead_) model_.scenes.emplace_back();
            }
        } else if (key == "#GALL") {
            section_ = Section::gallery;
            // A second #GALLERY section in a scene starts its galleries over,
            // as a repeated section of any other kind does.
            if (!beyondCapacity_) {
                auto& opened = galleryOpened_[static_cast<std::size_t>(currentScene_)];
                if (opened) scene().galleries.clear();
                opened = true;
            }
        } else if (key == "#CROS") {
            section_ = Section::crossLink;
        } else if (key == "#OUTL") {
            section_ = Section::outLink;
        } else if (key == "#STIL") {
            section_ = Section::still;
        } else if (key == "#VIDE") {
            section_ = Section::video;
        } else if (key == "#REFE") {
            section_ = Section::reference;
        } else {
            // A misspelt keyword (#SCNE) would silently hand the lines after
            // it to nothing, or a scene's entries to the scene before it.
            section_ = Section::ignored;
            ignoredHeader_ = frontend::consoleText(asWritten(line));
            ignoredHeaderLine_ = lines_.lineNumber();
            if (!frontend::isRemarkLine(line))
                lines_.warn("the section line \"%s\" opens no known section (#SCENE, #CROSSLINK, "
                            "#OUTLINK, #STILL, #VIDEO, #GALLERY, #REFERENCE): the lines after it are "
                            "skipped up to the next section line",
                            ignoredHeader_.c_str());
        }
        entries_ = 0;
        currentGallery_ = -1;
    }

    // A line as the editor wrote it, for a message: without the blanks
    // around it and its line feed.
    static std::string_view asWritten(std::string_view line) {
        line = textconv::withoutLineEnd(line);
        while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
        while (!line.empty() && isBlank(line.back())) line.remove_suffix(1);
        return line;
    }

    static std::string titleOf(const std::string& line, std::size_t dollar) {
        return std::string(textconv::withoutLineEnd(std::string_view(line).substr(dollar + 1)));
    }

    // A line that would belong to a scene beyond the capacity, or to a
    // section whose lines are not read.
    bool skippedBySection() {
        if (beyondCapacity_) {
            lines_.warn("line skipped: it belongs to a scene beyond the %d a scene "
                        "script holds",
                        maxScenes);
            return true;
        }
        if (section_ == Section::ignored) {
            lines_.warn("line skipped: it belongs to the section \"%s\" of line %ld, which is no "
                        "known section",
                        ignoredHeader_.c_str(), ignoredHeaderLine_);
            return true;
        }
        return false;
    }

    void galleryLine(const std::string& line) {
        currentGallery_ = -1;  // the objects that follow belong to this line
        if (skippedBySection()) return;
        const std::size_t dollar = textconv::findAnsiChar(line, '$');
        if (dollar == std::string::npos) {
            lines_.warn("gallery line skipped: it has no '$' before its title; its objects are "
                        "skipped too");
            return;
        }
        Scene& s = scene();
        if (countOf(s.galleries) >= maxEntries) {
            lines_.warn("gallery line skipped: a scene holds at most %d galleries; its "
                        "objects are skipped too",
                        maxEntries);
            return;
        }
        Gallery& g = s.galleries.emplace_back();
        g.title = titleOf(line, dollar);
        LineFields fields(line, lines_);
        std::string first;
        fields.text(N_("folder"), first);
        g.folder = first.substr(1);
        fields.integer(N_("ath"), g.ath);
        fields.integer(N_("atv"), g.atv);
        fields.report();
        g.firstObject = countOf(model_.galleryObjects);
        g.objectCount = 0;
        currentGallery_ = countOf(s.galleries) - 1;
    }

    // A data line of the open section: the fields before its '$', then the
    // text after it.
    void dataLine(const std::string& line) {
        if (section_ == Section::none) {
            lines_.warn("line skipped: it stands before the first section line");
            return;
        }
        if (skippedBySection()) return;
        const std::size_t dollar = textconv::findAnsiChar(line, '$');
        if (dollar == std::string::npos) {
            lines_.warn("line skipped: it has no '$' before its text");
            return;
        }
        const std::string text = titleOf(line, dollar);
        // Links read their fields from the text before the '$'; the other
        // sections from the whole line, so that a trailing text field left
        // out takes the first word of the title, '$' included.
        const std::string_view whole(line);
        switch (section_) {
        case Section::scene:
            if (entries_ >= 1) {
                lines_.warn("line skipped: the scene is defined by the first line of its "
                            "#SCENE section");
                return;
            }
            readScene(whole, text);
            break;
        case Section::crossLink:
        case Section::outLink:
            if (full()) return;
            {
                Link& link = entry(section_ == Section::crossLink ? scene().crossLinks : scene().outLinks);
                readLink(link, whole.substr(0, dollar), text);
                if (section_ == Section::crossLink) crossLinkLines_.push_back({link.target, lines_.lineNumber()});
            }
            break;
        case Section::still:
            if (full()) return;
            readStill(entry(scene().stills), whole, text);
            break;
        case Section::video:
            if (full()) return;
            readVideo(entry(scene().videos), whole, text);
            break;
        case Section::reference:
            if (full()) return;
            readReference(entry(scene().references), whole, text);
            break;
        case Section::gallery:
            objectLine(whole, text);
            return;
        default: return;
        }
        ++entries_;
    }

    // The slot of the current scene that the next entry of a section fills:
    // a repeated section fills the slots of the one before it again.
    template <typename T>
    T& entry(std::vector<T>& table) {
        const auto i = static_cast<std::size_t>(entries_);
        if (i < table.size()) return table[i] = T{};
        return table.emplace_back();
    }

    void readScene(std::string_view fieldsText, const std::string& text) {
        Scene& s = scene();
        LineFields fields(fieldsText, lines_);
        fields.text(N_("name"), s.name);
        const bool h = fields.integer(N_("hlookat"), s.hlookat, 0, false);
        const bool v = fields.integer(N_("vlookat"), s.vlookat, 0, false);
        fields.report();
        warnIfBreaksAction(s.name, N_("the scene name \"%s\" holds %s, which ends a krpano action argument: "
                                      "links to this scene will not work"));
        if (h && !v) {
            lines_.warn("hlookat given without vlookat: the view is read as 0 0");
            s.hlookat = 0;
        }
        s.title = text;
    }

    void readLink(Link& link, std::string_view fieldsText, const std::string& text) {
        LineFields fields(fieldsText, lines_);
        fields.text(N_("target"), link.target);
        fields.integer(N_("ath"), link.ath);
        fields.integer(N_("atv"), link.atv);
        fields.text(N_("style"), link.style);
        fields.integer(N_("lookat"), link.lookat, noLookat, false);
        fields.report();
        link.hoverText = text;
        if (section_ == Section::crossLink) {
            warnIfBreaksAction(link.target, N_("the cross link target \"%s\" holds %s, which ends a krpano action "
                                               "argument: this link will not work"));
            return;
        }
        // "tour2.xml(hall)" loads the scene hall of tour2.xml: the file and
        // the scene are two arguments, each written as it stands.
        const std::size_t open = textconv::findAnsiChar(link.target, '(');
        const std::string_view target(link.target);
        const std::string_view file = target.substr(0, open);
        std::string_view scene = open == std::string_view::npos ? std::string_view() : target.substr(open + 1);
        scene = scene.substr(0, textconv::findAnsiChar(scene, ')'));
        const char* c = textconv::krpanoBreakingCharacter(file);
        if (c == nullptr) c = textconv::krpanoBreakingCharacter(scene);
        if (c != nullptr)
            lines_.warn("the out link target \"%s\" holds %s, which ends a krpano action argument: this link will "
                        "not work",
                        frontend::consoleText(target).c_str(), c);
    }

    void readStill(StillImage& still, std::string_view fieldsText, const std::string& text) {
        LineFields fields(fieldsText, lines_);
        fields.text(N_("name"), still.name);
        fields.integer(N_("ath"), still.ath);
        fields.integer(N_("atv"), still.atv);
        fields.real(N_("scale"), still.scale, 1);
        const bool hasDistorted = fields.integer(N_("distorted"), still.distorted);
        fields.integer(N_("rx"), still.rx);
        fields.integer(N_("ry"), still.ry);
        fields.integer(N_("rz"), still.rz);
        fields.report();
        if (hasDistorted && still.distorted != 0 && still.distorted != 1) {
            lines_.warn("distorted is %d, not 0 or 1: written as true", still.distorted);
        }
        still.hoverText = text;
    }

    void readVideo(VideoLink& video, std::string_view fieldsText, const std::string& text) {
        LineFields fields(fieldsText, lines_);
        fields.text(N_("name"), video.name);
        fields.integer(N_("ath"), video.ath);
        fields.integer(N_("atv"), video.atv);
        fields.integer(N_("kind"), video.kind);
        fields.report();
        video.title = text;
        // A video played in place names a file in an attribute; the others
        // load it through an action.
        if (video.kind != videoPlayedInPlace)
            warnIfBreaksAction(video.name, N_("the video name \"%s\" holds %s, which ends a krpano action argument: "
                                              "this video will not open"));
    }

    void readReference(Reference& ref, std::string_view fieldsText, const std::string& text) {
        LineFields fields(fieldsText, lines_);
        fields.text(N_("target"), ref.target);
        fields.integer(N_("ath"), ref.ath);
        fields.integer(N_("atv"), ref.atv);
        fields.text(N_("icon"), ref.icon);
        fields.real(N_("scale"), ref.scale, 1);
        fields.report();
        ref.title = text;
        warnIfBreaksAction(ref.target, N_("the reference target \"%s\" holds %s, which ends a krpano action argument: "
                                          "this reference will not open"));
    }

    // Names and addresses are written into krpano actions as they stand, as
    // unquoted arguments: a character that ends the argument there breaks
    // the call, which the editor is told of.
    // format takes the value as shown and the character that breaks it.
    void warnIfBreaksAction(std::string_view value, const char* format) {
        if (const char* c = textconv::krpanoBreakingCharacter(value))
            lines_.warn(format, frontend::consoleText(value).c_str(), c);
    }

    bool full() {
        if (entries_ < maxEntries) return false;
        lines_.warn("line skipped: a scene holds at most %d entries of each kind", maxEntries);
        return true;
    }

    void objectLine(std::string_view line, const std::string& title) {
        if (currentGallery_ < 0) {
            lines_.warn("object line skipped: no gallery line of this scene stands before it");
            return;
        }
        if (countOf(model_.galleryObjects) >= maxGalleryObjects) {
            lines_.warn("object line skipped: a scene script holds at most %d gallery "
                        "objects",
                        maxGalleryObjects);
            return;
        }
        GalleryObject& object = model_.galleryObjects.emplace_back();
        LineFields fields(line, lines_);
        fields.text(N_("file"), object.file);
        fields.integer(N_("type"), object.type);
        fields.real(N_("scale"), object.scale, 1);
        fields.text(N_("explanation"), object.explanation);
        fields.report();
        object.title = title;
        ++scene().galleries[static_cast<std::size_t>(currentGallery_)].objectCount;
    }

    frontend::RecordLines& lines_;
    SceneModel& model_;
    Section section_ = Section::none;
    int currentScene_ = 0;  // sections before the first #SCENE belong to scene 1
    int scenesRead_ = 0;
    bool beyondCapacity_ = false;
    int entries_ = 0;
    int currentGallery_ = -1;
    std::array<bool, maxScenes> galleryOpened_{};  // a #GALLERY section was opened in the scene
    std::string ignoredHeader_;  // the section line of the ignored section, for warnings
    long ignoredHeaderLine_ = 0;

    std::vector<CrossLinkLine> crossLinkLines_;  // the cross links read, for the check of their targets
};

}  // namespace

void parseSceneScript(frontend::RecordLines& lines, SceneModel& model) { Parser(lines, model).run(); }

}  // namespace scene
