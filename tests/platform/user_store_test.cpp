/*
 * Exercises a per-user key-value store whose key paths are separated by backslashes and whose
 * values live in user-store.ini inside the configuration folder. The fixture points
 * QUORIN_CONFIG_HOME at a fresh temporary folder and afterwards restores the three variables it
 * touches, so tests neither see nor leave real settings. The tests cover how the folder is chosen,
 * exact round trips of text and numbers, key paths that match whatever their case and separators,
 * refused input, and range checks on hand-edited numbers.
 */
#include "platform/user_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/profile.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own configuration folder and puts the environment back afterwards.
class UserStoreTest : public ::testing::Test {
protected:
    // Each variable's value is saved, with nullopt for an unset one, so that TearDown can unset it
    // rather than set it empty; the config subfolder itself is not created here.
    void SetUp() override {
        char pattern[] = "/tmp/quorin-store-XXXXXX";
        root_ = mkdtemp(pattern);
        for (const char* name : kVariables) {
            const char* value = getenv(name);
            saved_.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
        setenv("QUORIN_CONFIG_HOME", (root_ + "/config").c_str(), 1);
    }
    // Restores by index, relying on saved_ matching the order of kVariables, then removes the
    // whole temporary tree.
    void TearDown() override {
        for (size_t i = 0; i < std::size(kVariables); ++i) {
            if (saved_[i]) setenv(kVariables[i], saved_[i]->c_str(), 1);
            else unsetenv(kVariables[i]);
        }
        fs::remove_all(root_);
    }
    static constexpr const char* kVariables[] = {"QUORIN_CONFIG_HOME", "XDG_CONFIG_HOME", "HOME"};
    std::string root_;
    std::vector<std::optional<std::string>> saved_;
};

TEST_F(UserStoreTest, ConfigurationFolderFollowsTheEnvironment) {
    struct Case {
        const char* quorinHome;  // nullptr: unset
        const char* xdgHome;
        const char* home;
        std::string expected;
    };
    // The set lambda below puts root_ in front of absolute values, so every folder lands inside
    // the temporary tree. Precedence: a non-empty QUORIN_CONFIG_HOME as is, else an absolute
    // XDG_CONFIG_HOME plus "/quorin", else HOME plus "/.config/quorin"; trailing slashes drop, so
    // "/q/" gives root_ + "/q".
    const Case cases[] = {
        {"/q", "/x", "/h", "/q"},
        {"/q/", nullptr, "/h", "/q"},
        {"", "/x", "/h", "/x/quorin"},
        {nullptr, "/x/", "/h", "/x/quorin"},
        {nullptr, "", "/h", "/h/.config/quorin"},
        {nullptr, "relative/path", "/h", "/h/.config/quorin"},  // a relative XDG folder is not valid
        {nullptr, nullptr, "/h", "/h/.config/quorin"},
    };
    for (const Case& c : cases) {
        auto set = [&](const char* name, const char* value) {
            if (value == nullptr) unsetenv(name);
            else setenv(name, (value[0] == '/' ? root_ + value : std::string(value)).c_str(), 1);
        };
        set("QUORIN_CONFIG_HOME", c.quorinHome);
        set("XDG_CONFIG_HOME", c.xdgHome);
        set("HOME", c.home);
        std::string expected = root_ + c.expected;
        // Asking for the folder must also create it, and the machine configuration file sits
        // directly inside it.
        EXPECT_EQ(platform::UserConfigDirectory(), expected);
        EXPECT_TRUE(fs::is_directory(expected)) << expected;
        EXPECT_EQ(platform::MachineConfigPath(), expected + "/quorin.ini");
    }
}

TEST_F(UserStoreTest, ValuesComeBackExactly) {
    // Spaces, quotes, semicolons, equals signs and brackets must all come back unchanged.
    const std::string texts[] = {"", "plain", "  padded  ", "\"quoted\"", "semi;colon = sign", "[bracket]"};
    for (const std::string& text : texts) {
        ASSERT_TRUE(platform::UserStoreSetString("Software\\Quorin\\Patcher", "Value", text)) << text;
        std::string read;
        ASSERT_TRUE(platform::UserStoreGetString("Software\\Quorin\\Patcher", "Value", &read)) << text;
        EXPECT_EQ(read, text);
    }
    for (uint32_t number : {0u, 1u, 5727u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        ASSERT_TRUE(platform::UserStoreSetNumber("Software\\Quorin", "Number", number));
        // Starting at 1 shows that a stored 0 really was read.
        uint32_t read = 1;
        ASSERT_TRUE(platform::UserStoreGetNumber("Software\\Quorin", "Number", &read));
        EXPECT_EQ(read, number);
    }
    // The unnamed default value of a key path is a value of its own.
    ASSERT_TRUE(platform::UserStoreSetString("Software\\Quorin", "", "default"));
    std::string read;
    ASSERT_TRUE(platform::UserStoreGetString("Software\\Quorin", "", &read));
    EXPECT_EQ(read, "default");
}

// Case, slash kind, and leading, trailing or doubled separators do not matter; writing under
// another spelling updates the one existing section, which keeps the spelling it was first written
// with.
TEST_F(UserStoreTest, KeyPathsMatchWhateverTheirSpelling) {
    ASSERT_TRUE(platform::UserStoreSetNumber("Software\\Quorin\\Patcher", "Version", 12));
    uint32_t number = 0;
    for (const char* spelling : {"software\\quorin\\patcher", "Software/Quorin/Patcher", "\\SOFTWARE\\\\Quorin//Patcher\\"}) {
        EXPECT_TRUE(platform::UserStoreGetNumber(spelling, "version", &number)) << spelling;
        EXPECT_EQ(number, 12u);
    }
    ASSERT_TRUE(platform::UserStoreSetNumber("software/quorin/patcher/", "VERSION", 13));
    EXPECT_EQ(platform::ProfileSectionNames(platform::UserConfigDirectory() + "/user-store.ini"),
              std::vector<std::string>{"Software\\Quorin\\Patcher"});
    EXPECT_TRUE(platform::UserStoreGetNumber("Software\\Quorin\\Patcher", "Version", &number));
    EXPECT_EQ(number, 13u);
}

// Failed reads leave the output untouched; stored numbers read back as text, but text does not
// read as a number.
TEST_F(UserStoreTest, MissingWrongAndUnstorableValuesFail) {
    std::string text = "untouched";
    uint32_t number = 77;
    EXPECT_FALSE(platform::UserStoreGetString("Software\\Quorin", "Missing", &text));
    EXPECT_FALSE(platform::UserStoreGetNumber("Software\\Quorin", "Missing", &number));
    EXPECT_EQ(text, "untouched");
    EXPECT_EQ(number, 77u);

    ASSERT_TRUE(platform::UserStoreSetString("Software\\Quorin", "Name", "abc"));
    EXPECT_FALSE(platform::UserStoreGetNumber("Software\\Quorin", "Name", &number));  // text is not a number
    EXPECT_EQ(number, 77u);
    ASSERT_TRUE(platform::UserStoreSetNumber("Software\\Quorin", "Count", 9));
    EXPECT_TRUE(platform::UserStoreGetString("Software\\Quorin", "Count", &text));
    EXPECT_EQ(text, "9");

    // A newline in the value, an equals sign in the name, an empty path and a path of only
    // separators are refused, and the earlier "abc" stays.
    EXPECT_FALSE(platform::UserStoreSetString("Software\\Quorin", "Name", "two\nlines"));
    EXPECT_FALSE(platform::UserStoreSetString("Software\\Quorin", "a=b", "x"));
    EXPECT_FALSE(platform::UserStoreSetString("", "Name", "x"));
    EXPECT_FALSE(platform::UserStoreSetNumber("\\\\", "Name", 1));
    EXPECT_TRUE(platform::UserStoreGetString("Software\\Quorin", "Name", &text));
    EXPECT_EQ(text, "abc");

    // Deleting matches spelling like the other calls, fails once the value is gone, and leaves the
    // rest of the section.
    EXPECT_TRUE(platform::UserStoreDelete("software/quorin", "NAME"));
    EXPECT_FALSE(platform::UserStoreGetString("Software\\Quorin", "Name", &text));
    EXPECT_FALSE(platform::UserStoreDelete("Software\\Quorin", "Name"));
    EXPECT_TRUE(platform::UserStoreGetNumber("Software\\Quorin", "Count", &number));  // neighbours stay
    EXPECT_EQ(number, 9u);
}

TEST_F(UserStoreTest, HandEditedNumbersAreCheckedForRange) {
    std::string file = platform::UserConfigDirectory() + "/user-store.ini";
    // 4294967296 is one past the largest uint32, the next value is far beyond 64 bits so parsing
    // must not wrap around, and a minus sign is refused; each failed read leaves number at 5.
    std::ofstream(file) << "[Software\\Quorin]\nBig=4294967296\nHuge=99999999999999999999999\nNegative=-1\nLong=00000000001\n";
    uint32_t number = 5;
    EXPECT_FALSE(platform::UserStoreGetNumber("Software\\Quorin", "Big", &number));
    EXPECT_FALSE(platform::UserStoreGetNumber("Software\\Quorin", "Huge", &number));
    EXPECT_FALSE(platform::UserStoreGetNumber("Software\\Quorin", "Negative", &number));
    EXPECT_EQ(number, 5u);
    EXPECT_TRUE(platform::UserStoreGetNumber("Software\\Quorin", "Long", &number));  // leading zeros are fine
    EXPECT_EQ(number, 1u);
}

}  // namespace
