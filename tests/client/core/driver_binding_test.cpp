// Binding the four drivers, their set-up, the message pump's service pass and the teardown, with
// test drivers that record the calls made to them; and the whole start-up run in-process with
// data loaders and later steps of the test's own, as far as each way out.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "client_run.h"
#include "core/client_state.h"
#include "core/data_file_loaders.h"
#include "core/driver_setup.h"
#include "core/early_initialization.h"
#include "core/message_pump.h"
#include "core/startup.h"
#include "core/teardown.h"
#include "platform/library.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using client::g_client;
using client_test::ReadFile;
using client_test::WriteFile;
using testing_support::ScopedCurrentFolder;
using testing_support::ScopedEnvironment;
using testing_support::TempFolder;

// A test driver held open by the test, so that its record survives the client freeing it.
class RecordedDriver {
public:
    // Loads the driver itself and clears its record, so the library stays mapped while the client
    // loads and frees its own handle. A failed load is reported without ending the test.
    explicit RecordedDriver(const char* name) : library_(platform::LoadLibrary(name)) {
        EXPECT_NE(library_, nullptr) << name << ": " << platform::LibraryError();
        Reset();
    }
    ~RecordedDriver() { platform::FreeLibrary(library_); }
    RecordedDriver(const RecordedDriver&) = delete;
    RecordedDriver& operator=(const RecordedDriver&) = delete;

    // Reads the record through the driver's TestDriverCalls entry and splits it at each newline,
    // one string per call. Text after the last newline is dropped, and a driver without the entry
    // yields no calls.
    std::vector<std::string> Calls() const {
        auto calls = platform::BindEntryAs<const char* (*)()>(library_, "TestDriverCalls");
        std::vector<std::string> lines;
        std::string text = calls != nullptr ? calls() : "";
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }
    // Matches whole call lines, arguments included.
    bool Called(const std::string& line) const {
        for (const std::string& call : Calls())
            if (call == line) return true;
        return false;
    }
    void Reset() {
        // Drivers without a TestDriverReset entry are left as they are.
        if (auto reset = platform::BindEntryAs<void (*)()>(library_, "TestDriverReset")) reset();
    }

private:
    platform::Library* library_;
};

// Formats with %p, the form the expected call lines compare against the drivers' records.
std::string PointerText(const void* pointer) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", pointer);
    return text;
}

// The client's text callback, printed the way the display and audio drivers record it when binding
// hands it to their chat entries.
const std::string kTextCallback = PointerText(reinterpret_cast<const void*>(&client::ShowDriverText));

class DriverTest : public testing::Test {
protected:
    // folder_ is declared first, so the current folder and QUORIN_CONFIG_HOME can point into it.
    // The recorded drivers, declared last, are loaded after both.
    DriverTest() : current_(folder_.Path()), configHome_("QUORIN_CONFIG_HOME", (folder_.Path() / "config").string()) {
        // Clears state left over from earlier tests before the program directory and the four
        // driver names are set.
        client::ResetClientState();
        // With the program directory in the temp folder, the client reads and writes quorin.ini,
        // errors.txt and langlist.ini there; StepLog, Ini and the tests depend on this.
        g_client.programDirectory = client::ProgramDirectoryFor(folder_.String());
        UseDrivers("qc_display.dll", "qc_audio.dll", "qc_input.dll", "qc_comm.dll");
    }
    // Members are destroyed after this body runs, so the recorded drivers are still loaded while
    // Teardown frees the client's own handles.
    ~DriverTest() override {
        client::Teardown();
        client::ResetClientState();
    }

    void UseDrivers(const char* display, const char* audio, const char* input, const char* sockets) {
        g_client.driverNames = client::DriverNames{display, audio, input, sockets};
    }

    // Display goes first because it creates the main window that audio and input set-up receive.
    // Fonts come last, through the display's font entry.
    void SetUpAll() {
        client::SetUpDisplay();
        client::SetUpAudio();
        client::SetUpInput();
        client::SetUpComm();
        client::CreateInterfaceFonts();
    }

    std::string StepLog() const { return ReadFile(folder_.Path() / "errors.txt"); }
    std::string Ini() const { return (folder_.Path() / "quorin.ini").string(); }

