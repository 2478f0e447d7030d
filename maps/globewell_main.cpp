// Globewell: a menu script becomes a Google Earth KML file for an aerial tour.
#include "maps/frame.h"

int main(int argc, char** argv) { return maps::runGlobewell(argc, argv); }
