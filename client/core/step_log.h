// The step log: "errors.txt" in the current folder holds the last step the client reached, so that
// after a failed start it names where the start ended.
#pragma once

#include <string>

namespace client {

inline constexpr const char* kStepLogFileName = "errors.txt";

// Replaces the log with one line, "Debug: <text>". Failures to write are ignored: the log is a
// diagnostic, never a reason to stop.
void LogStep(const char* text);

}  // namespace client
