// The updater without a window: the same run, its log on standard output, retry questions answered
// from a budget given on the command line, and an exit status that tells scripts how it went.
#pragma once

#include <string>

#include "updater/patch_run.h"
#include "updater/updater_settings.h"

namespace updater {

enum ConsoleExit : int {
    kExitCurrent = 0,      // the installation is current (and the game started, with --play)
    kExitErrors = 1,       // the run ended with errors or was interrupted
    kExitUsage = 2,        // the command line was wrong
    kExitPlayFailed = 3,   // patched, but the game could not be started
};

int RunConsoleUpdater(const PatchSettings& settings, const LaunchValues& initial, int retries, bool play);

}  // namespace updater
