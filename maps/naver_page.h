// Markwell's Naver map page: one marker per site and one shared info window
// that links to the site's panorama tour.
#pragma once

#include "frontend/frontend.h"
#include "menu/menu_script.h"
#include "textconv/textfile.h"

namespace maps {

// Writes the page as ANSI text for the split menu script, whose coordinates
// are settled (menu/coordinates.h).
void writeNaverPage(textconv::TextWriter& out, const menu::MenuScript& menu);

}  // namespace maps
