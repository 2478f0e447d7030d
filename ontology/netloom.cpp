// Netloom's run: names, normalisation and reading of the ontology data
// file, the checks of its names, the page through its scratch file.
#include "ontology/netloom.h"

#include <string>
#include <string_view>

#include "frontend/frontend.h"
#include "ontology/ontology.h"

namespace ontology {

std::optional<Names> formNames(const std::string& argument) {
    const std::size_t dot = frontend::firstExtensionDot(argument);
    if (dot == std::string::npos) return std::nullopt;
    Names names;
    names.stem = argument.substr(0, dot);
    names.baseName = std::string(frontend::lastComponent(names.stem));
    names.listPath = names.stem + ".lst";
    names.scratchListPath = names.stem + ".asc";
    names.scratchPath = names.stem + ".out";
    names.pagePath = names.stem + ".htm";
    return names;
}

std::vector<std::string> Names::written() const { return {scratchListPath, scratchPath, pagePath}; }

namespace {

const frontend::ProgramInfo programInfo{
    .command = "netloom",
    .usage = "\nUsage: Netloom <Ontology Data File> \n",
    .banner = "\nVisualization Script Converter 3.0 (2017/06/12)",
    .about = "Reads the ontology data file Name.lst (give it with an extension: the file\n"
             "read is always Name.lst) and writes the network page Name.htm beside it, which\n"
             "draws the classes, nodes and links with vis-network.\n",
};

// Why a name that did not resolve fails the run.
const char* invalidReason(Unresolved what) {
    switch (what) {
    case Unresolved::className: return "no class of that name in the class list";
    case Unresolved::node: return "no node with that id in the node list";
    case Unresolved::relation: return "no relation of that name in the relation list";
    }
    return "the data does not hold together";
}

}  // namespace

int runNetloom(int argc, char** argv) {
    frontend::Run run(programInfo, argc, argv);
    if (!run.begin()) return run.exitStatus();

    const std::optional<Names> names = formNames(run.argument());
    if (!names) {
        run.refuse("give the ontology data file with its extension (for example onto.lst): %s",
                   run.argument().c_str());
        return run.exitStatus();
    }
    const std::string& listPath = names->listPath;
    const std::string& pagePath = names->pagePath;
    if (frontend::refuseListClash(run, listPath, names->written())) return run.exitStatus();

    OntologyModel model;
    {
        frontend::ListFile list(run, listPath, names->scratchListPath);
        if (!list.open()) {
            if (list.notFound()) {
                run.say("Ontology Plan \"%s\" Not Found!\n", listPath.c_str());
                list.reportNotFound();
            }
            return run.exitStatus();
        }
        readOntology(list, model);
        list.close();
    }

    // Each message also as an error with the file and line of the record it
    // is about, so that an editor finds the record.
    const bool resolved = resolve(model, [&](const std::string& line, long listLine, Unresolved what) {
        const std::string text = frontend::consoleText(line);
        run.say("%s", text.c_str());
        std::string_view message(text);
        while (!message.empty() && message.back() == '\n') message.remove_suffix(1);
        run.error("%s:%ld: %.*s: %s", listPath.c_str(), listLine, static_cast<int>(message.size()), message.data(),
                  invalidReason(what));
    });
    if (!resolved) {
        run.error("%s was not written", pagePath.c_str());
        return run.exitStatus();
    }
    replaceUnderscores(model);

    frontend::ScratchOutput scratch(run, names->scratchPath);
    const std::string baseNameAnsi = frontend::commandTextAnsi(names->baseName);
    if (!scratch.write([&](textconv::TextWriter& out) {
            writeNetworkPage(out, model, baseNameAnsi);
            return true;
        })) {
        run.markFailed();
        return run.exitStatus();
    }
    if (!scratch.convertTo(pagePath)) {
        // The output scratch file stays for inspection.
        run.say("Output File Encoding Conversion Error.\n");
        run.error("%s was not written; the page's text is left in %s", pagePath.c_str(), scratch.path().c_str());
        return run.exitStatus();
    }
    run.say("Visualization Script %s has been Created.\n", pagePath.c_str());
    scratch.remove();
    return run.exitStatus();
}

}  // namespace ontology
