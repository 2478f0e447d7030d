// Globewell: a menu script becomes a Google Earth KML file for an aerial tour.
#include "frontend/frontend.h"
#include "maps/frame.h"

int main(int argc, char** argv) { return frontend::runEach(argc, argv, maps::runGlobewell); }
