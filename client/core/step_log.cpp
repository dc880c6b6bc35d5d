#include "core/step_log.h"

#include <cstdio>

namespace client {

void LogStep(const char* text) {
    // Opened and closed on every step, so the file is complete even when the next step crashes.
    std::FILE* file = std::fopen(kStepLogFileName, "w");
    if (file == nullptr) return;
    std::fprintf(file, "Debug: %s\n", text != nullptr ? text : "");
    std::fclose(file);
}

}  // namespace client
