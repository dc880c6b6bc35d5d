// The screenshot key in both loops, pressed through the keyboard poll each loop makes: F2 takes one
// picture on the login screens and in the game, Shift+F2 in the game a burst of twenty, one per
// frame; each picture is of the frame just drawn, before it is presented.
#include <functional>

#include "core/frame_timing.h"
#include "game/key_hooks.h"
#include "game/main_loops.h"
#include "ui/input_pass.h"
#include "game/status_lines.h"
#include "peer_session.h"
#include "platform/termination.h"
#include "scripted_keyboard.h"

namespace {

using loops_test::Hold;
using loops_test::Press;
using protocol_test::PeerSession;

std::vector<std::string> calls;
int presented = 0;
std::function<void(int)> everyFrame;

int32_t RecordUpdate() {
    calls.push_back("UpdateViewport");
    ++presented;
    if (everyFrame) everyFrame(presented);
    return 1;
}
void RecordScreenshot() { calls.push_back("Screenshot " + std::to_string(presented + 1)); }

class ScreenshotKeys : public PeerSession {
protected:
    void SetUp() override {
        PeerSession::SetUp();
        client::ResetFrameTiming();
        platform::ClearTerminationRequest();
        ui::ClearStatusLines();
        ui::KeyHooksFor() = ui::KeyHooks();
        calls.clear();
        presented = 0;
        everyFrame = nullptr;
        client::InstallKeyHooks(nullptr);
    }
    void TearDown() override {
        everyFrame = nullptr;
        client::LoopHookSlots() = client::LoopHooks();
        ui::KeyHooksFor() = ui::KeyHooks();
        ui::ClearStatusLines();
        platform::ClearTerminationRequest();
        PeerSession::TearDown();
    }

    void Connected() {
        StartPeerAndDriver();
        ASSERT_TRUE(Connect()) << boxes_;
        client::g_client.drivers.display.updateViewport = RecordUpdate;
        client::g_client.drivers.display.screenshot = RecordScreenshot;
        loops_test::UseScriptedKeyboard();
    }

    // The frames in which a screenshot was taken.
    static std::vector<int> ShotFrames() {
        std::vector<int> frames;
        for (const auto& call : calls)
            if (call.rfind("Screenshot ", 0) == 0) frames.push_back(std::stoi(call.substr(11)));
        return frames;
    }
};

TEST_F(ScreenshotKeys, F2OnTheLoginScreensTakesOnePictureOfTheDrawnFrameBeforeItIsPresented) {
    Connected();
    Press(2, client::kScanF2);
    // Shift does not make a burst here: the menu's hook knows only the single picture.
    Hold(5, client::kScanLeftShiftKey);
    Press(5, client::kScanF2);
    everyFrame = [](int frame) {
        if (frame == 8) platform::RequestTermination();
    };
    client::MainMenuLoop();
    EXPECT_EQ(ShotFrames(), (std::vector<int>{2, 5}));
    // The picture comes between the frame's drawing and its presentation.
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].rfind("Screenshot", 0) == 0) {
            ASSERT_LT(i + 1, calls.size());
            EXPECT_EQ(calls[i + 1], "UpdateViewport");
        }
    }
    EXPECT_EQ(client::Frames().screenshotsPending, 0);
    // The login screens draw no status lines; a note kept for later would greet the first game frame.
    for (const auto& line : ui::StatusLines()) EXPECT_NE(line, client::kScreenshotRecorded);
}

struct GameCase {
    const char* name;
    int32_t shiftScan;  // 0: no Shift
    std::vector<int> frames;
};
void PrintTo(const GameCase& c, std::ostream* out) { *out << c.name; }

std::vector<int> FramesFrom(int first, int count) {
    std::vector<int> frames;
    for (int i = 0; i < count; ++i) frames.push_back(first + i);
    return frames;
}

class GameScreenshotKeys : public ScreenshotKeys, public testing::WithParamInterface<GameCase> {};

TEST_P(GameScreenshotKeys, TakeOnePictureOrABurstOfTwentyInConsecutiveFrames) {
    const GameCase& c = GetParam();
    Connected();
    if (c.shiftScan != 0) Hold(1, c.shiftScan);
    Press(3, client::kScanF2);
    everyFrame = [](int frame) {
        if (frame == 30) platform::RequestTermination();
    };
    client::GameLoop();
    EXPECT_EQ(ShotFrames(), c.frames);
    EXPECT_EQ(client::Frames().screenshotsPending, 0);
}

INSTANTIATE_TEST_SUITE_P(Loop, GameScreenshotKeys,
                         testing::Values(GameCase{"F2", 0, {3}},
                                         GameCase{"LeftShiftF2", client::kScanLeftShiftKey, FramesFrom(3, 20)},
                                         GameCase{"RightShiftF2", client::kScanRightShiftKey, FramesFrom(3, 20)}),
                         [](const testing::TestParamInfo<GameCase>& info) { return std::string(info.param.name); });

TEST_F(ScreenshotKeys, F2DuringABurstDoesNotCutItShort) {
    Connected();
    Hold(1, client::kScanLeftShiftKey);
    Press(2, client::kScanF2);
    loops_test::Release(4, client::kScanLeftShiftKey);
    Press(5, client::kScanF2);
    everyFrame = [](int frame) {
        if (frame == 30) platform::RequestTermination();
    };
    client::GameLoop();
    EXPECT_EQ(ShotFrames(), FramesFrom(2, 20));
}

}  // namespace
