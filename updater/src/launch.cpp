// Starting the game, the settings program and the website.
#include "updater/launch.h"

#include <thread>

#include "platform/paths.h"
#include "platform/process.h"
#include "updater/patch_texts.h"

namespace updater {

std::vector<std::string> SplitArguments(const std::string& commandLine) {
    std::vector<std::string> arguments;
    std::string current;
    bool inQuotes = false, inArgument = false;
    for (const char c : commandLine) {
        if (c == '"') {
            inQuotes = !inQuotes;
            inArgument = true;
        } else if ((c == ' ' || c == '\t') && !inQuotes) {
            if (inArgument) arguments.push_back(current);
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument) arguments.push_back(current);
    return arguments;
}

namespace {

// Programs the description names are relative to the installation, whatever the current folder.
std::string InInstallation(const std::string& installDir, const std::string& program) {
    if (program.empty() || program[0] == '/' || program[0] == '\\') return program;
    return platform::JoinPath(installDir, program);
}

}  // namespace

const char* StartPlay(const LaunchValues& values, const std::string& installDir) {
    if (values.program.empty()) return texts::kNoProgram;
    if (platform::StartProgram(InInstallation(installDir, values.program), SplitArguments(values.arguments), installDir) < 0)
        return texts::kProgramFailed;
    return nullptr;
}

const char* StartOptions(const LaunchValues& values, const std::string& installDir) {
    if (values.setupProgram.empty()) return texts::kNoSetupProgram;
    const int child = platform::StartProgram(InInstallation(installDir, values.setupProgram), {}, installDir);
    if (child < 0) return texts::kSetupFailed;
    // The updater stays open beside the settings program: collect it when it ends so it leaves no
    // defunct entry behind.
    std::thread([child] { platform::WaitProgram(child); }).detach();
    return nullptr;
}

const char* OpenWebsite(const LaunchValues& values) {
    if (values.website.empty()) return texts::kNoWebsite;
    if (!platform::OpenAddress(values.website)) return texts::kWebsiteFailed;
    return nullptr;
}

}  // namespace updater
