// --help and --version, answered the same way by every program of the suite.
#pragma once

namespace platform {

struct ProgramInfo {
    const char* name;     // as the player types it
    const char* usage;    // the usage lines, each ending in a line feed; nullptr: the program
                          // answers --help itself
    const char* summary;  // one paragraph: what the program does
};

// The suite's version ("0.1").
const char* SuiteVersion();

// When the first argument is --help or --version, prints the answer on standard output and returns
// true: the program then ends with exit status 0. Any other command line returns false.
bool AnswerHelpOrVersion(int argc, char** argv, const ProgramInfo& info);

}  // namespace platform
