// The scene script parser on any text: the model stays within its
// capacities, the listing can be made, and the generated gallery scenes are
// well-formed XML after the output conversion.
#include <cstdint>
#include <string>

#include "frontend/frontend.h"
#include "fuzz/common.h"
#include "scene/parser.h"
#include "scene/scene_model.h"
#include "scene/vistacraft.h"
#include "scene/writers.h"
#include "textconv/textconv.h"
#include "textconv/textfile.h"

// Called once by libFuzzer before the first input, so stdout is muted for the whole run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::muteStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    frontend::MemoryLines lines(std::string_view(reinterpret_cast<const char*>(data), size));
    auto model = std::make_unique<scene::SceneModel>();
    scene::parseSceneScript(lines, *model);

    // countOf yields an int, so both bounds are checked; a negative count would show corrupted
    // bookkeeping as surely as one above the capacity.
    FUZZ_CHECK(scene::countOf(model->scenes) >= 0 && scene::countOf(model->scenes) <= scene::maxScenes, "scene count");
    FUZZ_CHECK(scene::countOf(model->galleryObjects) >= 0 &&
                   scene::countOf(model->galleryObjects) <= scene::maxGalleryObjects,
               "gallery object count");
    // Every scene's six entry lists share the one limit scene::maxEntries.
    for (int k = 0; k < scene::countOf(model->scenes); ++k) {
        const scene::Scene& s = model->scenes[static_cast<std::size_t>(k)];
        for (int count : {scene::countOf(s.crossLinks), scene::countOf(s.outLinks), scene::countOf(s.stills),
                          scene::countOf(s.videos), scene::countOf(s.galleries), scene::countOf(s.references)})
            FUZZ_CHECK(count >= 0 && count <= scene::maxEntries, "entry count of scene " + std::to_string(k));
        for (int g = 0; g < scene::countOf(s.galleries); ++g) {
            const scene::Gallery& gallery = s.galleries[static_cast<std::size_t>(g)];
            // Each gallery is a slice of the shared galleryObjects table, so it must end inside
            // it; firstObject 3 with objectCount 2 needs at least 5 objects.
            FUZZ_CHECK(gallery.firstObject >= 0 && gallery.objectCount >= 0 &&
                           gallery.firstObject + gallery.objectCount <= scene::countOf(model->galleryObjects),
                       "gallery objects out of range");
        }
    }
    (void)scene::sceneListing(*model);

    // The gallery scenes and the startup action, converted, inside the scene
    // XML's root element (which they close).
    fuzz::Folder dir;
    const std::string scratch = dir / "gallery.tmp";
    const std::string output = dir / "gallery.xml";
    {
        textconv::TextWriter out;
        FUZZ_CHECK(out.open(scratch, textconv::TextWriter::Mode::direct), "cannot create " + scratch);
        // The opening tag is written here because writeGalleryScenes only emits the closing one;
        // without it checkXmlOutput would see an unmatched end tag.
        out.write("<krpano>\n");
        scene::writeGalleryScenes(*model, out);
        // Closing flushes the scratch file before the conversion reads it, and a failed close
        // reports its error text.
        FUZZ_CHECK(out.close(), out.error());
    }
    // A zero return means the scratch file was converted into the output that the XML check then
    // reads.
    FUZZ_CHECK(textconv::convertOutputFile(scratch.c_str(), output.c_str()) == 0, "conversion failed");
    fuzz::checkXmlOutput(output);
    return 0;
}
