// The main menu loop with the real comm driver against the test peer: what it sends and when (on
// the fixture's clock, 5 ms per frame), what it draws each frame, and each way out.
#include <functional>

#include "core/frame_timing.h"
#include "game/main_loops.h"
#include "core/startup.h"
#include "core/step_log.h"
#include "ui/desktop.h"
#include "peer_session.h"
#include "platform/termination.h"
#include "platform/window.h"
#include "protocol/login_exchanges.h"

namespace {

using protocol_test::PeerSession;
using protocol_test::virtualNow;

// One recorded driver call: the entry's name and its arguments widened to int64_t in call order,
// so a test can compare a whole argument list at once.
struct DisplayCall {
    std::string entry;
    std::vector<int64_t> values;
};

// Shared by the free Record functions and the fixture. SetUp clears it, so each test sees only its
// own calls, which Count and Closing then read.
std::vector<DisplayCall> calls;
// Holds virtualNow as it was when Run started the loop. MenuPackets and RecordUpdate subtract it,
// so every time a test sees counts from the menu's start.
uint32_t menuStart = 0;
// The test's per-frame hook, called with the milliseconds since menuStart. SetUp, TearDown and Run
// null it so that no later present calls a lambda whose captured locals are gone.
std::function<void(uint32_t)> everyFrame;

// Installed as the frame clock in SetUp, so frame timing follows the virtual clock and each frame
// lasts the fixture's 5 ms.
double FrameNow() { return static_cast<double>(virtualNow); }

int32_t RecordBlit(int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t group, int32_t number,
                   int32_t type, int32_t parameter) {
    // All ten arguments are kept in order, so values[7] is the picture number the drawing test
    // looks for.
    calls.push_back({"Blit", {x, y, w, h, sx, sy, group, number, type, parameter}});
    return 0;
}
// Presenting ends a frame; the test acts on the frame's time here.
int32_t RecordUpdate() {
    calls.push_back({"UpdateViewport", {}});
    // The hook runs after the present is recorded, so the loop sees what it sets only on a later
    // frame. It also runs for the present after the loop, because everyFrame is cleared only once
    // MainMenuLoop returns; that is why the way-out test counts four frames.
    if (everyFrame) everyFrame(virtualNow - menuStart);
    return 1;
}
int32_t RecordClear() {
    calls.push_back({"ClearViewport", {}});
    return 1;
}
int32_t RecordEliminate(int32_t group, int32_t number) {
    calls.push_back({"Eliminate", {group, number}});
    return 0;
}
void RecordLbEnable(int32_t w, int32_t h) { calls.push_back({"lbEnable", {w, h}}); }
int32_t RecordMidi(int32_t track) {
    calls.push_back({"PlayAudioMidi", {track}});
    return 1;
}
int32_t RecordStopMidi() {
    calls.push_back({"StopAudioMidi", {}});
    return 1;
}
int32_t RecordWave(int32_t effect, float x, float, float) {
    // The first float is kept in millionths, truncated, so it fits among the int64 values; a
    // factor of 5/45 would be stored as 111111.
    calls.push_back({"PlayAudioWave", {effect, static_cast<int64_t>(x * 1000000.0f)}});
    return 1;
}
void RecordAudioView() { calls.push_back({"UpdateAudioView", {}}); }

// Forwards every message to the default procedure; the WindowClosed case relies on that default
// handling of kMsgClose, and the test then checks that the window is gone.
intptr_t PlainProcedure(platform::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return platform::DefaultProcedureWide(window, message, wParam, lParam);
}

class MainMenuLoop : public PeerSession {
protected:
    void SetUp() override {
        PeerSession::SetUp();
        client::ResetFrameTiming();
        client::FrameClockSlot().nowMs = FrameNow;
        // The termination request is process-wide, so one left over from an earlier test would end
        // the loop at its first frame.
        platform::ClearTerminationRequest();
        calls.clear();
        everyFrame = nullptr;
    }

    void TearDown() override {
        everyFrame = nullptr;
        // Only the WindowClosed case creates a window. The IsWindow check skips one that the
        // loop's close already destroyed, and mainWindow is cleared so the client keeps no handle
        // to it.
        if (window_ != nullptr && platform::IsWindow(window_)) platform::DestroyWindow(window_);
        client::g_client.mainWindow = nullptr;
        platform::ClearTerminationRequest();
        // The frame clock slot goes back to its default before the peer session is torn down.
        client::FrameClockSlot() = {};
        PeerSession::TearDown();
    }

