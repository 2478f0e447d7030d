// Netloom: turns an ontology data file into one HTML page that draws the
// ontology as a vis.js network.
//
//   netloom <Ontology Data File>
//
// The argument names the file with an extension; whatever the extension,
// the file read is the stem with ".lst", and the page is the stem with
// ".htm".  The stem ends at the first dot of the last path component.
#include <string>
#include <string_view>

#include "frontend/frontend.h"
#include "ontology/ontology.h"

namespace {

const frontend::ProgramInfo netloomInfo = {
    "netloom",
    "\nUsage: Netloom <Ontology Data File> \n",
    "\nVisualization Script Converter 3.0 (2017/06/12)",
    "Reads the ontology data file Name.lst (give it with an extension: the file\n"
    "read is always Name.lst) and writes the network page Name.htm beside it, which\n"
    "draws the classes, nodes and links with vis-network.\n",
};

// Why a line of the checks of the node and link lists fails the run.
const char* invalidReason(const std::string& line) {
    if (line.rfind("Class Name ", 0) == 0) return "no class of that name in the class list";
    if (line.rfind("Node ", 0) == 0) return "no node with that id in the node list";
    if (line.rfind("Relation Name ", 0) == 0) return "no relation of that name in the relation list";
    return "the data does not hold together";
}

}  // namespace

int main(int argc, char** argv) {
    frontend::Run run(netloomInfo, argc, argv);
    if (!run.begin()) return run.exitStatus();

    const std::string& argument = run.argument();
    const std::size_t dot = frontend::firstExtensionDot(argument);
    if (dot == std::string::npos) {
        run.refuse("give the ontology data file with its extension (for example onto.lst): %s",
                   argument.c_str());
        return run.exitStatus();
    }
    const std::string stem = argument.substr(0, dot);
    const std::string baseName(frontend::lastComponent(stem));
    const std::string listPath = stem + ".lst";
    const std::string scratchListPath = stem + ".asc";
    const std::string scratchPath = stem + ".out";
    const std::string pagePath = stem + ".htm";
    if (frontend::refuseListClash(run, listPath, {scratchListPath, scratchPath, pagePath}))
        return run.exitStatus();

    ontology::OntologyModel model;
    {
        frontend::ListFile list(run, listPath, scratchListPath);
        if (!list.open("Ontology Plan \"%s\" Not Found!\n")) return run.exitStatus();
        ontology::OntologyReader reader(model, [&list](const std::string& message) {
            list.warn("%s", frontend::consoleText(message).c_str());
        });
        std::string line;
        while (list.nextLine(line)) reader.readLine(line);
        reader.finish();
        list.close();
    }

    const bool resolved = ontology::resolve(model, [&](const std::string& line) {
        const std::string text = frontend::consoleText(line);
        run.say("%s", text.c_str());
        std::string_view what(text);
        while (!what.empty() && what.back() == '\n') what.remove_suffix(1);
        run.error("%s: %.*s: %s", listPath.c_str(), static_cast<int>(what.size()), what.data(),
                  invalidReason(line));
    });
    if (!resolved) {
        run.error("%s was not written", pagePath.c_str());
        return run.exitStatus();
    }
    ontology::replaceUnderscores(model);

    frontend::ScratchOutput scratch(run, scratchPath);
    const std::string baseNameAnsi = frontend::commandTextAnsi(baseName);
    if (!scratch.write([&](textconv::TextWriter& out) {
            ontology::writeNetworkPage(out, model, baseNameAnsi);
            return true;
        })) {
        run.markFailed();
        return run.exitStatus();
    }
    if (!scratch.convertTo(pagePath)) {
        // The output scratch file stays for inspection.
        run.say("Output File Encoding Conversion Error.\n");
        run.error("%s was not written; the page's text is left in %s", pagePath.c_str(), scratchPath.c_str());
        return run.exitStatus();
    }
    run.say("Visualization Script %s has been Created.\n", pagePath.c_str());
    scratch.remove();
    return run.exitStatus();
}