    TempFolder folder_;
    ScopedCurrentFolder current_;
    ScopedEnvironment configHome_;
    RecordedDriver display_{"qc_display.dll"};
    RecordedDriver audio_{"qc_audio.dll"};
    RecordedDriver input_{"qc_input.dll"};
    RecordedDriver comm_{"qc_comm.dll"};
};

TEST_F(DriverTest, BindsEveryEntryOfEachKindAndHandsOutTheTextCallback) {
    ASSERT_TRUE(client::LoadDrivers());
    // The step log keeps only the latest step, here the end of early initialization.
    EXPECT_EQ(StepLog(), "Debug: Early initialization finished.\n");

    const client::DriverSet& set = g_client.drivers;
    EXPECT_NE(set.display.initGraphicsEngine, nullptr);
    EXPECT_NE(set.display.blit, nullptr);
    EXPECT_NE(set.display.feCreateFont, nullptr);
    EXPECT_NE(set.display.lbSetTOD, nullptr);
    EXPECT_NE(set.audio.updateAudioView, nullptr);
    EXPECT_NE(set.input.mousePeek, nullptr);
    EXPECT_NE(set.comm.commConfig, nullptr);
    EXPECT_NE(set.comm.sendUDP, nullptr);

    // Binding hands the text callback to both display chat entries and to audio's decorated one,
    // and queries input once. Comm gets no call at all.
    EXPECT_EQ(display_.Calls(), (std::vector<std::string>{"_chat@4 " + kTextCallback, "chat " + kTextCallback}));
    EXPECT_EQ(audio_.Calls(), std::vector<std::string>{"_chat@4 " + kTextCallback});
    EXPECT_EQ(input_.Calls(), std::vector<std::string>{"_QueryInputEngine_HDD@0"});
    EXPECT_TRUE(comm_.Calls().empty()) << "binding calls nothing but the text callback entries";
}

TEST_F(DriverTest, RefusesWhatIsNoDriverOfItsKindWithTheKindsMessage) {
    WriteFile(folder_.Path() / "q_notalibrary.so", "this is text, not a library\n");
    struct Case {
        const char* name;
        const char* display;
        const char* audio;
        const char* input;
        const char* sockets;
        const char* inputVersion;
        const char* message;
        const char* lastStep;
    };
    // Each case fails at the first kind that is wrong; a display failure gives the DirectX message
    // and each later kind its own. lastStep is the step that was announced when loading stopped,
    // and a driver of another kind fails because its entries don't match.
    const Case cases[] = {
        {"display missing", "qc_nothere.dll", "qc_audio.dll", "qc_input.dll", "qc_comm.dll", "5727",
         "You need at least DirectX 7.0 to play Quorin.", "Loading display driver..."},
        {"display is no library", "q_notalibrary.dll", "qc_audio.dll", "qc_input.dll", "qc_comm.dll", "5727",
         "You need at least DirectX 7.0 to play Quorin.", "Loading display driver..."},
        {"display lacks @Blit@40", "qc_displaynoblit.dll", "qc_audio.dll", "qc_input.dll", "qc_comm.dll", "5727",
         "You need at least DirectX 7.0 to play Quorin.", "Loading display driver..."},
        {"an audio driver as display", "qc_audio.dll", "qc_audio.dll", "qc_input.dll", "qc_comm.dll", "5727",
         "You need at least DirectX 7.0 to play Quorin.", "Loading display driver..."},
        {"an input driver as audio", "qc_display.dll", "qc_input.dll", "qc_input.dll", "qc_comm.dll", "5727",
         "Couldn't load audio driver.", "Loading audio driver..."},
        {"a comm driver as input", "qc_display.dll", "qc_audio.dll", "qc_comm.dll", "qc_comm.dll", "5727",
         "Couldn't load input driver.", "Loading input driver..."},
        {"input older than 5727", "qc_display.dll", "qc_audio.dll", "qc_input.dll", "qc_comm.dll", "5726",
         "Couldn't load input driver.", "Querying input driver..."},
        {"a display driver as comm", "qc_display.dll", "qc_audio.dll", "qc_input.dll", "qc_display.dll", "5727",
         "Couldn't load sockets driver.", "Loading sockets driver..."},
    };
    // Each case starts from cleared state and captures stderr, where the client prints its
    // "Error:" line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client::ResetClientState();
        UseDrivers(c.display, c.audio, c.input, c.sockets);
        // The version the input query reports: 5726 is refused at the querying step, while 5727
        // passes.
        ScopedEnvironment version("QUORIN_TEST_INPUT_VERSION", c.inputVersion);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(client::LoadDrivers());
        std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find(std::string("Error: ") + c.message), std::string::npos) << errors;
        EXPECT_EQ(StepLog(), std::string("Debug: ") + c.lastStep + "\n");
        // Teardown after a failed load must release whatever was loaded, leaving the library
        // handles null.
        client::Teardown();
        EXPECT_EQ(g_client.drivers.displayLibrary, nullptr);
        EXPECT_EQ(g_client.drivers.commLibrary, nullptr);
    }
}

