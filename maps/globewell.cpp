// Globewell: a menu script becomes a Google Earth KML file for an aerial tour.
#include "frontend/messages.h"
#include "maps/frame.h"
#include "menu/kml.h"

namespace maps {

const MapProgram globewell{
    .info = {
        .command = "globewell",
        .usage = "\nUsage: Globewell <Halvane Menu Script>  \n",
        .banner = "\nGoogle Earth KML Script Generator 2.0 (2020/06/01)",
        .about = N_("Reads a menu script, Name.lst (the .lst may be left out), and writes beside it\n"
                    "the Google Earth file Name.kml with a placemark for each site.\n"),
    },
    .outputSuffix = ".kml",
    .outputLine = "KML File: %s\n",
    .createdLine = "KML File %s has been Created.\n",
    .conversionError = "KML File Code Conversion Error!\n",
    // The folder of placemarks is named by the base name.
    .write = [](textconv::TextWriter& out, const Names& names, const menu::MenuScript& menu) {
        menu::writeKml(out, frontend::commandTextAnsi(names.baseName), menu);
    },
};

int runGlobewell(int argc, char** argv) { return runMapProgram(globewell, argc, argv); }

}  // namespace maps
