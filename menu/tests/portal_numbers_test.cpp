// The numbers Portalcraft computes: the catalogue bar's layout and the map
// centre.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "menu/portal.h"

namespace {

// Each expected width is 125 × (sites + 2) - 5: 245, 495 and 620, and 3995 for 30 sites. When the
// span from globe to plane is odd (125 for no site), the globe takes the half cut toward zero,
// -62, and the plane the rest, 63. The bar therefore leans half a unit right.
TEST(Catalogue, LayoutIsCentredAndHasItemsApart) {
    struct Case {
        int sites;
        int width;
        std::vector<int> positions;  // globe, sites, plane
    } cases[] = {
        {0, 245, {-62, 63}},
        {2, 495, {-187, -62, 63, 188}},
        {3, 620, {-250, -125, 0, 125, 250}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sites);
        menu::CatalogueLayout layout = menu::catalogueLayout(c.sites);
        EXPECT_EQ(layout.width, c.width);
        std::vector<int> positions{layout.globeX};
        for (int k = 1; k <= c.sites; ++k) positions.push_back(layout.siteX(k));
        positions.push_back(layout.planeX);
        EXPECT_EQ(positions, c.positions);
    }
    // 30 is Portalcraft's site capacity, so this is the widest bar it lays out.
    menu::CatalogueLayout thirty = menu::catalogueLayout(30);
    EXPECT_EQ(thirty.width, 3995);
    EXPECT_EQ(thirty.globeX, -1937);
    EXPECT_EQ(thirty.siteX(1), -1812);
    EXPECT_EQ(thirty.siteX(30), 1813);
    EXPECT_EQ(thirty.planeX, 1938);
}

// Only the coordinates are set; every other field of the script and of its sites stays empty.
menu::MenuScript sitesAt(const std::vector<std::pair<std::string, std::string>>& positions) {
    menu::MenuScript script;
    for (const auto& [latitude, longitude] : positions) {
        menu::SiteRecord site;
        site.latitude = latitude;
        site.longitude = longitude;
        script.sites.push_back(site);
    }
    return script;
}

// %g prints six significant digits, which is how the expected texts are written: 126.9826 becomes
// 126.983.
std::string printed(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

TEST(MapCentre, SumsInSinglePrecisionAndPrintsSixDigits) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> sites;
        const char* latitude;
        const char* longitude;
    } cases[] = {
        {{{"37.5796", "126.9770"}, {"37.5512", "126.9882"}}, "37.5654", "126.983"},
        {{{"37.5", "127.0"}, {"36.1", "128.5"}, {"35.2", "127"}}, "36.2667", "127.5"},
        {{{"37.50", "127.0"}, {"37.50", "128.5"}}, "37.5", "127.75"},
        {{{"37.123456789", "126.987654321"}}, "37.1235", "126.988"},
        {{{"north", "127"}, {"37.5", "127"}}, "18.75", "127"},   // not a number: counts as 0
        {{}, "37", "127"},                                        // no site: the default centre
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.latitude);
        menu::MapCentre centre = menu::mapCentre(sitesAt(c.sites));
        EXPECT_EQ(printed(centre.latitude), c.latitude);
        EXPECT_EQ(printed(centre.longitude), c.longitude);
    }
}

// Texts that a full parse would turn into infinity or NaN must still leave both fields of the
// centre finite.
TEST(MapCentre, NeverInfiniteOrNan) {
    menu::MapCentre centre = menu::mapCentre(sitesAt({{"1e999", "-1e999"}, {"nan", "inf"}, {"1e38", "1e38"}}));
    EXPECT_TRUE(std::isfinite(centre.latitude));
    EXPECT_TRUE(std::isfinite(centre.longitude));
}

}  // namespace
