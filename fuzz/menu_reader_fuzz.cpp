// The menu script reader on any list file, in both of its uses: Portalcraft
// (30 sites, start scenes split off) and the map programs (100 sites, page
// files split off).  The reader keeps its capacities, and the KML written
// from what it read is well-formed.
#include <cstdint>
#include <string>

#include "frontend/frontend.h"
#include "fuzz/common.h"
#include "menu/kml.h"
#include "menu/menu_script.h"
#include "textconv/textconv.h"
#include "textconv/textfile.h"

namespace {

void readAs(const fuzz::Folder& dir, std::string_view input, int capacity, menu::SceneSplit split) {
    menu::MenuScript script;
    frontend::MemoryLines lines(input);
    menu::readMenuScript(lines, script, capacity);
    menu::splitSceneFields(script, split);
    FUZZ_CHECK(script.siteCount() >= 0 && script.siteCount() <= capacity, "site count beyond the capacity");
    FUZZ_CHECK(script.sites.size() == static_cast<std::size_t>(script.siteCount()), "sites and site count differ");
    for (const menu::SiteRecord& site : script.sites) {
        menu::LinkForm form = menu::linkForm(site);
        if (split == menu::SceneSplit::startScene)
            FUZZ_CHECK(form != menu::LinkForm::pageFile, "a page file in Portalcraft's split");
    }

    const std::string scratch = dir / "menu.txt";
    const std::string output = dir / "menu.kml";
    {
        textconv::TextWriter out;
        FUZZ_CHECK(out.open(scratch, textconv::TextWriter::Mode::direct), "cannot create " + scratch);
        menu::writeKml(out, "menu", script);
        FUZZ_CHECK(out.close(), out.error());
    }
    FUZZ_CHECK(textconv::convertOutputFile(scratch.c_str(), output.c_str()) == 0, "conversion failed");
    fuzz::checkXmlOutput(output);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::muteStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Folder dir;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    readAs(dir, input, menu::portalSiteCapacity, menu::SceneSplit::startScene);
    readAs(dir, input, menu::mapSiteCapacity, menu::SceneSplit::pageFiles);
    return 0;
}
