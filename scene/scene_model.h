// The scene model: one tour's scenes and the hotspots placed in them, as the
// scene script gives them.  Texts are ANSI text as read from the script.
#pragma once

#include <string>
#include <vector>

namespace scene {

// Capacities of the model: a script may hold no more than these.
inline constexpr int maxScenes = 12;
inline constexpr int maxEntries = 30;          // of each kind, per scene
inline constexpr int maxGalleryObjects = 100;  // in the whole script

// lookat of a link that turns nowhere after loading.
inline constexpr int noLookat = 360;

// A hotspot that loads another panorama: a cross link loads a scene of the
// tour by its name, an out link a krpano XML file, optionally "file(scene)".
struct Link {
    std::string target;
    int ath = 0;
    int atv = 0;
    std::string style;  // krpano hotspot style
    int lookat = noLookat;
    std::string hoverText;
};

struct StillImage {
    std::string name;  // picture file name without extension
    int ath = 0;
    int atv = 0;
    float scale = 1;
    int distorted = 0;  // 0 or 1
    int rx = 0;
    int ry = 0;
    int rz = 0;
    std::string hoverText;
};

struct VideoLink {
    std::string name;  // video file name without extension
    int ath = 0;
    int atv = 0;
    int kind = 0;  // videoPlayedInPlace, videoIcon, video360Icon or any other number
    std::string title;
};

// Kinds of a video link.  Any other number gives an icon hotspot without a
// picture of its own.
inline constexpr int videoPlayedInPlace = 1;  // a player in the panorama
inline constexpr int videoIcon = 2;           // an icon that opens the video's panorama
inline constexpr int video360Icon = 3;        // the same, with the 360-degree video icon

struct Gallery {
    int ath = 0;
    int atv = 0;
    int firstObject = 0;  // index of its first object in SceneModel::galleryObjects
    int objectCount = 0;
    std::string folder;
    std::string title;
};

struct GalleryObject {
    std::string file;  // file name without extension
    int type = 0;      // galleryPicture, galleryVideo or any other number
    float scale = 1;
    std::string explanation;  // explanation page, or a text beginning with '$' when none
    std::string title;
};

// Types of a gallery object; an object of any other type gets no picture or
// video hotspot in its gallery's scene.
inline constexpr int galleryPicture = 1;
inline constexpr int galleryVideo = 2;

struct Reference {
    std::string target;  // address to open
    int ath = 0;
    int atv = 0;
    std::string icon;  // address of the hotspot's picture
    float scale = 1;
    std::string title;
};

// A scene and its hotspots; each list holds at most maxEntries.
struct Scene {
    std::string name;  // folder below the list directory and krpano scene name
    std::string title;
    int hlookat = 0;
    int vlookat = 0;
    std::vector<Link> crossLinks;
    std::vector<Link> outLinks;
    std::vector<StillImage> stills;
    std::vector<VideoLink> videos;
    std::vector<Gallery> galleries;
    std::vector<Reference> references;
};

// At most maxScenes scenes and maxGalleryObjects gallery objects.
struct SceneModel {
    std::vector<Scene> scenes;
    std::vector<GalleryObject> galleryObjects;
};

// The number of items in a list of the model, for loops that number them
// from 1 as the outputs do.
template <typename T>
int countOf(const std::vector<T>& items) {
    return static_cast<int>(items.size());
}

// ---- the names of the scenes in the scene XML ---------------------------------

// The name of the scene element of scene index (from 0): the scene's own
// name, or the name with "-copy" when a scene with a lower number bears the
// same name as written.
std::string sceneElementName(const SceneModel& model, int index);
// The name of the generated scene of gallery g (from 1) of scene i (from 1).
std::string galleryElementName(int scene, int gallery);

}  // namespace scene
