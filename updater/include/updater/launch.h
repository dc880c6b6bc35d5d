// What the Play, Options and Website buttons do, apart from the window: shared by the window and
// the headless `--play`.
#pragma once

#include <string>
#include <vector>

#include "updater/patch_run.h"

namespace updater {

// nullptr when the program or address was started; else the message to show.
const char* StartPlay(const LaunchValues& values, const std::string& installDir);
const char* StartOptions(const LaunchValues& values, const std::string& installDir);
const char* OpenWebsite(const LaunchValues& values);

// A command line split as the original system's programs read theirs: blanks separate arguments,
// double quotes group blanks into one.
std::vector<std::string> SplitArguments(const std::string& commandLine);

}  // namespace updater