    // Connects and synchronises, then puts the recording display and audio entries in place.
    void Connected() {
        StartPeerAndDriver();
        // A failed ASSERT here returns only from Connected, not from the test, and leaves the
        // recording entries uninstalled. boxes_ is printed as the failure message.
        ASSERT_TRUE(Connect()) << boxes_;
        auto& display = client::g_client.drivers.display;
        display.blit = RecordBlit;
        display.updateViewport = RecordUpdate;
        display.clearViewport = RecordClear;
        display.eliminate = RecordEliminate;
        display.lbEnable = RecordLbEnable;
        auto& audio = client::g_client.drivers.audio;
        audio.playAudioMidi = RecordMidi;
        audio.stopAudioMidi = RecordStopMidi;
        audio.playAudioWave = RecordWave;
        audio.updateAudioView = RecordAudioView;
    }

    int Run(std::function<void(uint32_t)> perFrame) {
        everyFrame = std::move(perFrame);
        menuStart = virtualNow;
        // Marks the current size of the peer log, so MenuPackets reports only what arrived after
        // the loop began.
        logStart_ = testserver::PeerLog(peer_).size();
        int result = client::MainMenuLoop();
        everyFrame = nullptr;
        return result;
    }

    // What the client sent since the menu started, with the time since then.
    std::vector<testserver::PeerLogEntry> MenuPackets() const {
        const auto& log = testserver::PeerLog(peer_);
        std::vector<testserver::PeerLogEntry> packets;
        for (size_t i = logStart_; i < log.size(); ++i) {
            // An entry is taken for a peer event only when all three conditions hold; a real empty
            // packet on channel 0 without a note is kept.
            if (log[i].channel == 0 && log[i].payload.empty() && !log[i].note.empty()) continue;  // peer events
            packets.push_back(log[i]);
            // Times become relative to the menu's start, so 1005 means one frame past the first
            // second.
            packets.back().atMs -= menuStart;
        }
        return packets;
    }

    static std::vector<uint32_t> TimesOf(const std::vector<testserver::PeerLogEntry>& packets, uint8_t channel) {
        std::vector<uint32_t> times;
        for (const auto& packet : packets)
            if (packet.channel == channel) times.push_back(packet.atMs);
        return times;
    }

    static size_t Count(const std::string& entry) {
        size_t n = 0;
        for (const auto& call : calls) n += call.entry == entry;
        return n;
    }

    // The calls after the loop: the last five.
    static std::vector<std::string> Closing() {
        std::vector<std::string> names;
        // With fewer than five calls the loop starts at 0 and returns them all, which avoids
        // unsigned underflow.
        for (size_t i = calls.size() >= 5 ? calls.size() - 5 : 0; i < calls.size(); ++i) names.push_back(calls[i].entry);
        return names;
    }

