// The game loop with the real comm driver against the test peer: its set-up, the frame time factor
// over frames whose lengths the test chooses, what each frame draws and plays, and how it ends.
#include <functional>

#include "core/frame_timing.h"
#include "game/main_loops.h"
#include "core/profiling.h"
#include "game/status_lines.h"
#include "peer_session.h"
#include "platform/termination.h"

namespace {

using protocol_test::PeerSession;
using protocol_test::virtualNow;

// These recorders are filled by the recording drivers below and cleared in SetUp. They are globals
// because those drivers are free functions with no context of their own.
std::vector<std::string> calls;
std::vector<float> fadeFactors;
std::vector<int32_t> commOperations;
std::vector<std::string> statusTexts;
drivers::CommConfigFn realCommConfig = nullptr;
int presented = 0;
// Called from inside the viewport update with the 1-based count of presented frames, so a test can
// act in the middle of each frame.
std::function<void(int)> everyFrame;

// The frame clock reads the peer session's virtual time, so each frame lasts exactly as long as
// the test advances that time.
double FrameNow() { return static_cast<double>(virtualNow); }

int32_t RecordUpdate() {
    calls.push_back("UpdateViewport");
    ++presented;
    if (everyFrame) everyFrame(presented);
    return 1;
}
int32_t RecordClear() {
    calls.push_back("ClearViewport");
    return 1;
}
int32_t RecordEliminate(int32_t group, int32_t bits) {
    // The second argument carries a float in its bits. It is unpacked so that the zoom shows up in
    // the record as a number.
    calls.push_back("Eliminate " + std::to_string(group) + " " + std::to_string(drivers::UnpackFloatBits(bits)));
    return 0;
}
void RecordScreenshot() { calls.push_back("Screenshot"); }
int32_t RecordWave(int32_t effect, float x, float, float) {
    // A fade-speed wave carries the frame factor in x. These waves are kept apart from the other
    // sound calls so that the factors can be compared one by one.
    if (effect == drivers::kEffectFadeSpeed)
        fadeFactors.push_back(x);
    else
        calls.push_back("PlayAudioWave " + std::to_string(effect));
    return 1;
}
void RecordAudioView() { calls.push_back("UpdateAudioView"); }
int32_t RecordFeDrawText(const char* text, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                         int32_t) {
    statusTexts.push_back(text);
    return 1;
}
int32_t RecordCommConfig(int32_t operation, intptr_t value) {
    // Service calls are left out of the record because they recur with every pump. Every call
    // still goes on to the real driver, so the connection keeps working.
    if (operation != drivers::kCommConfigService) commOperations.push_back(operation);
    return realCommConfig(operation, value);
}

class GameLoop : public PeerSession {
protected:
    void SetUp() override {
        PeerSession::SetUp();
        // Timing is reset before the virtual clock is installed, so no factor or frame count
        // carries over from another test.
        client::ResetFrameTiming();
        client::FrameClockSlot().nowMs = FrameNow;
        platform::ClearTerminationRequest();
        ui::ClearStatusLines();
        calls.clear();
        fadeFactors.clear();
        commOperations.clear();
        statusTexts.clear();
        presented = 0;
        everyFrame = nullptr;
    }

    void TearDown() override {
        everyFrame = nullptr;
        ui::ClearStatusLines();
        platform::ClearTerminationRequest();
        // Clearing the slot gives later tests the real clock back before the peer session ends.
        client::FrameClockSlot() = {};
        PeerSession::TearDown();
    }

    void Connected() {
        StartPeerAndDriver();
        ASSERT_TRUE(Connect()) << boxes_;
        auto& display = client::g_client.drivers.display;
        display.updateViewport = RecordUpdate;
        display.clearViewport = RecordClear;
        display.eliminate = RecordEliminate;
        display.screenshot = RecordScreenshot;
        display.feDrawText = RecordFeDrawText;
        client::g_client.drivers.audio.playAudioWave = RecordWave;
        client::g_client.drivers.audio.updateAudioView = RecordAudioView;
        // The real comm entry is kept before it is replaced, because the recorder forwards every
        // call to it. A null entry would make every forwarded call fail.
        realCommConfig = client::g_client.drivers.comm.commConfig;
        ASSERT_NE(realCommConfig, nullptr);
        client::g_client.drivers.comm.commConfig = RecordCommConfig;
    }

