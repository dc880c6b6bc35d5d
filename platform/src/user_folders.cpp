/*
 * Finds per-user folders: home comes from HOME when absolute, else from the password database;
 * data and config homes come from their XDG variables when absolute, else a fixed folder under
 * home. An empty string means no folder was found.
 */
#include "platform/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/paths.h"

namespace platform {
namespace {

std::string AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // Relative or empty values count as unset.
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

std::string BaseFolder(const char* variable, const char* underHome) {
    if (std::string folder = AbsoluteFromEnvironment(variable); !folder.empty()) return folder;
    const std::string home = UserHomeDirectory();
    // For example, with XDG_CONFIG_HOME unset and HOME=/home/u, config is JoinPath of /home/u and
    // .config.
    return home.empty() ? std::string() : JoinPath(home, underHome);
}

}  // namespace

std::string UserHomeDirectory() {
    if (std::string home = AbsoluteFromEnvironment("HOME"); !home.empty()) return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/')
        return entry->pw_dir;
    return {};
}

std::string UserDataHome() { return BaseFolder("XDG_DATA_HOME", ".local/share"); }

std::string UserConfigHome() { return BaseFolder("XDG_CONFIG_HOME", ".config"); }

}  // namespace platform
