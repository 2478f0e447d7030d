// The names of the scenes in the scene XML, which the writers give them and
// the cross links are checked against.
#include <string>

#include "scene/scene_model.h"

namespace scene {

std::string sceneElementName(const SceneModel& model, int index) {
    const std::string& name = model.scenes[static_cast<std::size_t>(index)].name;
    for (int k = 0; k < index; ++k) {
        if (model.scenes[static_cast<std::size_t>(k)].name == name) return name + "-copy";
    }
    return name;
}

std::string galleryElementName(int scene, int gallery) {
    return "Gallery-" + std::to_string(scene) + "-" + std::to_string(gallery);
}

}  // namespace scene
