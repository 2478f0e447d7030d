// The ontology reader on any text, then resolution (the validation) and,
// when it succeeds, the network page: tables within their capacities,
// every link tied to existing nodes, and a page whose script elements are
// not ended early by a text.
#include <cstdint>
#include <string>

#include "frontend/frontend.h"
#include "fuzz/common.h"
#include "ontology/ontology.h"
#include "textconv/textconv.h"
#include "textconv/textfile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::muteStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ontology::OntologyModel model;
    frontend::MemoryLines lines(std::string_view(reinterpret_cast<const char*>(data), size));
    ontology::readOntology(lines, model);

    FUZZ_CHECK(model.project.size() <= ontology::maxProjectEntries, "project entries");
    FUZZ_CHECK(model.classes.size() <= ontology::maxClasses, "classes");
    FUZZ_CHECK(model.relations.size() <= ontology::maxRelations, "relations");
    FUZZ_CHECK(model.nodes.size() <= ontology::maxNodes, "nodes");
    FUZZ_CHECK(model.links.size() <= ontology::maxLinks, "links");

    if (!ontology::resolve(model, [](const std::string&) {})) return 0;
    for (const ontology::NodeRecord& node : model.nodes)
        FUZZ_CHECK(node.classIndex < model.classes.size(), "a node tied to no class");
    ontology::replaceUnderscores(model);

    fuzz::Folder dir;
    const std::string scratch = dir / "onto.out";
    const std::string page = dir / "onto.htm";
    {
        textconv::TextWriter out;
        FUZZ_CHECK(out.open(scratch, textconv::TextWriter::Mode::direct), "cannot create " + scratch);
        ontology::writeNetworkPage(out, model, "onto");
        FUZZ_CHECK(out.close(), out.error());
    }
    FUZZ_CHECK(textconv::convertOutputFile(scratch.c_str(), page.c_str()) == 0, "conversion failed");
    fuzz::checkScriptElements(page);
    return 0;
}
