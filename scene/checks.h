// Checks of a scene script that need the whole script read: a cross link
// names a scene of the scene XML.
#pragma once

#include <string>
#include <vector>

#include "scene/scene_model.h"

namespace frontend {
class RecordLines;
}

namespace scene {

// A cross link's target and the line it was read from.
struct CrossLinkLine {
    std::string target;
    long line = 0;
};

// A cross link loads a scene of the scene XML by name: a target that names
// none (a typo) would make a dead link, which is warned about at the link's
// line.  krpano compares scene names without regard to case.
void warnAboutDeadCrossLinks(frontend::RecordLines& lines, const SceneModel& model,
                             const std::vector<CrossLinkLine>& crossLinks);

}  // namespace scene
