// Starting programs (posix_spawn) and opening addresses with the desktop's handler.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/crash.h"
#include "platform/dialog.h"
#include "platform/paths.h"
#include "platform/process.h"

extern char** environ;

namespace platform {
namespace {

constexpr const char* kOpenCommandVariable = "QUORIN_OPEN_COMMAND";
constexpr const char* kDefaultOpenCommand = "xdg-open";
constexpr const char* kWindowsProgramSuffix = ".exe";
// Exit status reported for a program ended by a signal: 128 + the signal, as shells report it.
constexpr int kSignalStatusBase = 128;

bool IsExecutableFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool EndsWithExe(const std::string& name) {
    const size_t length = std::strlen(kWindowsProgramSuffix);
    if (name.size() <= length) return false;
    for (size_t i = 0; i < length; ++i) {
        char c = name[name.size() - length + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kWindowsProgramSuffix[i]) return false;
    }
    return true;
}

// The file a (possibly Windows-style) program path names: as given, matched without regard to case,
// or without its ".exe" when only the Linux program exists.
std::string ResolveIn(const std::string& base, const std::string& program) {
    const std::string direct = base.empty() ? NativePath(program) : NativePathIn(base, program);
    if (IsExecutableFile(direct)) return direct;
    if (EndsWithExe(program)) {
        const std::string bare = program.substr(0, program.size() - std::strlen(kWindowsProgramSuffix));
        const std::string stripped = base.empty() ? NativePath(bare) : NativePathIn(base, bare);
        if (IsExecutableFile(stripped)) return stripped;
    }
    return {};
}

// A bare name is looked for beside the running program (where the suite's programs live together),
// then in the current folder; a name with a folder part is taken relative to the current folder.
std::string ResolveProgram(const std::string& program) {
    const bool hasFolder = program.find('/') != std::string::npos || program.find('\\') != std::string::npos;
    if (hasFolder) {
        std::string found = ResolveIn({}, program);
        if (!found.empty() && found[0] != '/') found = JoinPath(CurrentDirectory(), found);
        return found;
    }
    for (const std::string& base : {ProgramDirectory(), CurrentDirectory()}) {
        if (std::string found = ResolveIn(base, program); !found.empty()) return found;
    }
    return {};
}

int Spawn(const std::string& path, bool searchPath, const std::vector<std::string>& argv,
          const std::string& workingDirectory) {
    std::vector<char*> pointers;
    pointers.reserve(argv.size() + 1);
    for (const std::string& argument : argv) pointers.push_back(const_cast<char*>(argument.c_str()));
    pointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!workingDirectory.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
    pid_t child = -1;
    const int result = searchPath ? posix_spawnp(&child, path.c_str(), &actions, nullptr, pointers.data(), environ)
                                  : posix_spawn(&child, path.c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        std::fprintf(stderr, "platform: cannot start %s: %s\n", path.c_str(), std::strerror(result));
        return -1;
    }
    return static_cast<int>(child);
}

}  // namespace

int StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& workingDirectory) {
    if (program.empty()) return -1;
    std::string path = ResolveProgram(program);
    bool searchPath = false;
    if (path.empty()) {
        // Not one of ours: a system program found through PATH, like the desktop would.
        const bool hasFolder = program.find('/') != std::string::npos || program.find('\\') != std::string::npos;
        if (hasFolder) {
            std::fprintf(stderr, "platform: cannot start %s: no such program\n", program.c_str());
            return -1;
        }
        path = program;
        searchPath = true;
    }
    std::string folder;
    if (!workingDirectory.empty()) {
        folder = NativePath(workingDirectory);
        struct stat info;
        if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            std::fprintf(stderr, "platform: cannot start %s: no folder %s\n", program.c_str(), folder.c_str());
            return -1;
        }
    }
    std::vector<std::string> argv;
    argv.reserve(arguments.size() + 1);
    argv.push_back(path);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return Spawn(path, searchPath, argv, folder);
}

int WaitProgram(int processId) {
    if (processId <= 0) return -1;
    int status = 0;
    pid_t result;
    do {
        result = waitpid(static_cast<pid_t>(processId), &status, 0);
    } while (result < 0 && errno == EINTR);
    if (result < 0) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return kSignalStatusBase + WTERMSIG(status);
    return -1;
}

bool OpenAddress(const std::string& address) {
    if (IsHeadless()) {
        std::fprintf(stderr, "open: %s\n", address.c_str());
        return true;
    }
    const char* configured = std::getenv(kOpenCommandVariable);
    const std::string command = (configured != nullptr && configured[0] != '\0') ? configured : kDefaultOpenCommand;
    const int child = Spawn(command, true, {command, address}, {});
    if (child < 0) return false;
    // The handler outlives nothing of ours; reap it in the background so it leaves no zombie.
    std::thread([child] {
        PrepareThreadForCrashes();
        WaitProgram(child);
    }).detach();
    return true;
}

}  // namespace platform
