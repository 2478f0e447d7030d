// Netloom's whole run on any ontology data file, in a fresh folder: the
// list file stays as it was; a run that reports success leaves the page,
// with whole script elements, and no scratch file; a failed run (names that
// do not resolve) leaves no page.
#include <cstdint>
#include <string>

#include "fuzz/common.h"
#include "ontology/netloom.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::muteStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Folder dir;
    const int status = fuzz::runOnInput(ontology::runNetloom, "netloom", dir, "onto.lst", "onto.lst", data, size);
    FUZZ_CHECK(status == 0 || status == 1, "exit status " + std::to_string(status));
    FUZZ_CHECK(!fuzz::exists(dir / "onto.asc"), "the scratch list was left behind");
    if (status == 0) {
        FUZZ_CHECK(fuzz::exists(dir / "onto.htm"), "status 0 without the page");
        FUZZ_CHECK(!fuzz::exists(dir / "onto.out"), "the output scratch file was left behind");
        fuzz::checkScriptElements(dir / "onto.htm");
    } else {
        FUZZ_CHECK(!fuzz::exists(dir / "onto.htm"), "a failed run left a page");
    }
    return 0;
}
