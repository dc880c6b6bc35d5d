// Runs a program of the game directory and collects what it printed and how it ended.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace art_test {

struct ToolRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

inline ToolRun RunProgram(const std::string& program, const std::string& arguments) {
    const char* gameDir = std::getenv("QUORIN_GAME_DIR");
    const std::string command = std::string(gameDir != nullptr ? gameDir : ".") + "/" + program + " " + arguments + " 2>&1";
    ToolRun run;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

inline ToolRun RunArt(const std::string& arguments) { return RunProgram("quorin-art", arguments); }

}  // namespace art_test