    void Run(std::function<void(int)> perFrame) {
        everyFrame = std::move(perFrame);
        client::GameLoop();
        everyFrame = nullptr;
    }
};

TEST_F(GameLoop, SmoothsTheFactorOverFramesOfChosenLengthsAndEndsWithTheConnection) {
    Connected();
    testserver::TestPeer* peer = peer_;
    // Two steady frames, five slow ones, then one fast frame that ends the run.
    const std::vector<uint32_t> lengths = {45, 45, 450, 450, 450, 450, 450, 30};
    Run([&](int frame) {
        // The frame's length: the loop measures from before its drawing to after its pump.
        if (frame <= static_cast<int>(lengths.size())) virtualNow += lengths[frame - 1];
        // Dropping the client during the last frame makes the loop end after that frame.
        if (frame == static_cast<int>(lengths.size())) testserver::DisconnectClients(peer);
    });
    EXPECT_FALSE(client::g_client.connected);
    EXPECT_FALSE(client::g_client.quit) << "a lost connection is not the player leaving";
    EXPECT_TRUE(client::InGame());

    // Each frame fades the music with the factor it ran with.
    const std::vector<float> expected = {1.0f, 1.0f, 1.0f, 1.5f, 2.25f, 3.375f, 5.0f, 5.0f};
    // A frame fades with the factor left by the frame before it, so each length shows up one frame
    // late. The first 450 ms frame is the third, and its 1.5 is used by the fourth.
    ASSERT_GE(fadeFactors.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(fadeFactors[i], expected[i]) << i;
    // A 30 ms frame after 5.0 lowers it by a third only.
    EXPECT_FLOAT_EQ(client::Frames().factor, 5.0f * 0.667f);
    // Every frame is counted with its length: 45 + 45 + 5 × 450 + 30 = 2370 ms over 8 frames.
    EXPECT_EQ(client::Frames().framesCounted, lengths.size());
    EXPECT_DOUBLE_EQ(client::Frames().millisecondsCounted, 45 + 45 + 450 * 5 + 30);
}

TEST_F(GameLoop, SetsUpThenRunsFramesInOrderUntilThePlayerStopsTheProcess) {
    Connected();
    client::g_client.display.clearView = 1;
    Run([](int frame) {
        // A termination request made during frame 3 lets that frame finish. The loop then stops
        // with quit set while the connection stays up.
        if (frame == 3) platform::RequestTermination();
    });
    EXPECT_TRUE(client::g_client.connected);
    EXPECT_TRUE(client::g_client.quit) << "leaving by request is the player's own leaving";
    ASSERT_FALSE(commOperations.empty());
    // Hold-on is the first non-service comm configuration the loop makes.
    EXPECT_EQ(commOperations.front(), drivers::kCommConfigHoldOn);

    const std::string zoom = "Eliminate " + std::to_string(drivers::kZoomGroup) + " " + std::to_string(1.0f);
    const std::vector<std::string> frame = {zoom, "UpdateViewport", "UpdateAudioView", "ClearViewport"};
    // Set-up plays wave 20 and clears the viewport once. Each of the three frames then sets the
    // zoom, presents, updates the audio view and clears.
    std::vector<std::string> expected = {"PlayAudioWave 20", "ClearViewport"};
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), frame.begin(), frame.end());
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(fadeFactors.size(), 3u);
}

TEST_F(GameLoop, ReturnsAtOnceWhenTheQuitFlagIsAlreadySet) {
    Connected();
    client::g_client.quit = true;
    // Even with quit already set, the set-up still runs, but no frame is presented.
    Run(nullptr);
    EXPECT_EQ(presented, 0);
    EXPECT_EQ(commOperations, std::vector<int32_t>{drivers::kCommConfigHoldOn});
    EXPECT_EQ(calls, (std::vector<std::string>{"PlayAudioWave 20", "ClearViewport"}));
}

TEST_F(GameLoop, TakesPendingScreenshotsOnePerFrameHoldingTheFactorAtOne) {
    Connected();
    client::Frames().screenshotsPending = 2;
    Run([](int frame) {
        virtualNow += 90;  // slow frames would raise the factor
        if (frame == 4) platform::RequestTermination();
    });
    size_t shots = 0;
    for (const auto& call : calls) shots += call == "Screenshot";
    EXPECT_EQ(shots, 2u);
    EXPECT_EQ(client::Frames().screenshotsPending, 0);
    // There are four frames, and the first one runs with the starting factor of 1.
    ASSERT_EQ(fadeFactors.size(), 4u);
    // The first frame ends with one screenshot still pending: held at 1 where it would be 1.5. The
    // second takes the last one and the factor is free again.
    EXPECT_FLOAT_EQ(fadeFactors[1], 1.0f);
    EXPECT_FLOAT_EQ(fadeFactors[2], 1.5f);
    // With nothing pending, a 90 ms frame wants 2, and 1.5 may rise as far as 2.25, so 2 is
    // reached.
    EXPECT_FLOAT_EQ(fadeFactors[3], 2.0f);
    bool shown = false;
    // The status lines must have drawn the screenshot notice at least once.
    for (const auto& text : statusTexts) shown = shown || text == client::kScreenshotRecorded;
    EXPECT_TRUE(shown) << "the status lines show the screenshot";
}

TEST_F(GameLoop, ProfilingChargesPresentingToTheLastSectionAndMarksEightSectionsAFrame) {
    Connected();
    client::EnableProfiling(true);
    Run([](int frame) {
        virtualNow += 20;  // presenting takes 20 ms, inside section 7
        if (frame == 3) platform::RequestTermination();
    });
    const client::Profiling figures = client::TheProfiling();
    client::EnableProfiling(false);
    // Three frames; the last frame's section 7 is still running when the loop ends.
    EXPECT_EQ(figures.measurements, 8u * 3 - 1);
    // Only the two finished frames count: 2 × 20 ms in section 7, with a largest of 20 ms, and the
    // total holds nothing else.
    EXPECT_DOUBLE_EQ(figures.sections[7].sumMs, 40.0);
    EXPECT_DOUBLE_EQ(figures.sections[7].maximumMs, 20.0);
    EXPECT_DOUBLE_EQ(figures.totalMs, 40.0);
}

}  // namespace
