// The demo installation for tests: datakit writes it (and its patch tree) into a folder the test
// owns, once per suite. Only for test programs built with QUORIN_DATAKIT_PROGRAM.
#pragma once

#include <filesystem>
#include <string>

#include "platform/process.h"

namespace testing_support {

#ifdef QUORIN_DATAKIT_PROGRAM
// Runs `datakit inst tree` in `folder`, its output in folder/datakit.txt. Returns datakit's exit
// status, or -1 when it could not be started. The installation is folder/inst.
inline int WriteDemoInstallation(const std::filesystem::path& folder) {
    const std::filesystem::path log = folder / "datakit.txt";
    const int process = platform::StartProgram(
        "/bin/sh", {"-c", "exec \"$0\" inst tree >\"$1\" 2>&1", QUORIN_DATAKIT_PROGRAM, log.string()}, folder.string());
    return process < 0 ? -1 : platform::WaitProgram(process);
}
#endif

}  // namespace testing_support
