// Netloom: turns an ontology data file into one HTML page that draws the
// ontology as a vis.js network.
#include "frontend/frontend.h"
#include "ontology/netloom.h"

int main(int argc, char** argv) { return frontend::runEach(argc, argv, ontology::runNetloom); }
