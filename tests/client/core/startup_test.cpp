// The real Quorin_Client started in a folder of its own, as a player starts it: what the player
// sees on each way out, what the step log holds, and what the configuration files hold afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client_run.h"
#include "platform/profile.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using client_test::MakeToken;
using client_test::ReadFile;
using client_test::WriteFile;
using testing_support::ScopedEnvironment;
using testing_support::TempFolder;

constexpr uint8_t kServerAddress[4] = {127, 0, 0, 1};
// Stored by the same start as the text "4012" under TrackerPort.
constexpr uint16_t kServerPort = 4012;

// The first eight digits are the notice's number; a start that gets past the notice stores 7 under
// [Version] whatsnew.txt in the game folder's quorin.ini.
const std::string kWhatsNew = "00000007\r\nThe bridge at Dunmoor is open again.\r\n";

class ClientStartTest : public testing::Test {
protected:
    // The initializer reads scratch_.Path(), which works only because scratch_ is declared before
    // configHome_ and so is built first; keep that order when adding members.
    ClientStartTest() : configHome_("QUORIN_CONFIG_HOME", (scratch_.Path() / "config").string()) {}

    fs::path Game() const { return game_.Path(); }

    void AddTextFiles() {
        WriteFile(Game() / "license.txt", "You may play.\r\n");
        WriteFile(Game() / "whatsnew.txt", kWhatsNew);
    }

    // The answers are given in order, one per question the child asks; the variable is set only
    // while scripted lives, so it covers this one run.
    client_test::ChildRun Start(const std::string& token, const std::string& answers = "") {
        ScopedEnvironment scripted("QUORIN_ANSWERS", answers);
        return client_test::RunChild(QUORIN_CLIENT_PROGRAM, {token}, Game(), scratch_.Path());
    }

    // Every test here expects exactly one line in it, naming the step where the start ended.
    std::string StepLog() const { return ReadFile(Game() / "errors.txt"); }
    std::string GameIni() const { return (Game() / "quorin.ini").string(); }
    std::string MachineIni() const { return (scratch_.Path() / "config" / "quorin.ini").string(); }

    TempFolder game_;
    TempFolder scratch_;
    ScopedEnvironment configHome_;
};

// The game folder holds no data files, so even a full start stops at objects.dat; it still exits
// with 0 after the teardown.
TEST_F(ClientStartTest, ValidTokenReachesTheDataFilesAndHandsTheServerToTheChatProgram) {
    AddTextFiles();
    auto run = Start(MakeToken(0x1234, kServerPort, kServerAddress), "I Agree,Yes,Continue");

    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.errors.find("License Agreement:"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("What's New: Would you like to see what is new in this version?"), std::string::npos);
    EXPECT_NE(run.errors.find("Error: Couldn't load objects.dat"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("Finished. Sleeping 30 msec."), std::string::npos) << "the teardown ran";
    EXPECT_EQ(StepLog(), "Debug: Loading data files...\n");

    EXPECT_EQ(platform::ProfileGetString("Chat Client", "TrackerIP", std::string(), MachineIni()), "127.0.0.1");
    EXPECT_EQ(platform::ProfileGetString("Chat Client", "TrackerPort", std::string(), MachineIni()), "4012");
    EXPECT_EQ(platform::ProfileGetInt("Version", "license.txt", -1, GameIni()), 1);
    EXPECT_EQ(platform::ProfileGetInt("Version", "whatsnew.txt", -1, GameIni()), 7);
}

// A whatsnew.txt numbered 00000000 gives a notice number of 0, which is then stored as the text
// "0".
TEST_F(ClientStartTest, FirstStartListsEveryKeyItReadWithItsDefault) {
    AddTextFiles();
    // Once the player agreed the licence key holds the agreement; every other key read is there
    // with its default.
    WriteFile(Game() / "whatsnew.txt", "00000000\r\nNothing new.\r\n");
    auto run = Start(MakeToken(7, kServerPort, kServerAddress), "I Agree");
    ASSERT_EQ(StepLog(), "Debug: Loading data files...\n") << run.errors;
    // The chat colours are read with the data files, before the first of them fails.
    EXPECT_EQ(platform::ProfileSectionNames(GameIni()), (std::vector<std::string>{"Version", "Chat Colours"}));
    EXPECT_EQ(platform::ProfileSectionKeys("Version", GameIni()), (std::vector<std::string>{"license.txt", "whatsnew.txt"}));
    // Every chat colour key is written with its default on first start, not only the ones that
    // were changed.
    EXPECT_EQ(platform::ProfileSectionKeys("Chat Colours", GameIni()).size(), 21u);
    EXPECT_EQ(platform::ProfileGetInt("Chat Colours", "Colour0_Red", -1, GameIni()), 0xC0);
    EXPECT_EQ(platform::ProfileGetInt("Chat Colours", "Colour6_Blue", -1, GameIni()), 0);
    EXPECT_EQ(platform::ProfileGetString("Version", "whatsnew.txt", std::string(), GameIni()), "0");
}

// Each token ends the start before the text files are read, so the machine's quorin.ini is never
// created.
TEST_F(ClientStartTest, MalformedTokenEndsAtTheCommandLine) {
    AddTextFiles();
    const std::string valid = MakeToken(0x1234, kServerPort, kServerAddress);
    const std::vector<std::string> tokens = {
        "",                                   // started by hand
        valid.substr(0, 18),                  // one letter short
        "#qd" + valid.substr(3),              // wrong prefix
        "#QC" + valid.substr(3),              // the prefix is case-sensitive
    };
    for (const std::string& token : tokens) {
        SCOPED_TRACE("token '" + token + "'");
        // Removing quorin.ini gives every token the same first-start state.
        fs::remove(Game() / "quorin.ini");
        auto run = Start(token, "I Agree,No");
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.errors.find("Error: Please run game.exe instead of this executable."), std::string::npos)
            << run.errors;
        EXPECT_EQ(StepLog(), "Debug: Interpreting command line...\n");
        EXPECT_FALSE(fs::exists(MachineIni()));
    }
}

