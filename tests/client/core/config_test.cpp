// The configuration file's access rules, the launch token and the driver-name substitutions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client_run.h"
#include "core/client_state.h"
#include "core/config_file.h"
#include "core/driver_names.h"
#include "core/launch_token.h"
#include "platform/profile.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using client::g_client;
using client_test::MakeToken;
using client_test::ReadFile;
using client_test::WriteFile;
using testing_support::ScopedEnvironment;
using testing_support::TempFolder;

// Points QUORIN_CONFIG_HOME at a config subfolder for the test's lifetime and makes the temporary
// folder the program directory; client state is reset at both ends so g_client carries nothing
// between tests. folder_ is declared before configHome_, so it already exists when the initializer
// list reads its path.
class ConfigTest : public testing::Test {
protected:
    ConfigTest() : configHome_("QUORIN_CONFIG_HOME", (folder_.Path() / "config").string()) {
        client::ResetClientState();
        g_client.programDirectory = client::ProgramDirectoryFor(folder_.String());
    }
    ~ConfigTest() override { client::ResetClientState(); }

    std::string Ini() const { return (folder_.Path() / "quorin.ini").string(); }
    void WriteIni(const std::string& text) { WriteFile(folder_.Path() / "quorin.ini", text); }

    TempFolder folder_;
    ScopedEnvironment configHome_;
};

// Values that differ from the default stay untouched, while values equal to the default, and
// missing ones, are written back; a missing key is added at the end of its section, as Windowed
// and Input show.
TEST_F(ConfigTest, ReadsWriteBackOnlyWhatEqualsTheDefault) {
    WriteIni("[Display]\nWidth=800\nHeight=480\n[Drivers]\nDisplay=Q_DDRAW2.DLL\nLanguage=english\n");

    EXPECT_EQ(client::ReadConfigNumber("Display", "Width", 640), 800);
    EXPECT_EQ(client::ReadConfigNumber("Display", "Height", 480), 480);
    EXPECT_EQ(client::ReadConfigNumber("Display", "Windowed", 0), 0);
    // The text comparison is exact: a different spelling is the player's and stays.
    EXPECT_EQ(client::ReadConfigText("Drivers", "Display", "q_ddraw2.dll"), "Q_DDRAW2.DLL");
    EXPECT_EQ(client::ReadConfigText("Drivers", "Input", "q_input.dll"), "q_input.dll");

    EXPECT_EQ(ReadFile(Ini()),
              "[Display]\nWidth=800\nHeight=480\nWindowed=0\n[Drivers]\nDisplay=Q_DDRAW2.DLL\nLanguage=english\n"
              "Input=q_input.dll\n");
}

TEST_F(ConfigTest, NumbersAndTextsKeepTheirClassicReading) {
    WriteIni("[A]\nLead=12abc\nBlank=\nLong=" + std::string(300, 'y') + "\n");
    // Leading digits are read and the rest is ignored.
    EXPECT_EQ(client::ReadConfigNumber("A", "Lead", 0), 12);
    // No digits read as 0, which equals the default and is written back in place.
    EXPECT_EQ(client::ReadConfigNumber("A", "Blank", 0), 0);
    EXPECT_EQ(platform::ProfileGetString("A", "Blank", std::string("?"), Ini()), "0");
    // The 300-character value comes back cut to kConfigTextMaxLength.
    EXPECT_EQ(client::ReadConfigText("A", "Long", ""), std::string(client::kConfigTextMaxLength, 'y'));
}

TEST_F(ConfigTest, OtherFilesOfTheProgramDirectoryFollowTheSameRules) {
    // A missing key returns its default, which is written into langlist.ini.
    EXPECT_EQ(client::ReadFileText("langlist.ini", "Languages-Main", "english", "Arial"), "Arial");
    client::WriteFileNumber("LangList.ini", "Counts", "Fonts", 3);
    // Found again without regard to the letter case of its name.
    EXPECT_EQ(ReadFile(folder_.Path() / "langlist.ini"), "[Languages-Main]\nenglish=Arial\n\n[Counts]\nFonts=3\n");
}

