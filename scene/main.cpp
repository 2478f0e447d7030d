// Vistacraft: a scene script becomes the krpano scene XML of a tour, its two
// HTML pages and the loader XML.
#include "frontend/frontend.h"
#include "scene/vistacraft.h"

int main(int argc, char** argv) { return frontend::runEach(argc, argv, scene::runVistacraft); }
