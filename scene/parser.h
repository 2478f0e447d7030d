// Reading a scene script into the scene model.
#pragma once

#include "scene/scene_model.h"

namespace frontend {
class RecordLines;
}

namespace scene {

// Fills model (which must be fresh) from the record lines of a scene
// script; the lines it skips are warned about through lines.
void parseSceneScript(frontend::RecordLines& lines, SceneModel& model);

}  // namespace scene
