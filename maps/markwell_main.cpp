// Markwell: a menu script becomes an HTML page that shows the sites as
// markers on a Naver map.
#include "maps/frame.h"

int main(int argc, char** argv) { return maps::runMarkwell(argc, argv); }
