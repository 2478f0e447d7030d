// The five programs as the tests that run each of them alike see them: the
// argument of a run on a small fixture, the files it reads and writes, and
// the lines it prints of its own.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

struct ProgramOutput {
    std::string name;
    const char* errorLine;  // the program's line on standard output when it is not written, or nullptr
    bool converted;         // through the output scratch file (begins with a byte-order mark)
};

struct ProgramCase {
    const char* name;
    const char* usage;   // the usage text as printed without an argument
    const char* banner;  // the banner line, without its line feed
    std::string argument;
    std::string listName;
    std::string fixture;                // source path of the list file
    std::vector<std::string> panorama;  // scene folders given the fixture's pano.xml (Vistacraft)
    std::vector<ProgramOutput> outputs;
    std::string scratchList;
    std::string outputScratch;
    const char* notFound;       // the program's line for a list file it cannot read, up to the path
    std::string namesLines;     // the lines that name the run's files for argument, before the list is read
    // Arguments that name a file the run writes or deletes as the list file
    // (the programs that read the list under the name given).
    std::vector<std::string> clashingArguments;
};

const std::vector<ProgramCase>& programCases();

// Test names and messages show the program's name.
void PrintTo(const ProgramCase& p, std::ostream* os);

// The contents an output has before a run: "earlier <name>\n".
std::string earlier(const std::string& name);

// Lays out in dir the program's list file (UTF-8 with a byte-order mark
// when withBom, so that a scratch list is written; else ANSI), its panoramas,
// and an earlier version of every output.  Returns the list file's bytes.
std::string laySite(const ProgramCase& p, const std::string& dir, bool withBom);

}  // namespace testsupport
