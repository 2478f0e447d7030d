// Vistacraft's run: banner, file names, normalisation of the scene script,
// parsing, scene listing, the scene XML into its ANSI scratch file, the
// pages and the loader, conversion of the scratch file into the UTF-8 scene
// XML, clean-up.
#include "scene/vistacraft.h"

#include <memory>

#include "frontend/frontend.h"
#include "frontend/messages.h"
#include "scene/parser.h"
#include "scene/scene_model.h"
#include "scene/writers.h"
#include "textconv/escape.h"

namespace scene {

// Derives every path of the run from one argument. If frontend::lastExtensionDot finds a dot, the
// argument is the scene script itself: the base name is the text between the last separator and
// that dot, and the folder is its directory part. Otherwise the argument is the tour folder and
// its last component is the base name. Example: "D/Tour/" loses its slash and has no dot, so the
// base is "Tour", the folder is "D/Tour" and the list is "D/Tour/Tour.lst".
std::optional<Names> formNames(const std::string& argument) {
    std::string arg = argument;
    // A folder given with a trailing separator names the same folder.
    while (arg.size() > 1 && frontend::isSeparator(arg.back())) arg.pop_back();

    Names names;
    const std::size_t dot = frontend::lastExtensionDot(arg);
    if (dot != std::string::npos) {
        const std::size_t sep = frontend::lastSeparator(arg);
        const std::size_t start = sep == std::string::npos ? 0 : sep + 1;
        names.baseName = arg.substr(start, dot - start);
        names.listDirectory = std::string(frontend::directoryPart(arg));
    } else {
        names.baseName = std::string(frontend::lastComponent(arg));
        names.listDirectory = arg;
    }
    // An empty, "." or ".." base name makes formNames return nothing, and runVistacraft then
    // refuses the argument.
    if (names.baseName.empty() || names.baseName == "." || names.baseName == "..") return std::nullopt;

    const std::string& dir = names.listDirectory;
    const std::string& base = names.baseName;
    names.listPath = frontend::joinPath(dir, base + ".lst");
    names.scratchListPath = frontend::joinPath(dir, base + ".asc");
    names.mainPagePath = frontend::joinPath(dir, base + ".htm");
    // The suffix is appended to the base with no separator, so base "Tour" gives "Tourscene.htm".
    names.startScenePath = frontend::joinPath(dir, base + "scene.htm");
    names.xmlScratchPath = frontend::joinPath(dir, base + ".tmp");
    names.sceneXmlPath = frontend::joinPath(dir, base + ".xml");
    // The loader name is fixed rather than derived from the base name, so every script in one
    // folder writes the same loader file.
    names.loaderPath = frontend::joinPath(dir, "loadPanoScene.xml");
    return names;
}

// The files this run creates or deletes. The input listPath is left out. runVistacraft and
// refusePanoClash compare paths against this list before writing anything.
std::vector<std::string> Names::written() const {
    return {scratchListPath, mainPagePath, startScenePath, xmlScratchPath, sceneXmlPath, loaderPath};
}

namespace {

const frontend::ProgramInfo programInfo{
    .command = "vistacraft",
    .usage = "\nUsage: Vistacraft <Halvane Scene Script> \n",
    .banner = "\nHalvane Scene Script Converter 3.4 (2017/09/23)",
    .about = N_("A tour folder (or its scene script) is given: for the folder D/Tour the scene\n"
                "script is D/Tour/Tour.lst, and each scene's panorama description is\n"
                "<scene>/pano.xml inside that folder.  Written into the folder: the krpano scene\n"
                "XML Tour.xml, the pages Tour.htm and Tourscene.htm, and loadPanoScene.xml.\n"),
};

// A scene's pano.xml is read while the outputs are written: one that is an
// output of the run (the scene "." of the script pano.lst names pano.xml,
// which the scene XML would replace) would be lost.  Refused before any
// output is touched.
bool refusePanoClash(frontend::Run& run, const SceneModel& model, const Names& names) {
    // Scenes with an empty name are skipped. The first clash found is refused and ends the search,
    // so at most one clash is reported.
    const std::vector<std::string> written = names.written();
    for (const Scene& s : model.scenes) {
        if (s.name.empty()) continue;
        const std::string panoPath = panoXmlPath(names.listDirectory, s.name);
        for (const std::string& path : written) {
            if (!frontend::sameFile(panoPath, path)) continue;
            run.refuse("the panorama description %s of scene \"%s\" is the file %s that this run writes or "
                       "deletes; nothing was written: rename the scene folder or the scene script",
                       panoPath.c_str(), frontend::consoleText(s.name).c_str(), path.c_str());
            return true;
        }
    }
    return false;
}

// The base name reaches a krpano action in one place: the way back from a
// video loaded as a panorama of its own ("homepano=.../Tour.xml"), an
// unquoted argument that a blank or a comma breaks.
void warnIfBaseNameBreaksActions(frontend::Run& run, const SceneModel& model, const std::string& baseName) {
    // Only videos whose kind is not videoPlayedInPlace load as a panorama of their own. Without
    // any such video the base name reaches no action, and nothing is checked.
    bool loadsVideo = false;
    for (const Scene& s : model.scenes)
        for (const VideoLink& v : s.videos) loadsVideo = loadsVideo || v.kind != videoPlayedInPlace;
    if (!loadsVideo) return;
    // The name is converted by commandTextAnsi before the check. A null result means no breaking
    // character was found, and the returned text is what the warning names.
    if (const char* c = textconv::krpanoBreakingCharacter(frontend::commandTextAnsi(baseName)))
        run.warning("the name \"%s\" holds %s, which ends a krpano action argument: the way back from the "
                    "videos to the tour will not work",
                    baseName.c_str(), c);
}

}  // namespace

// Builds the console listing of the parsed model, numbering scenes and items from 1. Each section
// ends with a blank line, so empty sections still leave one. Every script string passes through
// consoleText before printing.
std::string sceneListing(const SceneModel& model) {
    std::string out;
    auto c = [](const std::string& ansi) { return frontend::consoleText(ansi); };
    for (int n = 0; n < countOf(model.scenes); ++n) {
        const Scene& s = model.scenes[static_cast<std::size_t>(n)];
        out += frontend::printed("\n#Scene %d: %s %s (%d, %d)\n\n", n + 1, c(s.title).c_str(),
                                 c(s.name).c_str(), s.hlookat, s.vlookat);
        for (int j = 0; j < countOf(s.crossLinks); ++j) {
            const Link& l = s.crossLinks[static_cast<std::size_t>(j)];
            out += frontend::printed("  Cross Link %d: %s %s (%d, %d)\n", j + 1, c(l.hoverText).c_str(),
                                     c(l.target).c_str(), l.ath, l.atv);
        }
        out += "\n";
        for (int j = 0; j < countOf(s.outLinks); ++j) {
            const Link& l = s.outLinks[static_cast<std::size_t>(j)];
            out += frontend::printed("  Out Link %d: %s %s (%d, %d)\n", j + 1, c(l.hoverText).c_str(),
                                     c(l.target).c_str(), l.ath, l.atv);
        }
        out += "\n";
        for (int j = 0; j < countOf(s.stills); ++j) {
            const StillImage& p = s.stills[static_cast<std::size_t>(j)];
            out += frontend::printed("  Still Image %d: %s %s[%g] (%d, %d) %d %d %d\n", j + 1,
                                     c(p.hoverText).c_str(), c(p.name).c_str(), static_cast<double>(p.scale),
                                     p.ath, p.atv, p.rx, p.ry, p.rz);
        }
        out += "\n";
        for (int j = 0; j < countOf(s.videos); ++j) {
            const VideoLink& v = s.videos[static_cast<std::size_t>(j)];
            out += frontend::printed("  Video %d: %s %s[%d] (%d, %d)\n", j + 1, c(v.title).c_str(),
                                     c(v.name).c_str(), v.kind, v.ath, v.atv);
        }
        out += "\n";
        for (int j = 0; j < countOf(s.galleries); ++j) {
            const Gallery& g = s.galleries[static_cast<std::size_t>(j)];
            out += frontend::printed("  Gallery %d: %s %s (%d, %d) %d-%d\n", j + 1, c(g.title).c_str(),
                                     c(g.folder).c_str(), g.ath, g.atv, g.firstObject, g.objectCount);
            // Gallery objects live in the model-wide galleryObjects array, addressed by
            // firstObject and objectCount. A gallery with firstObject 4 and objectCount 2 lists
            // entries 4 and 5, shown as objects 5 and 6.
            for (int k = g.firstObject; k < g.firstObject + g.objectCount; ++k) {
                const GalleryObject& o = model.galleryObjects[static_cast<std::size_t>(k)];
                out += frontend::printed("\tGallery Object %d: %s %d %s %g\n", k + 1, c(o.title).c_str(),
                                         o.type, c(o.file).c_str(), static_cast<double>(o.scale));
            }
        }
        out += "\n";
        for (int j = 0; j < countOf(s.references); ++j) {
            const Reference& r = s.references[static_cast<std::size_t>(j)];
            out += frontend::printed("  Reference %d: %s %s %s[%g] (%d, %d)\n", j + 1, c(r.title).c_str(),
                                     c(r.target).c_str(), c(r.icon).c_str(), static_cast<double>(r.scale),
                                     r.ath, r.atv);
        }
        out += "\n";
    }
    return out;
}

// Runs the steps in order: argument check, clash refusals, parsing, the listing, the scratch scene
// XML, the pages and loader, conversion, then removal of the scratch file. Every exit returns
// run.exitStatus(), so refusals and errors recorded on run decide the status.
int runVistacraft(int argc, char** argv) {
    frontend::Run run(programInfo, argc, argv);
    if (!run.begin()) return run.exitStatus();

    const std::optional<Names> names = formNames(run.argument());
    if (!names) {
        run.refuse("no scene script name in \"%s\"", run.argument().c_str());
        return run.exitStatus();
    }
    // Refuses before any output is touched when the scene script would be one of the files this
    // run writes or deletes.
    if (frontend::refuseListClash(run, names->listPath, names->written())) return run.exitStatus();

    run.say("List file: %s\n", names->listPath.c_str());
    run.say("XML  file: %s\n", names->sceneXmlPath.c_str());
    run.say("HTML File: %s\n\n", names->mainPagePath.c_str());

    auto model = std::make_unique<SceneModel>();
    {
        frontend::ListFile list(run, names->listPath, names->scratchListPath);
        if (!list.open()) {
            // Only a missing script gets the console message here. Any other open failure returns
            // with whatever status run already holds.
            if (list.notFound()) {
                run.say("Lst File \"%s\" Not Found!\n", names->listPath.c_str());
                list.reportNotFound();
            }
            return run.exitStatus();
        }
        parseSceneScript(list, *model);
        list.close();
    }
    // This needs the parsed scene names, so it follows parsing. It must also precede opening the
    // scratch file, so that a refusal leaves the outputs untouched.
    if (refusePanoClash(run, *model, *names)) return run.exitStatus();
    warnIfBaseNameBreaksActions(run, *model, names->baseName);
    run.say("%s", sceneListing(*model).c_str());

    // The scene XML.  A missing pano.xml ends the run here and leaves the
    // scratch file as far as it was written; so does a scratch file that
    // cannot be written (what was written is gone then).
    frontend::ScratchOutput scratch(run, names->xmlScratchPath);
    // A false return from the callback ends the write early. Gallery scenes are appended only
    // after the scene XML succeeded.
    const bool written = scratch.write([&](textconv::TextWriter& out) {
        if (!writeSceneXml(run, *model, names->listDirectory, names->baseName, out)) return false;
        writeGalleryScenes(*model, out);
        return true;
    });
    // markFailed makes the exit status show the failed scene XML. The pages and loader are then
    // never written.
    if (!written) {
        run.markFailed();
        return run.exitStatus();
    }

    // The pages depend only on the base name, not on the scratch file. A failed main page only
    // skips the "Created" message.
    if (writeMainPage(run, names->mainPagePath, names->baseName)) {
        run.say("%s has been Created.\n", names->mainPagePath.c_str());
    }
    // The start page's result is kept so its message can follow the loader write.
    const bool startPage = writeStartScenePage(run, names->startScenePath, names->baseName);
    writeLoaderXml(run, names->loaderPath);
    if (startPage) run.say("%s has been Created.\n", names->startScenePath.c_str());

    // Turns the ANSI scratch file into the UTF-8 scene XML. A failure is recorded as an error, but
    // the run continues so the scratch file is still removed.
    if (scratch.convertTo(names->sceneXmlPath)) {
        run.say("\n%s has been Created.\n", names->sceneXmlPath.c_str());
    } else {
        run.say("\nXml Script Code Conversion Error!\n");
        run.error("the scene XML %s was not written", names->sceneXmlPath.c_str());
    }
    // Reached after either outcome of the conversion, so the scratch file does not stay behind
    // when the scene XML failed.
    scratch.remove();
    return run.exitStatus();
}

}  // namespace scene