TEST_F(DriverTest, SetUpStartsEachDriverInOrderWithTheSettings) {
    // Windowed=1 and Width=800 turn full screen's "0 640" into "-1 800" in InitGraphicsEngine,
    // while Height keeps its 480.
    WriteFile(Ini(), "[Display]\nWindowed=1\nWidth=800\nSystemMemory=1\n");
    WriteFile(folder_.Path() / "langlist.ini", "[Languages-Main]\ngerman=Verdana\n");
    // The language name selects the Languages-Main entry in langlist.ini, so both interface fonts
    // are Verdana.
    g_client.languageName = "german";
    ASSERT_TRUE(client::LoadDrivers());
    // Records are cleared after binding so that only the set-up calls remain; comm recorded
    // nothing while binding.
    display_.Reset();
    audio_.Reset();
    input_.Reset();
    SetUpAll();

    EXPECT_EQ(display_.Calls(), (std::vector<std::string>{
                                    "_WindowAuth@8 Quorin 0",
                                    "_InitGraphicsEngine@20 -1 800 480 1 Quorin",
                                    "_feCreateFont@16 Verdana 10 0 0",
                                    "_feCreateFont@16 Verdana 10 1 0",
                                    "_feCreateFont@16 Times New Roman 14 1 0",
                                }));
    ASSERT_NE(g_client.mainWindow, nullptr);
    const std::string window = PointerText(g_client.mainWindow);
    EXPECT_EQ(audio_.Calls(), std::vector<std::string>{"_InitAudioEngine@8 " + window + " 4"});
    EXPECT_EQ(input_.Calls(), (std::vector<std::string>{"_InitInputEngine@4 " + window,
                                                        "_QueryInputEngine_Mouse@28 zeros"}));
    EXPECT_EQ(comm_.Calls(), std::vector<std::string>{"_InitCommEngineEx@16 null null null null"});
    // The stored handles follow creation order: normal, bold, then title.
    EXPECT_EQ(g_client.fonts.normal, 1);
    EXPECT_EQ(g_client.fonts.bold, 2);
    EXPECT_EQ(g_client.fonts.title, 3);
    // Set-up writes the missing Languages-Title entry for the language, using the Times New Roman
    // default.
    EXPECT_EQ(platform::ProfileGetString("Languages-Title", "german", std::string(),
                                         (folder_.Path() / "langlist.ini").string()),
              "Times New Roman");
}

// With no quorin.ini the defaults are full screen at 640 by 480, and the mouse query that windowed
// set-up makes is skipped.
TEST_F(DriverTest, FullScreenSkipsTheFirstMousePoll) {
    ASSERT_TRUE(client::LoadDrivers());
    display_.Reset();
    input_.Reset();
    SetUpAll();
    EXPECT_TRUE(display_.Called("_InitGraphicsEngine@20 0 640 480 0 Quorin"));
    EXPECT_FALSE(input_.Called("_QueryInputEngine_Mouse@28 zeros"));
}

