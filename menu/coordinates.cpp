#include "menu/coordinates.h"

#include "frontend/messages.h"
#include "textconv/numbers.h"

namespace menu {

namespace {

// Makes text a plain decimal number, with a warning when it was not one;
// notNumber takes the site, the text as written and the number written.
void settle(frontend::Run& run, const std::string& listPath, const SiteRecord& site, const char* notNumber,
            std::string& text) {
    bool plain = false;
    std::string number = textconv::coordinateText(text, plain);
    if (plain) return;
    run.warningAt(listPath, site.lineNumber, notNumber, frontend::consoleText(site.siteName).c_str(),
                  frontend::consoleText(text).c_str(), number.c_str());
    text = number;
}

// The value of a settled coordinate (the limit only keeps it finite).
double valueOf(const std::string& number) { return textconv::decimalValue(number, textconv::numberLimit); }

bool within(double value, double bound) { return value >= -bound && value <= bound; }

// A position off the globe is kept as written, since only its author knows
// what was meant; the warning names it.  A latitude beyond ±90 whose
// longitude would make a valid latitude is most often the two swapped.
void checkRange(frontend::Run& run, const std::string& listPath, const SiteRecord& site) {
    const double latitude = valueOf(site.latitude);
    const double longitude = valueOf(site.longitude);
    if (!within(latitude, 90)) {
        const bool swapped = within(longitude, 90) && within(latitude, 180);
        const std::string name = frontend::consoleText(site.siteName);
        if (swapped)
            run.warningAt(listPath, site.lineNumber,
                          "site \"%s\": the latitude %s lies outside -90..90 (latitude and longitude swapped?)",
                          name.c_str(), site.latitude.c_str());
        else
            run.warningAt(listPath, site.lineNumber, "site \"%s\": the latitude %s lies outside -90..90",
                          name.c_str(), site.latitude.c_str());
    }
    if (!within(longitude, 180))
        run.warningAt(listPath, site.lineNumber, "site \"%s\": the longitude %s lies outside -180..180",
                      frontend::consoleText(site.siteName).c_str(), site.longitude.c_str());
}

}  // namespace

void settleCoordinates(frontend::Run& run, const std::string& listPath, MenuScript& menu) {
    for (int k = 0; k < menu.siteCount(); ++k) {
        SiteRecord& site = menu.sites[static_cast<std::size_t>(k)];
        settle(run, listPath, site, N_("site \"%s\": the latitude \"%s\" is not a number; written as %s"),
               site.latitude);
        settle(run, listPath, site, N_("site \"%s\": the longitude \"%s\" is not a number; written as %s"),
               site.longitude);
        checkRange(run, listPath, site);
    }
}

}  // namespace menu
