// Netloom's run: names, normalisation and reading of the ontology data
// file, the checks of its names, the page through its scratch file.
#include "ontology/netloom.h"

#include <string>
#include <string_view>

#include "frontend/frontend.h"
#include "frontend/messages.h"
#include "ontology/ontology.h"

namespace ontology {

// Every path is the stem plus a fixed suffix, so the extension given is dropped: if the dot found
// is the one in "onto.txt", the stem is "onto", the file read is onto.lst and the page is
// onto.htm.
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

// The list file itself is left out, so these are exactly the paths the list file must not coincide
// with.
std::vector<std::string> Names::written() const { return {scratchListPath, scratchPath, pagePath}; }

namespace {

const frontend::ProgramInfo programInfo{
    .command = "netloom",
    .usage = "\nUsage: Netloom <Ontology Data File> \n",
    .banner = "\nVisualization Script Converter 3.0 (2017/06/12)",
    .about = N_("Reads the ontology data file Name.lst (give it with an extension: the file\n"
                "read is always Name.lst) and writes the network page Name.htm beside it, which\n"
                "draws the classes, nodes and links with vis-network.\n"),
};

// The error for a name that did not resolve: the record's place, the line
// the program printed for it, and why it fails the run.
void reportUnresolved(frontend::Run& run, const std::string& listPath, long listLine, Unresolved what,
                      const std::string& name) {
    const char* path = listPath.c_str();
    const std::string shown = frontend::consoleText(name);
    // Each case returns after its one error; a value outside the four cases reports nothing.
    switch (what) {
    case Unresolved::className:
        run.error("%s:%ld: Class Name %s in the Node List is Invalid!: no class of that name in the class list", path,
                  listLine, shown.c_str());
        return;
    case Unresolved::node1:
        run.error("%s:%ld: Node 1 ID %s in the Link List is Invalid!: no node with that id in the node list", path,
                  listLine, shown.c_str());
        return;
    case Unresolved::node2:
        run.error("%s:%ld: Node 2 ID %s in the Link List is Invalid!: no node with that id in the node list", path,
                  listLine, shown.c_str());
        return;
    case Unresolved::relation:
        run.error("%s:%ld: Relation Name %s in the Link List is Invalid!: no relation of that name in the relation "
                  "list",
                  path, listLine, shown.c_str());
        return;
    }
}

}  // namespace

// The steps run in a fixed order: start the run, form the names, check the list path against the
// written paths, read, resolve, replace underscores, write the scratch page, convert it to the
// page, and remove the scratch file; each failure returns the run's exit status at once.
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
    // This check comes before the list file is opened, so a clash stops the run before any file is
    // read or written.
    if (frontend::refuseListClash(run, listPath, names->written())) return run.exitStatus();

    OntologyModel model;
    {
        frontend::ListFile list(run, listPath, names->scratchListPath);
        if (!list.open()) {
            // Only a missing file gets the "Not Found" line; any other open failure returns with
            // whatever status the ListFile left.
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
    const bool resolved = resolve(model, [&](const std::string& line, long listLine, Unresolved what,
                                             const std::string& name) {
        run.say("%s", frontend::consoleText(line).c_str());
        reportUnresolved(run, listPath, listLine, what, name);
    });
    // resolve stops at the first failing group of checks, so the messages said above may cover
    // only classes, only link ends, or only relations.
    if (!resolved) {
        run.error("%s was not written", pagePath.c_str());
        return run.exitStatus();
    }
    // This runs only after resolve, because resolve matches link relation names as written;
    // replacing underscores first would make a relation name with '_' fail to match its record.
    replaceUnderscores(model);

    frontend::ScratchOutput scratch(run, names->scratchPath);
    const std::string baseNameAnsi = frontend::commandTextAnsi(names->baseName);
    // The writer callback always reports success, so a failure here comes from the scratch output
    // itself.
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
    // The scratch file is removed only after a successful conversion; every earlier return leaves
    // it in place.
    scratch.remove();
    return run.exitStatus();
}

}  // namespace ontology
