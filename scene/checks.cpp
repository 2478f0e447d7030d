// Checks of a scene script that need the whole script read.
#include "scene/checks.h"

#include <set>
#include <string_view>

#include "frontend/frontend.h"
#include "textconv/ansi.h"

namespace scene {

namespace {

// A scene name in lower case, its two-byte codes left whole.
std::string foldedName(std::string_view name) {
    std::string folded(name);
    for (std::size_t i = 0; i < folded.size(); i += textconv::ansiCharWidth(folded, i))
        folded[i] = textconv::lowerAscii(folded[i]);
    return folded;
}

}  // namespace

void warnAboutDeadCrossLinks(frontend::RecordLines& lines, const SceneModel& model,
                             const std::vector<CrossLinkLine>& crossLinks) {
    // The names the scene XML gives its scenes and its gallery scenes.
    std::set<std::string> names;
    for (int n = 0; n < countOf(model.scenes); ++n) {
        names.insert(foldedName(sceneElementName(model, n)));
        for (int g = 1; g <= countOf(model.scenes[static_cast<std::size_t>(n)].galleries); ++g)
            names.insert(foldedName(galleryElementName(n + 1, g)));
    }
    for (const CrossLinkLine& link : crossLinks)
        if (!link.target.empty() && names.count(foldedName(link.target)) == 0)
            lines.warnAt(link.line, "cross link to \"%s\", which names no scene of the script: the link leads nowhere",
                         frontend::consoleText(link.target).c_str());
}

}  // namespace scene