// Each case ends at the text files with no message box, and the [Version] keys show what was
// stored before the start ended.
TEST_F(ClientStartTest, RefusedOrMissingTextFilesEndSilentlyAtTheTextFiles) {
    struct Case {
        const char* name;
        bool license;
        const char* whatsNew;  // nullptr: no file
        const char* answers;
        int storedNotice;      // [Version] whatsnew.txt afterwards, -1 when absent
        int storedLicence;     // [Version] license.txt afterwards, -1 when absent
    };
    const Case cases[] = {
        {"no license.txt", false, "00000007\r\nNotice", "", -1, -1},
        {"licence refused", true, "00000007\r\nNotice", "I Disagree", -1, 0},
        {"no whatsnew.txt", true, nullptr, "I Agree", -1, 1},
        {"whatsnew.txt of 8 bytes", true, "00000007", "I Agree", -1, 1},
        {"notice left through Exit", true, "00000007\r\nNotice", "I Agree,Yes,Exit", 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a game folder holding none of the three files.
        fs::remove(Game() / "quorin.ini");
        fs::remove(Game() / "license.txt");
        fs::remove(Game() / "whatsnew.txt");
        if (c.license) WriteFile(Game() / "license.txt", "Terms.");
        if (c.whatsNew != nullptr) WriteFile(Game() / "whatsnew.txt", c.whatsNew);

        auto run = Start(MakeToken(1, kServerPort, kServerAddress), c.answers);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(StepLog(), "Debug: Checking text files...\n");
        // Any "Error:" line would mean that a message box was shown.
        EXPECT_EQ(run.errors.find("Error:"), std::string::npos) << "no message box: " << run.errors;
        EXPECT_NE(run.errors.find("Finished. Sleeping 30 msec."), std::string::npos);
        EXPECT_EQ(platform::ProfileGetInt("Version", "whatsnew.txt", -1, GameIni()), c.storedNotice);
        EXPECT_EQ(platform::ProfileGetInt("Version", "license.txt", -1, GameIni()), c.storedLicence);
    }
}

// The stored notice number 9 is higher than the file's 7, and the licence is already accepted, so
// neither question is asked.
TEST_F(ClientStartTest, SeenNoticeAndAcceptedLicenceAskNothing) {
    AddTextFiles();
    WriteFile(Game() / "quorin.ini", "[Version]\r\nlicense.txt=1\r\nwhatsnew.txt=9\r\n");
    // An answer would be consumed by any question; "I Disagree" would end the start.
    auto run = Start(MakeToken(1, kServerPort, kServerAddress), "I Disagree,Exit");
    EXPECT_EQ(run.errors.find("License Agreement"), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("What's New"), std::string::npos) << run.errors;
    EXPECT_EQ(StepLog(), "Debug: Loading data files...\n");
    // The notice's own number is stored, also when it is older than the one seen.
    EXPECT_EQ(platform::ProfileGetInt("Version", "whatsnew.txt", -1, GameIni()), 7);
}

// The garbled file holds two stray leading bytes, a zero byte inside a section name, a key with no
// name, nested brackets and 5000 bytes with no line end.
TEST_F(ClientStartTest, GarbledOrUnreadableConfigurationStillEndsWithTheNextStepsMessage) {
    AddTextFiles();
    const char raw[] = "\xFF\xFE[Ver\0sion\r\n=\n[[[]]]\nlicense.txt";
    // Subtracting one from sizeof drops only the array's own final zero and keeps the zero byte
    // inside it, which a plain const char* constructor would stop at.
    const std::string garbled = std::string(raw, sizeof raw - 1) + std::string(5000, 'x');
    WriteFile(Game() / "quorin.ini", garbled);
    auto run = Start(MakeToken(1, kServerPort, kServerAddress), "I Agree,No");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.errors.find("Error: Couldn't load objects.dat"), std::string::npos) << run.errors;
    EXPECT_EQ(StepLog(), "Debug: Loading data files...\n");
    // The client may add to the file, but the original bytes must stay at its start.
    EXPECT_EQ(ReadFile(Game() / "quorin.ini").substr(0, garbled.size()), garbled) << "the player's bytes are kept";

    // A quorin.ini that cannot be read at all: every setting takes its default, nothing is lost.
    fs::remove(Game() / "quorin.ini");
    // A directory named quorin.ini cannot be opened as a file, so it can be neither read nor
    // written.
    fs::create_directory(Game() / "quorin.ini");
    run = Start(MakeToken(1, kServerPort, kServerAddress), "I Agree,No");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.errors.find("Error: Couldn't load objects.dat"), std::string::npos) << run.errors;
    EXPECT_EQ(StepLog(), "Debug: Loading data files...\n");
    // The client neither removed nor replaced the directory.
    EXPECT_TRUE(fs::is_directory(Game() / "quorin.ini"));
}

}  // namespace