TEST_F(ConfigTest, DriverNamesReplaceRetiredDrivers) {
    struct Case {
        const char* ini;
        const char* display;
        const char* audio;
        const char* sockets;
        const char* fileDisplay;  // [Drivers] Display afterwards
        const char* fileSockets;  // [Drivers] Sockets afterwards
    };
    // Without a file, the defaults are used, and Sockets is written as q_dplay8.dll while
    // SocketsActual names the q_socks2.dll actually used; Q_DPLAY8.DLL in capitals is replaced the
    // same way; blank values read as defaults, Display is filled in but Sockets stays blank;
    // Q_DDraw.dll and q_DS3D.dll are replaced both in the names and in the file; other names are
    // kept.
    const Case cases[] = {
        {"", "q_ddraw2.dll", "q_ds3d2.dll", "q_socks2.dll", "q_ddraw2.dll", "q_dplay8.dll"},
        {"[Drivers]\nSockets=Q_DPLAY8.DLL\n", "q_ddraw2.dll", "q_ds3d2.dll", "q_socks2.dll", "q_ddraw2.dll",
         "Q_DPLAY8.DLL"},
        {"[Drivers]\nSockets=\nDisplay=\nAudio=\n", "q_ddraw2.dll", "q_ds3d2.dll", "q_socks2.dll", "q_ddraw2.dll", ""},
        {"[Drivers]\nDisplay=Q_DDraw.dll\nAudio=q_DS3D.dll\n", "q_ddraw2.dll", "q_ds3d2.dll", "q_socks2.dll",
         "q_ddraw2.dll", "q_dplay8.dll"},
        {"[Drivers]\nDisplay=my_display.dll\nAudio=q_wavout.dll\nSockets=q_custom.dll\n", "my_display.dll",
         "q_wavout.dll", "q_custom.dll", "my_display.dll", "q_custom.dll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        fs::remove(Ini());
        // An empty ini text means there is no file at all for that case.
        if (c.ini[0] != 0) WriteIni(c.ini);
        client::DriverNames names = client::ReadDriverNames();
        EXPECT_EQ(names.display, c.display);
        EXPECT_EQ(names.audio, c.audio);
        EXPECT_EQ(names.input, "q_input.dll");
        EXPECT_EQ(names.sockets, c.sockets);
        EXPECT_EQ(platform::ProfileGetString("Drivers", "SocketsActual", std::string(), Ini()), c.sockets);
        EXPECT_EQ(platform::ProfileGetString("Drivers", "Display", std::string("?"), Ini()), c.fileDisplay);
        // The file's Audio always ends up equal to the audio driver chosen.
        EXPECT_EQ(platform::ProfileGetString("Drivers", "Audio", std::string("?"), Ini()), c.audio);
        EXPECT_EQ(platform::ProfileGetString("Drivers", "Sockets", std::string("?"), Ini()), c.fileSockets);
    }
}

TEST(LaunchTokenTest, DecodesTheServerAndRefusesMalformedTokens) {
    const uint8_t address[4] = {192, 168, 10, 250};
    const std::string token = MakeToken(0xBEEF, 2593, address);
    struct Case {
        std::string text;
        bool accepted;
        const char* address;
        const char* port;
    };
    // A token is "#qc" followed by 16 letters; 18 characters are refused, as are a capital C, a
    // leading space and empty text, while words after the token are ignored.
    const Case cases[] = {
        {token, true, "192.168.10.250", "2593"},
        {token + " trailing words", true, "192.168.10.250", "2593"},
        {token.substr(0, 18), false, "", ""},
        {"#qC" + token.substr(3), false, "", ""},
        {" " + token, false, "", ""},
        // Characters other than A to P are read with the same arithmetic, not refused.
        {"#qcAAAAAAAAAAAAAAAZ", true, "30.30.30.7", "27422"},
        {"#qcAAAAAAAAAAAAAAAa", true, "30.30.30.62", "27422"},
        {"#qc" + std::string(16, 'a'), true, "30.30.30.30", "27422"},
        {"", false, "", ""},
        // Key letters that encode 0x6B1E give key 0: port and address letters read unchanged.
        {"#qcGLBO" "AAPP" "HPAAAAAB", true, "127.0.0.1", "255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        client::ServerAddress server;
        ASSERT_EQ(client::DecodeLaunchToken(c.text, &server), c.accepted);
        if (!c.accepted) continue;
        EXPECT_EQ(server.address, c.address);
        EXPECT_EQ(server.port, c.port);
        // The server name is the address and port joined by a colon.
        EXPECT_EQ(server.name, std::string(c.address) + ":" + c.port);
    }
}

TEST_F(ConfigTest, InterpretedTokenGoesToTheMachineCopyOnly) {
    const uint8_t address[4] = {10, 0, 0, 7};
    // Decoding the token sets the client's server and writes only TrackerIP and TrackerPort under
    // Chat Client in the copy below QUORIN_CONFIG_HOME; the quorin.ini in the program directory is
    // not created.
    ASSERT_TRUE(client::InterpretCommandLine(MakeToken(99, 7000, address)));
    EXPECT_EQ(g_client.server.name, "10.0.0.7:7000");
    std::string machine = (folder_.Path() / "config" / "quorin.ini").string();
    EXPECT_EQ(platform::ProfileSectionKeys("Chat Client", machine),
              (std::vector<std::string>{"TrackerIP", "TrackerPort"}));
    EXPECT_EQ(platform::ProfileGetString("Chat Client", "TrackerIP", std::string(), machine), "10.0.0.7");
    EXPECT_EQ(platform::ProfileGetString("Chat Client", "TrackerPort", std::string(), machine), "7000");
    EXPECT_FALSE(fs::exists(Ini()));
}

TEST(ProgramDirectoryTest, GetsOneTrailingSeparator) {
    // A separator is added only when the path does not already end in one, so the root stays as it
    // is.
    EXPECT_EQ(client::ProgramDirectoryFor("/"), "/");
    EXPECT_EQ(client::ProgramDirectoryFor("/games/quorin"), "/games/quorin/");
    EXPECT_EQ(client::ProgramDirectoryFor("/games/quorin/"), "/games/quorin/");
}

}  // namespace
