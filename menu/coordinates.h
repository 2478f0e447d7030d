// Site coordinates, one rule for every output that writes them (the map XML,
// the KML, the Naver map page): a plain decimal number (a sign, digits, at
// most one dot) is written as written, anything else, an exponent form
// included, as the plain number it begins with (0 when none), with a warning.
// A latitude beyond ±90 or a longitude beyond ±180 is written as given, with
// a warning.
#pragma once

#include <string>

#include "frontend/frontend.h"
#include "menu/menu_script.h"

namespace menu {

// Replaces each latitude and longitude that is not a plain decimal number by
// the number it begins with, and warns once for each, naming the site and
// its line; then warns for each one outside its range.
void settleCoordinates(frontend::Run& run, const std::string& listPath, MenuScript& menu);

}  // namespace menu
