// The debug console: which lines it takes, every command's output and effect, the traffic and
// profiling tables, and the unknown command's reply with nothing sent.
#include "game/console_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/client_state.h"
#include "core/debug_switches.h"
#include "core/frame_timing.h"
#include "core/profiling.h"
#include "game/status_lines.h"
#include "platform/profile.h"
#include "protocol/traffic_counters.h"
#include "protocol/wait_clock.h"
#include "temp_folder.h"

namespace {

// A clock the tests control, installed as the wait clock in SetUp. Moving it forward is how time
// passes for the traffic rates: adding 2000 ms makes "Time 2".
uint32_t clockNow = 5000;
uint32_t ClockNow() { return clockNow; }

struct ChatLine {
    std::string text;
    int32_t colour;
};
// Collects every line the console hands to addChatLine, together with its colour.
std::vector<ChatLine>& ChatLines() {
    static std::vector<ChatLine> lines;
    return lines;
}

int sendCount = 0;
// Stands in for the network send. It returns 1 and counts each call, so the tests that expect
// sendCount to stay 0 prove that a command sent nothing.
int32_t CountSend(uint32_t, const uint8_t*) {
    ++sendCount;
    return 1;
}

// One flag per sector for 1024 sectors, written by the editor hook. editorMode is what the
// inMapEditor hook reports.
std::vector<uint8_t> editorFlags(1024, 0);
bool editorMode = false;

class ConsoleCommandsTest : public ::testing::Test {
protected:
    // The language file supplies text 1528, which is the reply to an unknown command. Every output
    // hook is replaced with one writing into this file's globals, and those globals are reset here
    // so each test starts with no flags, no chat lines and no sends.
    void SetUp() override {
        client::ResetClientState();
        client::ResetDebugSwitches();
        client::ResetFrameTiming();
        client::g_client.programDirectory = folder_.String() + "/";
        std::filesystem::create_directories(folder_.Path() / "language");
        std::ofstream(folder_.Path() / "language" / "english.txt")
            << "1528 = Unknown command. Commands: fps, lucky on|off.\n";
        ui::ClearStatusLines();
        protocol::WaitClockSlot().nowMs = ClockNow;
        protocol::ClearTrafficCounters();
        ChatLines().clear();
        client::ConsoleOutput& output = client::ConsoleOutputFor();
        output = client::ConsoleOutput();
        output.addChatLine = [](const std::string& text, int32_t colour) { ChatLines().push_back({text, colour}); };
        output.inMapEditor = [] { return editorMode; };
        output.setEditorSectorFlag = [](int32_t sector, uint8_t flag) { editorFlags[sector] = flag; };
        editorFlags.assign(1024, 0);
        editorMode = false;
        sendCount = 0;
        client::g_client.drivers.comm.send = CountSend;
    }
    // Restores the default clock and console output, so that nothing outside this fixture calls
    // hooks that point into this file's globals.
    void TearDown() override {
        protocol::WaitClockSlot() = protocol::WaitClock();
        client::ConsoleOutputFor() = client::ConsoleOutput();
        client::EnableProfiling(false);
        client::ResetDebugSwitches();
        client::ResetClientState();
    }

    // Reads the bottom status line. It is "" when nothing has been printed since the lines were
    // cleared, which the silent commands rely on.
    static std::string LastStatus() { return ui::StatusLines().back(); }

