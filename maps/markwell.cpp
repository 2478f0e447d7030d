// Markwell: a menu script becomes an HTML page that shows the sites as
// markers on a Naver map.
#include "frontend/messages.h"
#include "maps/frame.h"
#include "maps/naver_page.h"

namespace maps {

const MapProgram markwell{
    .info = {
        .command = "markwell",
        .usage = "\nUsage: Markwell <Halvane Menu Script>  \n",
        .banner = "\nNaver Map API Script Generator 2.0 (2020/06/01)",
        .about = N_("Reads a menu script, Name.lst (the .lst may be left out), and writes beside it\n"
                    "the page NameNmap.htm, which shows each site as a marker on a Naver map.\n"),
    },
    .outputSuffix = "Nmap.htm",
    .outputLine = "Nmap File: %s\n",
    .createdLine = "Naver Map API Script File %s has been Created.\n",
    .conversionError = "Script File Code Conversion Error!\n",
    .write = [](textconv::TextWriter& out, const Names&, const menu::MenuScript& menu) { writeNaverPage(out, menu); },
};

int runMarkwell(int argc, char** argv) { return runMapProgram(markwell, argc, argv); }

}  // namespace maps
