// The game pad through SDL's game controllers, with SDL's virtual controllers plugged in and pulled
// out while the driver runs.
#include <SDL.h>
#include <gtest/gtest.h>

#include "input_test_support.h"
#include "platform/profile.h"

namespace {

using namespace input_test;

// The button order of SDL's virtual game controllers: A, B, X, Y, then Back, Guide, Start, the
// sticks, the shoulders, and the direction pad up, down, left, right.
constexpr int kButtonA = 0, kButtonB = 1, kButtonX = 2, kButtonY = 3, kDpadLeft = 13;
constexpr int kAxisX = 0, kAxisY = 1;
constexpr int kAllButtons = 15;

class GamePadTest : public InputDriverTest {
protected:
    void SetUp() override {
        InputDriverTest::SetUp();
        // SDL ignores pads while none of its windows has the keyboard, and offscreen windows never
        // get it.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    }
    void TearDown() override {
        Unplug();
        InputDriverTest::TearDown();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
    }
    void Plug(int buttons = kAllButtons) {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, buttons, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        pad = SDL_JoystickOpen(index);
        ASSERT_NE(pad, nullptr) << SDL_GetError();
    }
    void Unplug() {
        if (pad == nullptr) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(pad);
        SDL_JoystickClose(pad);
        pad = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        }
    }
    void Axis(int axis, Sint16 value) { SDL_JoystickSetVirtualAxis(pad, axis, value); }
    void Button(int button, bool down) { SDL_JoystickSetVirtualButton(pad, button, down ? 1 : 0); }
    // Scan codes the pad holds after one keyboard poll.
    std::vector<int32_t> HeldAfterPoll() {
        Frame();
        std::vector<int32_t> held;
        for (int32_t scan = 0; scan < 256; ++scan) {
            if (driver.keyDown(scan) != 0) held.push_back(scan);
        }
        return held;
    }

    SDL_Joystick* pad = nullptr;
};

TEST_F(GamePadTest, TheStickAndButtonsHoldTheirKeys) {
    Start();
    Plug();
    EXPECT_TRUE(HeldAfterPoll().empty()) << "a centred stick holds nothing";
    struct Case {
        int axis;
        Sint16 value;
        std::vector<int32_t> held;
    };
    const Case sticks[] = {
        {kAxisX, -32768, {203}}, {kAxisX, 32767, {205}}, {kAxisY, -32768, {200}}, {kAxisY, 32767, {208}},
        {kAxisX, -26000, {}},      // 0.103 of the travel: inside the thresholds
        {kAxisX, -26300, {203}},   // 0.0986
        {kAxisX, 26000, {}},       // 0.897
        {kAxisX, 26300, {205}},    // 0.901
    };
    for (const Case& c : sticks) {
        Axis(c.axis, c.value);
        EXPECT_EQ(HeldAfterPoll(), c.held) << c.axis << " at " << c.value;
        Axis(c.axis, 0);
    }
    struct ButtonCase {
        int button;
        int32_t scan;
    };
    for (const ButtonCase& c : {ButtonCase{kButtonA, 157}, ButtonCase{kButtonB, 54}, ButtonCase{kButtonY, 184},
                                ButtonCase{kDpadLeft, 203}}) {
        Button(c.button, true);
        EXPECT_EQ(HeldAfterPoll(), std::vector<int32_t>{c.scan}) << c.button;
        Button(c.button, false);
        EXPECT_TRUE(HeldAfterPoll().empty()) << c.button;
    }
    EXPECT_TRUE(keyCalls.empty()) << "held pad keys are state only, never events";
}

TEST_F(GamePadTest, TheEnterButtonGivesOnePressAndOneReleaseHoweverLongItIsHeld) {
    Start();
    Plug();
    Button(kButtonX, true);
    for (int poll = 0; poll < 4; ++poll) {
        EXPECT_EQ(Frame(), 1);
        EXPECT_EQ(driver.keyDown(28), 0) << "Enter is never held by the pad";
    }
    EXPECT_EQ(keyCalls, std::vector<int32_t>{28});
    Button(kButtonX, false);
    Frame();
    Frame();
    EXPECT_EQ(keyCalls, (std::vector<int32_t>{28, -28}));
}

TEST_F(GamePadTest, PadsComeAndGoWhileTheGameRuns) {
    Start();
    EXPECT_TRUE(HeldAfterPoll().empty());
    Plug();  // plugged in after the start
    Button(kButtonA, true);
    Button(kButtonX, true);
    EXPECT_EQ(HeldAfterPoll(), std::vector<int32_t>{157});
    EXPECT_EQ(keyCalls, std::vector<int32_t>{28});
    Unplug();  // pulled out with buttons held: everything it held is let go
    EXPECT_TRUE(HeldAfterPoll().empty());
    EXPECT_EQ(keyCalls, (std::vector<int32_t>{28, -28}));
    Plug();
    Button(kButtonB, true);
    EXPECT_EQ(HeldAfterPoll(), std::vector<int32_t>{54});
    window.Focus(false);  // nothing stays held while the game is away
    EXPECT_TRUE(HeldAfterPoll().empty());
}

TEST_F(GamePadTest, NoPadKeysWhenTheSettingDisablesItOrThePadHasOneButton) {
    platform::ProfileWriteInt("Input", "DisableGamepad", 1, (folder.Path() / "quorin.ini").string());
    Start();
    Plug();
    Button(kButtonA, true);
    Button(kButtonX, true);
    Axis(kAxisX, -32768);
    EXPECT_TRUE(HeldAfterPoll().empty());
    EXPECT_TRUE(keyCalls.empty());
    Unplug();
    driver.unload();

    platform::ProfileWriteInt("Input", "DisableGamepad", 0, (folder.Path() / "quorin.ini").string());
    Start();
    Plug(1);
    Button(kButtonA, true);
    Axis(kAxisX, -32768);
    EXPECT_TRUE(HeldAfterPoll().empty()) << "a one-button pad is passed over";
}

}  // namespace
