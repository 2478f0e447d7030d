// Portalcraft's run: names, normalisation and reading of the menu script,
// the four converted outputs through one scratch file, the start page.
#include "menu/portalcraft.h"

#include <functional>

#include "frontend/frontend.h"
#include "menu/kml.h"
#include "menu/menu_script.h"
#include "menu/portal.h"
#include "textconv/escape.h"

namespace menu {

Names formNames(const std::string& argument) {
    Names names;
    static_cast<ScriptNames&>(names) = scriptNames(argument);
    names.entryPath = names.stem + "f.xml";
    names.menuPath = names.stem + "m.xml";
    names.mapPath = names.stem + "g.xml";
    names.kmlPath = names.stem + ".kml";
    names.startPagePath = frontend::joinPath(frontend::directoryPart(names.stem), "index.htm");
    return names;
}

std::vector<std::string> Names::written() const {
    return {scratchPath, scratchListPath, entryPath, menuPath, mapPath, kmlPath, startPagePath};
}

namespace {

const frontend::ProgramInfo programInfo{
    .command = "portalcraft",
    .usage = "\nUsage: Portalcraft <Halvane Menu Script>  \n",
    .banner = "\nHalvane Menu Script Converter 3.5 (2017/10/23)",
    .about = "Reads the menu script of an exhibition project, Name.lst (the .lst may be left\n"
             "out), and writes beside it the krpano entry, menu and map XML Namef.xml,\n"
             "Namem.xml and Nameg.xml, the Google Earth file Name.kml and the start page\n"
             "index.htm.\n",
};

// The host, the folders and the scene fields go into the menu's and the
// map's load actions as they are written, as addresses must.  One that holds
// a character that ends or splits an action argument gets a warning: the
// link built from it will not load.
void warnNamesThatBreakActions(frontend::Run& run, const Names& names, const std::string& baseNameAnsi,
                               const MenuScript& menu) {
    const std::string& listPath = names.listPath;
    if (const char* c = textconv::krpanoBreakingCharacter(menu.hostValue))
        run.warningAt(listPath, menu.hostLineNumber,
                      "the host \"%s\" holds %s, which ends a krpano action argument: the links to the sites "
                      "will not work",
                      frontend::consoleText(menu.hostValue).c_str(), c);
    for (const SiteRecord& site : menu.sites) {
        const std::string name = frontend::consoleText(site.siteName);
        if (const char* c = textconv::krpanoBreakingCharacter(site.directory))
            run.warningAt(listPath, site.lineNumber,
                          "site \"%s\": the folder name \"%s\" holds %s, which ends a krpano action argument: "
                          "the links to this site will not work",
                          name.c_str(), frontend::consoleText(site.directory).c_str(), c);
        if (const char* c = textconv::krpanoBreakingCharacter(site.sceneField))
            run.warningAt(listPath, site.lineNumber,
                          "site \"%s\": the scene name \"%s\" holds %s, which ends a krpano action argument: "
                          "the links to this site will not work",
                          name.c_str(), frontend::consoleText(site.sceneField).c_str(), c);
    }
    // The base name names the menu, map and KML files in the entry's and
    // the menu's actions.
    if (const char* c = textconv::krpanoBreakingCharacter(baseNameAnsi))
        run.warning("the name \"%s\" holds %s, which ends a krpano action argument: the entry file will not "
                    "open the menu, nor the menu the map and the KML file",
                    names.baseName.c_str(), c);
}

}  // namespace

int runPortalcraft(int argc, char** argv) {
    frontend::Run run(programInfo, argc, argv);
    if (!run.begin()) return run.exitStatus();

    const Names names = formNames(run.argument());
    run.say("Halvane Name: %s\n", names.baseName.c_str());
    run.say("List File: %s\n", names.listPath.c_str());
    run.say("Menu File: %s\n", names.menuPath.c_str());
    run.say("GIS File: %s\n", names.mapPath.c_str());
    run.say("KML File: %s\n", names.kmlPath.c_str());
    run.say("HTML File: %s\n\n", names.startPagePath.c_str());

    // The scratch text is "%s.txt", and editors save list files from Notepad
    // as .txt: such a list would be overwritten and deleted.
    if (frontend::refuseListClash(run, names.listPath, names.written())) return run.exitStatus();

    const std::optional<MenuScript> read =
        readMenuList(run, names.listPath, names.scratchListPath, portalSiteCapacity, SceneSplit::startScene);
    if (!read) return run.exitStatus();
    const MenuScript& menu = *read;

    const std::string baseNameAnsi = frontend::commandTextAnsi(names.baseName);
    warnNamesThatBreakActions(run, names, baseNameAnsi, menu);
    frontend::ScratchOutput scratch(run, names.scratchPath);
    // Writes one converted output; a failure never stops the run.  The
    // caller prints the output's line.
    auto convert = [&](const std::string& path, const std::function<void(textconv::TextWriter&)>& write) {
        const bool written = scratch.write([&](textconv::TextWriter& out) {
            write(out);
            return true;
        });
        return written && scratch.convertTo(path);
    };
    auto notWritten = [&](const std::string& path) { run.error("%s was not written", path.c_str()); };

    if (convert(names.entryPath, [&](textconv::TextWriter& out) { writeEntryXml(out, baseNameAnsi, menu); })) {
        run.say("Entry File %s has been Created.\n", names.entryPath.c_str());
    } else {
        // "Enty" as the program has always printed it: kept byte for byte.
        run.say("Enty File Code Conversion Error!\n");
        notWritten(names.entryPath);
    }
    if (convert(names.menuPath, [&](textconv::TextWriter& out) { writeMenuXml(out, baseNameAnsi, menu); })) {
        run.say("Menu File %s has been Created.\n", names.menuPath.c_str());
    } else {
        run.say("Menu File Code Conversion Error!\n");
        notWritten(names.menuPath);
    }
    const MapCentre centre = mapCentre(menu);
    if (convert(names.mapPath, [&](textconv::TextWriter& out) { writeMapXml(out, baseNameAnsi, menu, centre); })) {
        run.say("GIS File %s has been Created.\n", names.mapPath.c_str());
    } else {
        run.say("GIS File Code Conversion Error!\n");
        notWritten(names.mapPath);
    }
    if (convert(names.kmlPath, [&](textconv::TextWriter& out) { writeKml(out, baseNameAnsi, menu); })) {
        run.say("KML File %s has been Created.\n", names.kmlPath.c_str());
    } else {
        run.say("KML File Code Conversion Error!\n");
        notWritten(names.kmlPath);
    }

    if (frontend::writeDirect(run, names.startPagePath,
                              [&](textconv::TextWriter& out) { writeStartPage(out, baseNameAnsi); }))
        run.say("HTML File %s has been Created.\n", names.startPagePath.c_str());

    scratch.remove();
    return run.exitStatus();
}

}  // namespace menu