// The extra RecordedDriver keeps this display library loaded, so its record can still be read
// after Teardown frees the client's copy.
TEST_F(DriverTest, DisplayWithoutFontEntriesLeavesTheFontsZero) {
    RecordedDriver noFonts("qc_displaynofonts.dll");
    UseDrivers("qc_displaynofonts.dll", "qc_audio.dll", "qc_input.dll", "qc_comm.dll");
    ASSERT_TRUE(client::LoadDrivers());
    SetUpAll();
    EXPECT_EQ(g_client.fonts.normal, 0);
    EXPECT_EQ(g_client.fonts.bold, 0);
    EXPECT_EQ(g_client.fonts.title, 0);
    client::Teardown();
    // Even a display without font entries is still unloaded by teardown.
    EXPECT_TRUE(noFonts.Called("_UnloadGraphicsEngine@0"));
}

TEST_F(DriverTest, MessagePumpGivesTheCommDriverItsServicePassWhenItHasOne) {
    ASSERT_TRUE(client::LoadDrivers());
    client::PumpMessages();
    // One pump pass calls CommConfig once, with 3 and 0.
    EXPECT_EQ(comm_.Calls(), std::vector<std::string>{"_CommConfig@8 3 0"});
    // Frees the fixture's drivers before switching the comm driver.
    client::Teardown();

    RecordedDriver noConfig("qc_commnoconfig.dll");
    client::ResetClientState();
    UseDrivers("qc_display.dll", "qc_audio.dll", "qc_input.dll", "qc_commnoconfig.dll");
    ASSERT_TRUE(client::LoadDrivers());
    // A comm driver without the entry binds with commConfig null, and the pump passes it by. Only
    // set-up's InitCommEngineEx reaches that driver.
    EXPECT_EQ(g_client.drivers.comm.commConfig, nullptr);
    client::PumpMessages();
    SetUpAll();
    EXPECT_EQ(noConfig.Calls(), std::vector<std::string>{"_InitCommEngineEx@16 null null null null"});
}

TEST_F(DriverTest, TeardownFreesEverythingOnceAndASecondRunDoesNothing) {
    ASSERT_TRUE(client::LoadDrivers());
    SetUpAll();
    // Marks the client connected, so teardown also closes the comm engine.
    g_client.connected = true;
    display_.Reset();
    audio_.Reset();
    input_.Reset();
    comm_.Reset();

    testing::internal::CaptureStderr();
    client::Teardown();
    std::string first = testing::internal::GetCapturedStderr();
    // Fonts are killed in handle order 1, 2 and 3, before the display is disabled and unloaded.
    EXPECT_EQ(display_.Calls(), (std::vector<std::string>{"_feKillFont@4 1", "_feKillFont@4 2", "_feKillFont@4 3",
                                                          "_lbDisable@0", "_UnloadGraphicsEngine@0"}));
    EXPECT_EQ(audio_.Calls(), std::vector<std::string>{"_UnloadAudioEngine@0"});
    EXPECT_EQ(input_.Calls(), std::vector<std::string>{"_UnloadInputEngine@0"});
    // Closed while connected; no service pass reaches a driver that is being freed.
    EXPECT_EQ(comm_.Calls(), (std::vector<std::string>{"_CloseCommEngine@0", "_UnloadCommEngine@0"}));
    EXPECT_EQ(g_client.drivers.displayLibrary, nullptr);
    // Teardown also clears bound entries, so a later pump cannot call into a freed comm driver.
    EXPECT_EQ(g_client.drivers.comm.commConfig, nullptr);
    EXPECT_TRUE(g_client.unloaded);

    // These announcements must appear on stderr in this order, each found at or after the previous
    // one.
    const char* announcements[] = {
        "Freeing chat buffers and memory allocations.", "Calling desktop destructor.", "Closing comm engine.",
        "Freeing map elements.", "Freeing lighting, map, and sprite components.",
        "Closing the map file and killing all fonts.", "Clearing data files.", "Removing Input Method Editor support.",
        "Unloading engines.", "Killing off particle system.", "Freeing engine library: graphics.",
        "Freeing engine library: audio.", "Freeing engine library: input.",
        "Freeing engine library: communications.", "Freeing unique names and map.", "Freeing players' names.",
        "Finished. Sleeping 30 msec.",
    };
    size_t at = 0;
    for (const char* line : announcements) {
        size_t found = first.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " in order in:\n" << first;
        at = found;
    }

    // A second teardown finds nothing loaded, so it prints nothing and calls no driver.
    display_.Reset();
    comm_.Reset();
    testing::internal::CaptureStderr();
    client::Teardown();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(display_.Calls().empty());
    EXPECT_TRUE(comm_.Calls().empty());
}

