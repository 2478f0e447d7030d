#include "menu/coordinates.h"

#include "textconv/numbers.h"

namespace menu {

namespace {

// Makes text a plain decimal number, with a warning when it was not one.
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
        run.warningAt(listPath, site.lineNumber, "site \"%s\": the latitude %s lies outside -90..90%s",
                      frontend::consoleText(site.siteName).c_str(), site.latitude.c_str(),
                      swapped ? " (latitude and longitude swapped?)" : "");
    }
    if (!within(longitude, 180))
        run.warningAt(listPath, site.lineNumber, "site \"%s\": the longitude %s lies outside -180..180",
                      frontend::consoleText(site.siteName).c_str(), site.longitude.c_str());
}

}  // namespace

void settleCoordinates(frontend::Run& run, const std::string& listPath, MenuScript& menu) {
    for (int k = 0; k < menu.siteCount(); ++k) {
        SiteRecord& site = menu.sites[static_cast<std::size_t>(k)];
        settle(run, listPath, site, "latitude", site.latitude);
        settle(run, listPath, site, "longitude", site.longitude);
        checkRange(run, listPath, site);
    }
}

}  // namespace menu
