// Netloom: turns an ontology data file into one HTML page that draws the
// ontology as a vis.js network.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ontology {

// The files of one run, all derived from the command-line argument.  The
// argument names the file with an extension; whatever the extension, the
// file read is the stem with ".lst", and the page is the stem with ".htm".
struct Names {
    std::string stem;             // the argument cut at the first dot of its last component
    std::string baseName;         // the stem after its last '\' or '/'
    std::string listPath;         // <stem>.lst
    std::string scratchListPath;  // <stem>.asc: ANSI copy of a list file that is not ANSI
    std::string scratchPath;      // <stem>.out: the page as ANSI text before its conversion
    std::string pagePath;         // <stem>.htm

    // Every path the run writes or deletes.
    std::vector<std::string> written() const;
};

// Nothing when the argument has no extension.
std::optional<Names> formNames(const std::string& argument);

// The whole run of the program; returns the exit status.
int runNetloom(int argc, char** argv);

}  // namespace ontology
