#include "maps/frame.h"

namespace maps {

Names formNames(const std::string& argument, const MapProgram& program) {
    Names names;
    static_cast<menu::ScriptNames&>(names) = menu::scriptNames(argument);
    names.outputPath = names.stem + program.outputSuffix;
    return names;
}

std::vector<std::string> Names::written() const { return {scratchPath, scratchListPath, outputPath}; }

int runMapProgram(const MapProgram& program, int argc, char** argv) {
    frontend::Run run(program.info, argc, argv);
    if (!run.begin()) return run.exitStatus();

    const Names names = formNames(run.argument(), program);
    run.say("List File: %s\n", names.listPath.c_str());
    run.say(program.outputLine, names.outputPath.c_str());

    // The scratch text is "%s.txt", and editors save list files from
    // Notepad as .txt: such a list would be overwritten and deleted.
    if (frontend::refuseListClash(run, names.listPath, names.written())) return run.exitStatus();

    const std::optional<menu::MenuScript> read =
        menu::readMenuList(run, names.listPath, names.scratchListPath, program.siteCapacity, program.split);
    if (!read) return run.exitStatus();
    const menu::MenuScript& menu = *read;

    frontend::ScratchOutput scratch(run, names.scratchPath);
    const bool written = scratch.write([&](textconv::TextWriter& out) {
        program.write(out, names, menu);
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
        run.say(program.createdLine, names.outputPath.c_str());
    } else {
        run.say("%s", program.conversionError);
        run.error("%s was not written", names.outputPath.c_str());
    }
    scratch.remove();
    return run.exitStatus();
}

}  // namespace maps
