/*
 * Answers the --version and --help switches shared by the suite's programs, printing to standard
 * output and returning whether the switch was handled so the caller can exit.
 */
#include "platform/program_info.h"

#include <cstdio>
#include <cstring>

namespace platform {

const char* SuiteVersion() { return QUORIN_SUITE_VERSION; }

bool AnswerHelpOrVersion(int argc, char** argv, const ProgramInfo& info) {
    // Only the first argument is looked at; a switch further along is left to the program.
    if (argc < 2 || argv[1] == nullptr) return false;
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s (Quorin) %s\n", info.name, SuiteVersion());
        return true;
    }
    // A program with a fuller help of its own answers --help itself.
    if (std::strcmp(argv[1], "--help") != 0 || info.usage == nullptr) return false;
    std::printf("%s\n%s\n\n", info.usage, info.summary);
    std::printf("  --help     show this help and exit\n"
                "  --version  show the version and exit\n\n"
                "Exit status and the files used are listed in the README of the Quorin suite.\n");
    return true;
}

}  // namespace platform
