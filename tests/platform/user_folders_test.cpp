// The user's data and configuration folders under the freedesktop rules.
#include <gtest/gtest.h>

#include <string>

#include "platform/user_folders.h"
#include "temp_folder.h"

namespace {

TEST(UserFolders, EnvironmentFirstThenHome) {
    struct Case {
        const char* xdgData;  // nullptr: unset
        const char* xdgConfig;
        const char* home;
        const char* data;
        const char* config;
    };
    const Case cases[] = {
        {"/x/data", "/x/config", "/home/player", "/x/data", "/x/config"},
        {"relative", "", "/home/player", "/home/player/.local/share", "/home/player/.config"},  // not absolute: ignored
        {nullptr, nullptr, "/home/player", "/home/player/.local/share", "/home/player/.config"},
        {"/x/data", nullptr, nullptr, "/x/data", nullptr},  // no HOME: the account's home folder
    };
    for (const Case& c : cases) {
        testing_support::ScopedEnvironment data("XDG_DATA_HOME", "");
        testing_support::ScopedEnvironment config("XDG_CONFIG_HOME", "");
        testing_support::ScopedEnvironment home("HOME", "");
        auto set = [](const char* name, const char* value) {
            if (value == nullptr) unsetenv(name);
            else setenv(name, value, 1);
        };
        set("XDG_DATA_HOME", c.xdgData);
        set("XDG_CONFIG_HOME", c.xdgConfig);
        set("HOME", c.home);
        EXPECT_EQ(platform::UserDataHome(), c.data);
        if (c.config != nullptr) {
            EXPECT_EQ(platform::UserConfigHome(), c.config);
        } else {
            // Without HOME the folders hang below the account's own home, which is absolute.
            const std::string home = platform::UserHomeDirectory();
            if (!home.empty()) EXPECT_EQ(platform::UserConfigHome(), home + "/.config");
            else EXPECT_EQ(platform::UserConfigHome(), "");
        }
    }
}

}  // namespace