    testing_support::TempFolder folder_;
    // Declared after folder_, so it is constructed once the folder exists. The step log and
    // quorin.ini therefore land in the temporary folder.
    testing_support::ScopedCurrentFolder inFolder_{folder_.Path()};
};

TEST_F(ConsoleCommandsTest, OnlyLinesStartingWithTildeOrBackquoteAreCommands) {
    const struct {
        const char* line;
        bool command;
    } cases[] = {{"~keyscroll", true}, {"`keyscroll", true}, {"hello ~fps", false}, {"", false}, {"fps", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // keyscroll flips a flag, so a change in that flag shows the line was taken as a command;
        // with no change, it was not.
        const bool before = client::Debug().keyScrolling;
        EXPECT_EQ(client::RunConsoleCommand(c.line), c.command);
        EXPECT_EQ(client::Debug().keyScrolling != before, c.command);
    }
}

TEST_F(ConsoleCommandsTest, EachSwitchFlipsAndSaysSoInAnyCase) {
    struct Case {
        const char* line;
        const char* said;  // nullptr: the command prints nothing
        bool (*check)();
    };
    // The cases run in order and depend on each other. For example, the first "~music" expects
    // "Music has been disabled." and the second "enabled", and the keyscroll pair likewise turns
    // the flag on and then off.
    const Case cases[] = {
        {"~lucky on", nullptr, [] { return client::Frames().speedMultiplier == client::kLuckySpeed; }},
        {"~LUCKY OFF", nullptr, [] { return client::Frames().speedMultiplier == client::kNormalSpeed; }},
        {"~hayai", nullptr, [] { return client::Debug().fastMapTransfer; }},
        {"~Osoi", nullptr, [] { return !client::Debug().fastMapTransfer; }},
        {"~grid", nullptr, [] { return client::Debug().gridOverlay; }},
        {"~view", nullptr, [] { return client::Debug().viewMode; }},
        {"~music", "Music has been disabled.", [] { return !client::Debug().musicEnabled; }},
        {"~music", "Music has been enabled.", [] { return client::Debug().musicEnabled; }},
        {"~keyscroll", "Key scrolling on.", [] { return client::Debug().keyScrolling; }},
        {"~KeyScroll", "Key scrolling off.", [] { return !client::Debug().keyScrolling; }},
        {"~zones on", nullptr, [] { return client::Debug().zones != nullptr; }},
        {"~zones off", nullptr, [] { return client::Debug().zones == nullptr; }},
        {"~profile enable", nullptr, [] { return client::TheProfiling().enabled; }},
        {"~profile disable", nullptr, [] { return !client::TheProfiling().enabled; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ui::ClearStatusLines();
        EXPECT_TRUE(client::RunConsoleCommand(c.line));
        EXPECT_TRUE(c.check());
        EXPECT_EQ(LastStatus(), c.said != nullptr ? c.said : "");
    }
    // None of the switches may send anything to the server.
    EXPECT_EQ(sendCount, 0);
}

TEST_F(ConsoleCommandsTest, TipsFlipsFastTipsInTheSettingsFile) {
    const std::string ini = (folder_.Path() / "quorin.ini").string();
    // Each "~tips" flips fastTips and saves it under "Eye Candy"/"FastTips" in quorin.ini in the
    // temporary folder, as "1" and then "0".
    client::RunConsoleCommand("~tips");
    EXPECT_EQ(client::g_client.eyeCandy.fastTips, 1);
    EXPECT_EQ(LastStatus(), "Fast tooltips are now on.");
    EXPECT_EQ(platform::ProfileGetString("Eye Candy", "FastTips", "", ini), "1");
    client::RunConsoleCommand("~tips");
    EXPECT_EQ(LastStatus(), "Fast tooltips are now off.");
    EXPECT_EQ(platform::ProfileGetString("Eye Candy", "FastTips", "", ini), "0");
}

TEST_F(ConsoleCommandsTest, FpsReportsTheRateSinceTheLastAskingAndStartsAgain) {
    client::FrameTiming& timing = client::Frames();
    timing.framesCounted = 50;
    timing.millisecondsCounted = 2000.0;
    // 50 frames over 2000 ms gives 25 frames a second, and asking resets the frame count to 0.
    client::RunConsoleCommand("~FPS");
    EXPECT_EQ(LastStatus(), "Frames Per Second: 25.000000 (50 samples)");
    EXPECT_EQ(timing.framesCounted, 0u);
    // Without counted time the rate reads 1.
    client::RunConsoleCommand("~fps");
    // With no frames and no counted time, the rate is shown as 1 rather than as a division by
    // zero.
    EXPECT_EQ(LastStatus(), "Frames Per Second: 1.000000 (0 samples)");
}

TEST_F(ConsoleCommandsTest, AnUnknownCommandShowsText1528AndSendsNothing) {
    EXPECT_TRUE(client::RunConsoleCommand("~dance"));
    EXPECT_EQ(LastStatus(), "Unknown command. Commands: fps, lucky on|off.");
    EXPECT_EQ(sendCount, 0);
    EXPECT_TRUE(ChatLines().empty());
}

TEST_F(ConsoleCommandsTest, TrafficFiguresCountFromTheLastClearAndReadZeroRightAfterIt) {
    // Clearing first makes the rates count from the clock's current 5000.
    client::RunConsoleCommand("~tcpclear");
    client::g_client.receivedBytes[10] = 900;
    client::g_client.receivedBytes[20] = 100;
    // 30 of 1030 bytes is under 1030/25 ≈ 41.2, so channel 30 is left out. Channel 10 shows
    // 900/1030 = 87.378641 percent and channel 20 shows 100/1030 = 9.708738 percent.
    client::g_client.receivedBytes[30] = 30;  // under a 25th of the total: not listed
    protocol::TrafficCounters& traffic = protocol::Traffic();
    traffic.bytesReceived = 1030;
    traffic.streamBytesDelivered = 1000;
    traffic.datagramBytesDelivered = 30;
    traffic.bytesSent = 200;
    // No time has passed: every rate is 0, not a division by zero.
    client::RunConsoleCommand("~tcpshow");
    ASSERT_GE(ChatLines().size(), 4u);
    EXPECT_EQ(ChatLines()[1].text, "TCP: 0.000000, UDP: 0.000000, OUT: 0.000000");
    EXPECT_EQ(ChatLines()[3].text, "Time 0, Bytes 1030, BPS 0");

    ChatLines().clear();
    // 2000 ms is 2 seconds, so TCP 1000/2 = 500, UDP 30/2 = 15, OUT 200/2 = 100, and BPS 1030/2 =
    // 515.
    clockNow += 2000;
    client::RunConsoleCommand("~tcpshow");
    const std::vector<std::string> expected = {
        "Per Protocol Breakdown:",
        "TCP: 500.000000, UDP: 15.000000, OUT: 100.000000",
        "Per Channel Breakdown:",
        "Time 2, Bytes 1030, BPS 515",
        "Channel 10, Bandwidth Percent 87.378641",
        "Channel 20, Bandwidth Percent 9.708738",
    };
    ASSERT_EQ(ChatLines().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(ChatLines()[i].text, expected[i]);
        EXPECT_EQ(ChatLines()[i].colour, client::kTrafficChatColour);
    }
    // Clearing zeroes both the protocol totals and the per-channel byte counts.
    client::RunConsoleCommand("~tcpclear");
    EXPECT_EQ(protocol::Traffic().bytesReceived, 0u);
    EXPECT_EQ(client::g_client.receivedBytes[10], 0u);
}

TEST_F(ConsoleCommandsTest, ProfileShowPrintsEightLinesThenZeros) {
    client::RunConsoleCommand("~profile enable");
    // Each section is marked at 10 plus its number, and then section 0 is marked again at 20. The
    // last line is expected to show a maximum of 3.000000.
    for (int section = 0; section < client::kProfileSections; ++section) client::ProfileMark(section, 10.0 + section);
    client::ProfileMark(0, 20.0);
    client::RunConsoleCommand("~profile show");
    ASSERT_EQ(ChatLines().size(), 8u);
    EXPECT_EQ(ChatLines()[0].colour, client::kProfileChatColour);
    EXPECT_NE(ChatLines()[7].text.find("CPU_MsecMax 3.000000"), std::string::npos) << ChatLines()[7].text;
    ChatLines().clear();
    // Showing resets the figures, so a second show prints all zeros on every one of the eight
    // lines.
    client::RunConsoleCommand("~profile show");
    ASSERT_EQ(ChatLines().size(), 8u);
    for (const ChatLine& line : ChatLines())
        EXPECT_NE(line.text.find("CPU_Percent 0, CPU_MsecAvg 0.000000, CPU_MsecMax 0.000000"), std::string::npos);
}

TEST_F(ConsoleCommandsTest, TheChatTablesFallBackToStatusLinesWithoutAChatView) {
    client::ConsoleOutputFor().addChatLine = nullptr;
    client::RunConsoleCommand("~tcpshow");
    // Four lines, the newest at the bottom of the five.
    EXPECT_EQ(ui::StatusLines()[1], "Per Protocol Breakdown:");
    EXPECT_EQ(ui::StatusLines()[4].rfind("Time ", 0), 0u);
}

TEST_F(ConsoleCommandsTest, EditorCommandsMarkSectorsOnlyInTheEditor) {
    // Outside the map editor, this command marks nothing.
    client::RunConsoleCommand("~tomsa!pelloq!vindaramuli!");
    EXPECT_EQ(std::count(editorFlags.begin(), editorFlags.end(), 1), 0);
    editorMode = true;
    // zones track marks the sectors without a recorded revision, and needs the zone table.
    client::RunConsoleCommand("~zones track");
    EXPECT_EQ(std::count(editorFlags.begin(), editorFlags.end(), 1), 0);
    client::RunConsoleCommand("~zones on");
    (*client::Debug().zones)[5] = 3;
    client::RunConsoleCommand("~zones track");
    EXPECT_EQ(std::count(editorFlags.begin(), editorFlags.end(), 1), 1023);
    EXPECT_EQ(editorFlags[5], 0);
    // This command marks every sector, so the count reaches all 1024.
    client::RunConsoleCommand("~tomsa!pelloq!vindaramuli!");
    EXPECT_EQ(std::count(editorFlags.begin(), editorFlags.end(), 1), 1024);
    // A second "zones on" keeps the table it has.
    client::RunConsoleCommand("~zones on");
    EXPECT_EQ((*client::Debug().zones)[5], 3);
}

}  // namespace