    platform::WindowHandle window_ = nullptr;
    size_t logStart_ = 0;
};

TEST_F(MainMenuLoop, AnnouncesItselfThenTheDatagramPortEachSecondUntilAcknowledgedAndPingsEveryFourSeconds) {
    // With no acknowledgement at synchronisation, the client enters the menu with the port
    // unacknowledged and keeps announcing it.
    options_.acknowledgeDatagramPort = false;
    Connected();
    ASSERT_FALSE(protocol::Connection().datagramPortAcknowledged);
    testserver::TestPeer* peer = peer_;
    int result = Run([peer](uint32_t t) {
        // The first four announcements (1005 to 4020) come before 4500 and go unanswered. The
        // fifth, at 5025, is answered, so no sixth follows.
        if (t >= 4500) testserver::PeerOptionsOf(peer).acknowledgeDatagramPort = true;
        if (t >= 9000) platform::RequestTermination();
    });
    EXPECT_EQ(result, client::kMainMenuCancelled);
    EXPECT_TRUE(protocol::Connection().datagramPortAcknowledged);

    auto packets = MenuPackets();
    ASSERT_FALSE(packets.empty());
    EXPECT_EQ(packets[0].channel, protocol::kMainMenuStartChannel);
    EXPECT_TRUE(packets[0].payload.empty());
    EXPECT_EQ(TimesOf(packets, protocol::kMainMenuStartChannel).size(), 1u);

    // The timers start before the first 10 ms pause; frames are 5 ms, so "more than 1000 ms" is
    // reached 1005 ms after the last announcement.
    auto ports = TimesOf(packets, protocol::kDatagramPortChannel);
    ASSERT_EQ(ports.size(), 5u) << "four unanswered, the fifth answered";
    // i = 0 gives 1005 and i = 4 gives 5025: each step is 1000 ms plus the one frame needed to
    // exceed it.
    for (size_t i = 0; i < ports.size(); ++i) EXPECT_EQ(ports[i], 1005u * (i + 1)) << i;
    const uint8_t* port = protocol::Connection().datagramPort;
    for (const auto& packet : packets) {
        if (packet.channel == protocol::kDatagramPortChannel) {
            // Each announcement carries the connection's two datagram-port bytes.
            EXPECT_EQ(packet.payload, std::vector<uint8_t>(port, port + 2));
        }
    }

    auto pings = TimesOf(packets, protocol::kKeepAliveChannel);
    ASSERT_EQ(pings.size(), 2u);
    EXPECT_EQ(pings[0], 4005u);
    // The second ping comes 4005 ms after the first, measured from the last ping in the same way
    // as the port interval.
    EXPECT_EQ(pings[1], 8010u);
    for (const auto& packet : packets) {
        if (packet.channel == protocol::kKeepAliveChannel) {
            EXPECT_EQ(std::string(packet.payload.begin(), packet.payload.end()), "PING!");
        }
    }
}

// true runs with UDP disabled in the game's ini file; false relies on the peer acknowledging the
// port at synchronisation.
class MainMenuPortAnnouncement : public MainMenuLoop, public testing::WithParamInterface<bool> {};

TEST_P(MainMenuPortAnnouncement, IsNotSentWhenUdpIsDisabledOrThePortAlreadyAcknowledged) {
    const bool disable = GetParam();
    if (disable) {
        // The peer's acknowledgement is also turned off, so in the disabled case nothing can set
        // the flag from the peer's side.
        options_.acknowledgeDatagramPort = false;
        platform::ProfileWriteInt(protocol::kSocketsSection, protocol::kDisableUdpKey, 1,
                                  (game_.Path() / "quorin.ini").string());
    }
    Connected();
    Run([](uint32_t t) {
        // 3500 ms spans more than three announcement periods, so any resend would appear in the
        // log.
        if (t >= 3500) platform::RequestTermination();
    });
    // The peer's acknowledgement of the synchronisation's announcement arrives in the first frame.
    EXPECT_EQ(protocol::Connection().datagramPortAcknowledged, !disable);
    EXPECT_TRUE(TimesOf(MenuPackets(), protocol::kDatagramPortChannel).empty());
    EXPECT_EQ(TimesOf(MenuPackets(), protocol::kMainMenuStartChannel).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Loop, MainMenuPortAnnouncement, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "UdpDisabled" : "Acknowledged");
                         });

TEST_F(MainMenuLoop, DrawsBackgroundAndTitleEveryFrameAndPresentsWhileRunning) {
    Connected();
    int frames = 0;
    int result = Run([&frames](uint32_t) {
        if (++frames == 20) platform::RequestTermination();
    });
    EXPECT_EQ(result, client::kMainMenuCancelled);
    // Before any frame is drawn, the first recorded call enables the 640 by 352 area.
    EXPECT_EQ(calls.front().entry, "lbEnable");
    EXPECT_EQ(calls.front().values, (std::vector<int64_t>{640, 352}));

    // Each frame: picture 86 over the screen, then 87 keyed at (183, 10), before anything else is
    // drawn; 20 presented frames and one more that ended the loop before presenting.
    size_t backgrounds = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        const auto& call = calls[i];
        // The background blit is found by its picture number; each one must be followed directly
        // by the title blit.
        if (call.entry != "Blit" || call.values[7] != 86) continue;
        ++backgrounds;
        EXPECT_EQ(call.values, (std::vector<int64_t>{0, 0, 640, 480, 0, 0, 0, 86, drivers::kBlitOpaque, 0}));
        ASSERT_LT(i + 1, calls.size());
        EXPECT_EQ(calls[i + 1].entry, "Blit");
        EXPECT_EQ(calls[i + 1].values, (std::vector<int64_t>{183, 10, 274, 134, 0, 0, 0, 87, drivers::kBlitKeyed, 0}));
    }
    // The 20 presented frames plus the frame that ended the loop without presenting.
    EXPECT_EQ(backgrounds, 21u);
    EXPECT_EQ(Count("UpdateViewport"), 20u + 1u) << "20 frames and the one after the loop";
    // One request per presented frame: 20, not the 21 backgrounds.
    EXPECT_EQ(Count("PlayAudioMidi"), 20u);
    for (const auto& call : calls) {
        if (call.entry == "PlayAudioMidi") {
            EXPECT_EQ(call.values[0], client::kMainMenuMusic);
        }
        // The fade speed is the factor of 5 ms frames (the first frame runs with 1.0).
        if (call.entry == "PlayAudioWave") {
            EXPECT_EQ(call.values[0], drivers::kEffectFadeSpeed);
        }
    }
    EXPECT_NEAR(client::Frames().factor, 5.0f / 45.0f, 1e-6);
    EXPECT_EQ(Closing(), (std::vector<std::string>{"StopAudioMidi", "ClearViewport", "UpdateViewport", "ClearViewport",
                                                   "Eliminate"}));
    // Eliminate gets group 0 and number 86, the same group and number as the background blit.
    EXPECT_EQ(calls.back().values, (std::vector<int64_t>{0, 86}));
}

