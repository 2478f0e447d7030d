#include "menu/coordinates.h"

#include "textconv/numbers.h"

namespace menu {

namespace {

void settle(frontend::Run& run, const std::string& listPath, const SiteRecord& site, const char* field,
            std::string& text) {
    bool plain = false;
    std::string number = textconv::coordinateText(text, plain);
    if (plain) return;
    run.warningAt(listPath, site.lineNumber, "site \"%s\": the %s \"%s\" is not a number; written as %s",
                  frontend::consoleText(site.siteName).c_str(), field, frontend::consoleText(text).c_str(),
                  number.c_str());
    text = number;
}

}  // namespace

void settleCoordinates(frontend::Run& run, const std::string& listPath, MenuScript& menu) {
    for (int k = 0; k < menu.siteCount(); ++k) {
        SiteRecord& site = menu.sites[static_cast<std::size_t>(k)];
        settle(run, listPath, site, "latitude", site.latitude);
        settle(run, listPath, site, "longitude", site.longitude);
    }
}

}  // namespace menu
