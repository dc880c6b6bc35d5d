// DURUDIZIZ.INI and the tracker address in the per-machine quorin.ini.
#include "chat/chat_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "../support/temp_folder.h"

namespace {

// The file's whole content is returned as one string.
std::string Read(const std::filesystem::path& path) {
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// A fixed seed keeps the generated code repeatable. The GateVer=1 file has its proxy section
// replaced with defaults and is rewritten as GateVer=2. Friend names are trimmed and placed by the
// number before "Name", so "3Name" fills slot 3 and slots 1 and 2 stay empty.
TEST(ChatSettings, AFreshFileGetsACodeAndCurrentProxySettings) {
    testing_support::TempFolder folder;
    const std::string path = (folder.Path() / "DURUDIZIZ.INI").string();
    std::ofstream(path) << "[Socks4 Support]\nGateVer=1\nEnabled=True\nPort=9999\n[Friends]\n0Name=  pal  \n3Name=x\n";
    std::mt19937 random(7);
    const chat::ChatSettings settings = chat::LoadChatSettings(path, random);
    EXPECT_TRUE(std::regex_match(settings.computerName, std::regex("[A-Y]{7}"))) << settings.computerName;
    // Old proxy settings are replaced as a whole, so a stale "Enabled" never survives.
    EXPECT_FALSE(settings.proxy.enabled);
    EXPECT_EQ(settings.proxy.port, 1080);
    EXPECT_EQ(settings.proxy.address, "0.0.0.0");
    EXPECT_EQ(settings.friends[0], "pal");
    EXPECT_EQ(settings.friends[3], "x");
    const std::string written = Read(path);
    EXPECT_NE(written.find("ComputerName=" + settings.computerName), std::string::npos);
    EXPECT_NE(written.find("GateVer=2"), std::string::npos);

    // The code is kept from then on.
    std::mt19937 other(99);
    // A different seed still gives the same code, so the code is read back from the file, not
    // generated again.
    EXPECT_EQ(chat::LoadChatSettings(path, other).computerName, settings.computerName);
}

// "Enabled" is on only when the value starts with "True" with that exact case, so "TrueStory"
// turns it on and "true" does not. A GateVer=2 file keeps its port and address as written.
TEST(ChatSettings, ProxyIsOnWhenEnabledStartsWithTrue) {
    testing_support::TempFolder folder;
    const std::string path = (folder.Path() / "DURUDIZIZ.INI").string();
    struct Case {
        const char* enabled;
        bool on;
    } cases[] = {{"True", true}, {"TrueStory", true}, {"true", false}, {"False", false}, {"", false}};
    for (const Case& c : cases) {
        std::ofstream(path) << "[Socks4 Support]\nGateVer=2\nEnabled=" << c.enabled << "\nPort=1234\nIPAddr=proxy.lan\n";
        std::mt19937 random(1);
        const chat::ChatSettings settings = chat::LoadChatSettings(path, random);
        EXPECT_EQ(settings.proxy.enabled, c.on) << c.enabled;
        EXPECT_EQ(settings.proxy.port, 1234);
        EXPECT_EQ(settings.proxy.address, "proxy.lan");
    }
}

TEST(ChatSettings, FriendsAndNameAreWrittenBack) {
    testing_support::TempFolder folder;
    const std::string path = (folder.Path() / "DURUDIZIZ.INI").string();
    chat::ChatModel model;
    chat::AddFriend(&model, "one");
    chat::AddFriend(&model, "two");
    // Deleting "one" leaves slot 0 empty rather than moving "two" up, and saving and loading keep
    // that gap.
    chat::DeleteFriend(&model, "one");
    chat::SaveFriends(path, model);
    chat::SaveDefaultName(path, "alice");
    std::mt19937 random(3);
    const chat::ChatSettings settings = chat::LoadChatSettings(path, random);
    EXPECT_EQ(settings.defaultName, "alice");
    EXPECT_EQ(settings.friends[0], "");
    EXPECT_EQ(settings.friends[1], "two");
}

TEST(ChatSettings, TrackerAddressAndLogLines) {
    testing_support::TempFolder folder;
    const std::string machine = (folder.Path() / "quorin.ini").string();
    EXPECT_EQ(chat::LoadTrackerSettings(machine).address, "127.0.0.1");
    EXPECT_EQ(chat::LoadTrackerSettings(machine).port, 13804);
    std::ofstream(machine) << "[Chat Client]\nTrackerIP=10.1.2.3\nTrackerPort=5000\n";
    EXPECT_EQ(chat::LoadTrackerSettings(machine).address, "10.1.2.3");
    EXPECT_EQ(chat::LoadTrackerSettings(machine).port, 5000);

    chat::ChatModel model;
    const std::string log = (folder.Path() / "QUORCHAT.LOG").string();
    std::ofstream(log) << "an earlier log\n";
    // The regex must match the whole file, so StartLog replaces the earlier content instead of
    // appending to it. A line added after StopLog is not written. Each line ends in "\r\n", and a
    // logged line is its time, two blanks and the text.
    ASSERT_TRUE(chat::StartLog(&model, log));
    chat::AddChatLine(&model, "hello", chat::colours::kWhite, false);
    chat::StopLog(&model);
    chat::AddChatLine(&model, "not logged", chat::colours::kWhite, false);
    const std::string text = Read(log);
    EXPECT_TRUE(std::regex_match(text, std::regex("Began logging at [0-9-]+, [0-9:]+\\.\r\n"
                                                  "[0-9:]+  hello\r\n"
                                                  "Stopped logging at [0-9-]+, [0-9:]+\\.\r\n")))
        << text;
}

}  // namespace
