// The programs as the tests that run each of them alike see them: the
// argument of a run on a small fixture, the files it reads and writes, and
// the lines it prints of its own.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

struct ProgramOutput {
    std::string name;
    const char* errorLine = nullptr;  // the program's line on standard output when it is not written, or nullptr
    bool converted = false;           // through the output scratch file (begins with a byte-order mark)
};

// One row of the table; the rows are written with designated initializers,
// and the fields with a default may be left out.
struct ProgramCase {
    const char* name;    // as in programs.txt
    const char* usage;   // the usage text as printed without an argument
    const char* banner;  // the banner line, without its line feed
    std::string argument;
    std::string listName;
    std::string fixture;                     // source path of the list file
    std::vector<std::string> panorama = {};  // scene folders given the fixture's pano.xml (Vistacraft)
    std::vector<ProgramOutput> outputs;
    std::string scratchList;
    std::string outputScratch;
    const char* notFound;         // the program's line for a list file it cannot read, up to the path
    std::string namesLines = {};  // the lines that name the run's files for argument, before the list is read
    // Arguments that name a file the run writes or deletes as the list file
    // (the programs that read the list under the name given).
    std::vector<std::string> clashingArguments = {};
};

// A row for each program of programs.txt, in its order.
const std::vector<ProgramCase>& programCases();

// The names in programs.txt, in its order.
std::vector<std::string> listedPrograms();

// Test names and messages show the program's name.
void PrintTo(const ProgramCase& p, std::ostream* os);

// The contents an output has before a run: "earlier <name>\n".
std::string earlier(const std::string& name);

// Lays out in dir the program's list file (UTF-8 with a byte-order mark
// when withBom, so that a scratch list is written; else ANSI), its panoramas,
// and an earlier version of every output.  Returns the list file's bytes.
std::string laySite(const ProgramCase& p, const std::string& dir, bool withBom);

}  // namespace testsupport
