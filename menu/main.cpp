// Portalcraft: a menu script becomes the entry, menu and map XML files, the
// KML file and the start page of an exhibition project.
#include "frontend/frontend.h"
#include "menu/portalcraft.h"

int main(int argc, char** argv) { return frontend::runEach(argc, argv, menu::runPortalcraft); }