// LoadDrivers leaves connected false, so teardown only unloads the comm engine and never closes
// it.
TEST_F(DriverTest, TeardownOfAClientThatNeverConnectedDoesNotCloseTheConnection) {
    ASSERT_TRUE(client::LoadDrivers());
    comm_.Reset();
    client::Teardown();
    EXPECT_EQ(comm_.Calls(), std::vector<std::string>{"_UnloadCommEngine@0"});
}

// ---------------------------------------------------------------------------------------------------
// The whole start-up in this process: the default driver names find the test drivers through links
// in the client's folder, every data loader succeeds, and the later steps are the test's.

struct Session {
    // Outcomes chosen by each test, kept static so that the step functions, assigned as plain
    // functions, can read them.
    static inline bool connects = false;
    static inline int menuResult = 0;
    static inline bool quitInGame = false;
    static inline bool connectedAtEnd = false;
    static inline std::vector<std::string> cleared;

    // Marks the client connected only when connects is set, and reports whether it did. False ends
    // the start-up with "Connection not established".
    static bool Connect() {
        if (connects) g_client.connected = true;
        return connects;
    }
    static int MainMenu() { return menuResult; }
    // Ends the game with the chosen quit flag and connection state, the two things the loss
    // message depends on.
    static void Game() {
        g_client.quit = quitInGame;
        g_client.connected = connectedAtEnd;
    }
};

// Every data loader succeeds, and each clear adds one entry, so the count shows how many tables
// were cleared.
bool LoadSucceeds() { return true; }
void ClearRecorded() { Session::cleared.push_back("cleared"); }

class WholeStartTest : public DriverTest {
protected:
    // Links named as the client's default drivers lead to the test drivers built beside the test
    // program.
    WholeStartTest() {
        const fs::path tests = platform::ProgramDirectory();
        fs::create_symlink(tests / "QC_Display.so", folder_.Path() / "Q_DDraw2.so");
        fs::create_symlink(tests / "QC_Audio.so", folder_.Path() / "Q_ds3d2.so");
        fs::create_symlink(tests / "QC_Input.so", folder_.Path() / "Q_Input.so");
        fs::create_symlink(tests / "QC_Comm.so", folder_.Path() / "Q_socks2.so");
        WriteFile(folder_.Path() / "license.txt", "Terms.");
        WriteFile(folder_.Path() / "whatsnew.txt", "00000002\nNews.");
        // Replaces every data loader with one that succeeds and a clear that records its call.
        for (const client::DataFileLoader& row : client::DataFileLoaders())
            client::SetDataFileLoader(row.fileName, LoadSucceeds, ClearRecorded);
        // The steps after driver set-up are the test's own and read the Session settings.
        client::SessionSteps& steps = client::SessionStepSlots();
        steps.connectAndSynchronize = Session::Connect;
        steps.mainMenuLoop = Session::MainMenu;
        steps.gameLoop = Session::Game;
        // cleared is static, so it is emptied for each test.
        Session::cleared.clear();
    }
    // Sets the loaders back to null and the steps to a default SessionSteps, so later tests in
    // this process see none of the overrides.
    ~WholeStartTest() override {
        for (const client::DataFileLoader& row : client::DataFileLoaders())
            client::SetDataFileLoader(row.fileName, nullptr, nullptr);
        client::SessionStepSlots() = client::SessionSteps{};
    }

