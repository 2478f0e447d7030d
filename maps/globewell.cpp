// Globewell: a menu script becomes a Google Earth KML file for an aerial tour.
#include "maps/frame.h"

namespace maps {

namespace {

const MapProgram globewell{
    .info = {
        .command = "globewell",
        .usage = "\nUsage: Globewell <Halvane Menu Script>  \n",
        .banner = "\nGoogle Earth KML Script Generator 2.0 (2020/06/01)",
        .about = "Reads a menu script, Name.lst (the .lst may be left out), and writes beside it\n"
                 "the Google Earth file Name.kml with a placemark for each site.\n",
    },
    .output = MapOutput::kml,
};

}  // namespace

int runGlobewell(int argc, char** argv) { return runMapProgram(globewell, argc, argv); }

}  // namespace maps