// The four ways out of the loop; the per-frame hook triggers each one on the third frame.
enum class WayOut { Termination, WindowClosed, LoginScreens, CharacterEntered };

struct WayOutCase {
    const char* name;
    WayOut way;
    int result;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const WayOutCase& c, std::ostream* out) { *out << c.name; }

class MainMenuWayOut : public MainMenuLoop, public testing::WithParamInterface<WayOutCase> {};

TEST_P(MainMenuWayOut, EndsTheLoopWithItsResult) {
    const WayOutCase& c = GetParam();
    Connected();
    if (c.way == WayOut::WindowClosed) {
        platform::WindowClassWide record{};
        // The size field is set to the record's own size before registering.
        record.size = sizeof record;
        record.procedure = PlainProcedure;
        record.className = u"LoopsTestWindow";
        platform::RegisterClassWide(&record);
        window_ = platform::CreateWindowWide(0, u"LoopsTestWindow", u"game", 0, 0, 0, 640, 480, nullptr, nullptr,
                                             nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        // The loop watches the client's main window, so the posted close reaches it.
        client::g_client.mainWindow = window_;
    }
    platform::WindowHandle window = window_;
    int frames = 0;
    int result = Run([&](uint32_t) {
        if (++frames != 3) return;
        switch (c.way) {
            case WayOut::Termination: platform::RequestTermination(); break;
            case WayOut::WindowClosed: platform::PostMessageWide(window, platform::kMsgClose, 0, 0); break;
            // Sets the result directly, as leaving through the login screens would.
            case WayOut::LoginScreens: client::MainMenuResult() = client::kMainMenuCancelled; break;
            // The enterGame flag is the one way out that gives kMainMenuEnteredGame.
            case WayOut::CharacterEntered: protocol::Connection().enterGame = true; break;
        }
    });
    EXPECT_EQ(result, c.result);
    // Three presented frames; the fourth ends the loop before presenting, and the present after the
    // loop is the fourth call.
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(Count("UpdateViewport"), 4u);
    EXPECT_EQ(Closing(), (std::vector<std::string>{"StopAudioMidi", "ClearViewport", "UpdateViewport", "ClearViewport",
                                                   "Eliminate"}));
    if (c.way == WayOut::WindowClosed) {
        EXPECT_FALSE(platform::IsWindow(window_));
    }
}

// The case names become the test names; every case but CharacterEntered expects
// kMainMenuCancelled.
INSTANTIATE_TEST_SUITE_P(
    Loop, MainMenuWayOut,
    testing::Values(WayOutCase{"Termination", WayOut::Termination, client::kMainMenuCancelled},
                    WayOutCase{"WindowClosed", WayOut::WindowClosed, client::kMainMenuCancelled},
                    WayOutCase{"LoginScreens", WayOut::LoginScreens, client::kMainMenuCancelled},
                    WayOutCase{"CharacterEntered", WayOut::CharacterEntered, client::kMainMenuEnteredGame}),
    [](const testing::TestParamInfo<WayOutCase>& info) { return std::string(info.param.name); });

// A lost connection leaves the player on the login screens with the notice that says so: the menu
// keeps running (and drawing) until the player leaves through them.
TEST_F(MainMenuLoop, ALostConnectionKeepsTheMenuUntilThePlayerLeaves) {
    Connected();
    testserver::TestPeer* peer = peer_;
    int frames = 0;
    bool stillConnectedAtLoss = false;
    int result = Run([&](uint32_t) {
        ++frames;
        if (frames == 3) {
            // Recorded before the disconnect, to show that the loss happens while the menu is
            // running.
            stillConnectedAtLoss = client::g_client.connected;
            testserver::DisconnectClients(peer);
        }
        // After the loss the test leaves at frame 30, as a player would through the login screens.
        if (frames == 30) client::MainMenuResult() = client::kMainMenuCancelled;
    });
    EXPECT_TRUE(stillConnectedAtLoss);
    EXPECT_FALSE(client::g_client.connected);
    EXPECT_EQ(result, client::kMainMenuCancelled);
    // Thirty presented frames, and the present after the loop.
    EXPECT_EQ(frames, 31) << "the frames after the loss were presented as before";
    EXPECT_EQ(Count("UpdateViewport"), 30u + 1u);
}

}  // namespace