    std::string RunAndCatchErrors() {
        testing::internal::CaptureStderr();
        // RunClient returns 0 on every way out these tests take, including a failed connection.
        EXPECT_EQ(client::RunClient(client_test::MakeToken(5, 4000, {127, 0, 0, 1})), 0);
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(WholeStartTest, FirstStartWritesEveryKeyItReadWithItsDefault) {
    Session::connects = false;
    std::string errors = RunAndCatchErrors();
    // With connects false the run stops at the connection step, and every table is still cleared
    // afterwards.
    EXPECT_EQ(StepLog(), "Debug: Connection not established. Goodbye.\n") << errors;
    EXPECT_EQ(Session::cleared.size(), client::DataFileLoaders().size()) << "every data table is deleted";

    // A first start has no quorin.ini, so each key it reads is written with its default; sections
    // and keys must appear in exactly this order.
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"Version", {"license.txt", "whatsnew.txt", "debug.uid"}},
        {"Drivers", {"Language", "Display", "Audio", "Input", "Sockets", "SocketsActual"}},
        {"Audio", {"SwordClinks"}},
        {"Parents", {"SwearFilter", "NoGore", "NoMagic", "NoAttack", "NoMonsters", "NoPlayers"}},
        {"Eye Candy", {"FastTips", "Fading", "Scrolling"}},
        {"Display", {"Windowed", "SystemMemory", "ClearView", "Width", "Height", "MotionBlur"}},
    };
    std::vector<std::string> sections;
    for (const auto& [section, keys] : expected) {
        sections.push_back(section);
        EXPECT_EQ(platform::ProfileSectionKeys(section.c_str(), Ini()), keys) << section;
    }
    EXPECT_EQ(platform::ProfileSectionNames(Ini()), sections);
    // Sockets and SocketsActual are given different default names.
    EXPECT_EQ(platform::ProfileGetString("Drivers", "Sockets", std::string(), Ini()), "q_dplay8.dll");
    EXPECT_EQ(platform::ProfileGetString("Drivers", "SocketsActual", std::string(), Ini()), "q_socks2.dll");
    EXPECT_EQ(platform::ProfileGetString("Eye Candy", "Fading", std::string(), Ini()), "1");
    EXPECT_EQ(platform::ProfileGetString("Display", "Height", std::string(), Ini()), "480");
    EXPECT_EQ(platform::ProfileGetString("Version", "license.txt", std::string(), Ini()), "1");
    const std::string langlist = (folder_.Path() / "langlist.ini").string();
    EXPECT_EQ(platform::ProfileGetString("Languages-Main", "english", std::string(), langlist), "Arial");
    EXPECT_EQ(platform::ProfileGetString("Languages-Title", "english", std::string(), langlist), "Times New Roman");

    // The drivers were started in order and stopped again.
    EXPECT_TRUE(display_.Called("_InitGraphicsEngine@20 0 640 480 0 Quorin"));
    // In the full start-up, two of InitCommEngineEx's four arguments are set, unlike the bare
    // SetUpComm call in the driver tests.
    EXPECT_TRUE(comm_.Called("_InitCommEngineEx@16 set null set null"));
    EXPECT_TRUE(comm_.Called("_UnloadCommEngine@0"));
}

TEST_F(WholeStartTest, LostConnectionIsReportedOnlyWhenNeitherQuitNorStillConnected) {
    struct Case {
        const char* name;
        int menu;
        bool quit;
        bool connectedAtEnd;
        const char* lastStep;
        bool lossShown;
    };
    // The loss message shows only when the game was entered, the player did not quit and the
    // connection was gone at the end. Leaving the main menu ends with "Login canceled".
    const Case cases[] = {
        {"connection lost in the game", client::kMainMenuEnteredGame, false, false, "Goodbye.", true},
        {"player quit", client::kMainMenuEnteredGame, true, false, "Goodbye.", false},
        {"game ended while connected", client::kMainMenuEnteredGame, false, true, "Goodbye.", false},
        {"main menu left", 0, false, false, "Login canceled. Goodbye.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session::connects = true;
        Session::menuResult = c.menu;
        Session::quitInGame = c.quit;
        Session::connectedAtEnd = c.connectedAtEnd;
        // comm_ is reset for each case, so Called sees only this run's calls.
        comm_.Reset();
        std::string errors = RunAndCatchErrors();
        EXPECT_EQ(StepLog(), std::string("Debug: ") + c.lastStep + "\n") << errors;
        EXPECT_EQ(errors.find("Quorin: Connection to the game server has been lost.") != std::string::npos,
                  c.lossShown)
            << errors;
        // Whoever ended it, the teardown closed what was still connected.
        EXPECT_EQ(comm_.Called("_CloseCommEngine@0"), c.menu != client::kMainMenuEnteredGame || c.connectedAtEnd);
    }
}

}  // namespace
