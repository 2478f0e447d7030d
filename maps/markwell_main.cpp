// Markwell: a menu script becomes an HTML page that shows the sites as
// markers on a Naver map.
#include "frontend/frontend.h"
#include "maps/frame.h"

int main(int argc, char** argv) { return frontend::runEach(argc, argv, maps::runMarkwell); }
