// How quorin-art reports problems.
#include <cstdio>

#include "commands.h"

namespace art_tool {

// Both helpers prefix their stderr line with "quorin-art: " and return the exit code a command
// hands back: Fail returns kExitFailed, and UsageError returns kExitUsage after also printing the
// usage line and the --help hint.
int Fail(const std::string& message) {
    std::fprintf(stderr, "quorin-art: %s\n", message.c_str());
    return kExitFailed;
}

int UsageError(const std::string& problem, const char* usage) {
    std::fprintf(stderr, "quorin-art: %s\nusage: quorin-art %s\n(quorin-art --help explains every command)\n",
                 problem.c_str(), usage);
    return kExitUsage;
}

}  // namespace art_tool
