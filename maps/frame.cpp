#include "maps/frame.h"

#include "maps/naver_page.h"
#include "menu/kml.h"
#include "menu/menu_script.h"

namespace maps {

std::optional<Names> formNames(const std::string& argument, MapOutput output) {
    Names names;
    static_cast<menu::ScriptNames&>(names) = menu::scriptNames(argument);
    switch (output) {
    case MapOutput::naverPage: names.outputPath = names.stem + "Nmap.htm"; break;
    case MapOutput::kml: names.outputPath = names.stem + ".kml"; break;
    }
    return names;
}

std::vector<std::string> Names::written() const { return {scratchPath, scratchListPath, outputPath}; }

namespace {

// Each program's own console lines.
void sayOutputPath(frontend::Run& run, MapOutput output, const std::string& path) {
    switch (output) {
    case MapOutput::naverPage: run.say("Nmap File: %s\n", path.c_str()); break;
    case MapOutput::kml: run.say("KML File: %s\n", path.c_str()); break;
    }
}

void sayCreated(frontend::Run& run, MapOutput output, const std::string& path) {
    switch (output) {
    case MapOutput::naverPage: run.say("Naver Map API Script File %s has been Created.\n", path.c_str()); break;
    case MapOutput::kml: run.say("KML File %s has been Created.\n", path.c_str()); break;
    }
}

void sayConversionError(frontend::Run& run, MapOutput output) {
    switch (output) {
    case MapOutput::naverPage: run.say("Script File Code Conversion Error!\n"); break;
    case MapOutput::kml: run.say("KML File Code Conversion Error!\n"); break;
    }
}

// The output's ANSI text for the read and split menu script.
void writeOutput(MapOutput output, textconv::TextWriter& out, const Names& names, const menu::MenuScript& menu) {
    switch (output) {
    case MapOutput::naverPage: writeNaverPage(out, menu); break;
    // The folder of placemarks is named by the base name.
    case MapOutput::kml: menu::writeKml(out, frontend::commandTextAnsi(names.baseName), menu); break;
    }
}

}  // namespace

int runMapProgram(const MapProgram& program, int argc, char** argv) {
    frontend::Run run(program.info, argc, argv);
    if (!run.begin()) return run.exitStatus();

    const Names names = *formNames(run.argument(), program.output);
    run.say("List File: %s\n", names.listPath.c_str());
    sayOutputPath(run, program.output, names.outputPath);

    // The scratch text is "%s.txt", and editors save list files from
    // Notepad as .txt: such a list would be overwritten and deleted.
    if (frontend::refuseListClash(run, names.listPath, names.written())) return run.exitStatus();

    const std::optional<menu::MenuScript> read = menu::readMenuList(
        run, names.listPath, names.scratchListPath, menu::mapSiteCapacity, menu::SceneSplit::pageFiles);
    if (!read) return run.exitStatus();
    const menu::MenuScript& menu = *read;

    frontend::ScratchOutput scratch(run, names.scratchPath);
    const bool written = scratch.write([&](textconv::TextWriter& out) {
        writeOutput(program.output, out, names, menu);
        return true;
    });
    if (!written) {
        // Nothing of the scratch file is left (it was never created, or the
        // writer removed it after a failed write): a file or folder of that
        // name that was there before is not ours to delete.
        run.markFailed();
        return run.exitStatus();
    }
    if (scratch.convertTo(names.outputPath)) {
        sayCreated(run, program.output, names.outputPath);
    } else {
        sayConversionError(run, program.output);
        run.error("%s was not written", names.outputPath.c_str());
    }
    scratch.remove();
    return run.exitStatus();
}

}  // namespace maps
