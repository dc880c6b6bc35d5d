// Q_Input loaded from the game folder as the client loads it, on a real game window: SDL events
// pushed into SDL's queue and pumped by the platform, read back through every entry.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "input_test_support.h"
#include "platform/profile.h"

namespace {

using namespace input_test;
using testing_support::ScopedEnvironment;



TEST_F(InputDriverTest, IdentifiesItselfAndListsEveryInputEntry) {
    EXPECT_EQ(driver.type(), drivers::kKindInput);
    EXPECT_STREQ(driver.name(), "DirectInput");
    EXPECT_EQ(driver.version(), 5727);
    EXPECT_GE(driver.version(), drivers::kMinimumInputVersion);
    for (const drivers::DriverEntry& entry : drivers::kInputEntries)
        EXPECT_NE(platform::BindEntry(driver.library, entry.name), nullptr) << entry.name;
    EXPECT_NE(driver.setup, nullptr);
    EXPECT_EQ(platform::BindEntry(driver.library, "_chat@4"), nullptr) << "the input driver has no text callback";
}

TEST_F(InputDriverTest, StartNeedsAWindowAndPollsBeforeStartReportNothing) {
    EXPECT_EQ(driver.init(nullptr), 0);
    window.Tap(SDL_SCANCODE_A);
    Pump();
    EXPECT_EQ(PollKeys(), 0);
    EXPECT_TRUE(keyCalls.empty());
    EXPECT_EQ(driver.keyDown(30), 0);
    EXPECT_EQ(PollMouse(), (Mouse{{0, 0, 0, 0}, 0, 0, 0}));
    EXPECT_EQ(PeekMouse(), (Mouse{{0, 0, 0, 0}, 0, 0, 0}));
}

// Every key the client reads, with the SDL key that makes it: the set-1 numbering with the extended
// keys at 128 + code.
struct ClientKey {
    int32_t scan;
    SDL_Scancode sdl;
};
constexpr ClientKey kClientKeys[] = {
    {1, SDL_SCANCODE_ESCAPE},      {2, SDL_SCANCODE_1},         {3, SDL_SCANCODE_2},
    {4, SDL_SCANCODE_3},           {5, SDL_SCANCODE_4},         {6, SDL_SCANCODE_5},
    {7, SDL_SCANCODE_6},           {8, SDL_SCANCODE_7},         {9, SDL_SCANCODE_8},
    {15, SDL_SCANCODE_TAB},        {26, SDL_SCANCODE_LEFTBRACKET}, {27, SDL_SCANCODE_RIGHTBRACKET},
    {28, SDL_SCANCODE_RETURN},     {29, SDL_SCANCODE_LCTRL},    {30, SDL_SCANCODE_A},
    {39, SDL_SCANCODE_SEMICOLON},  {40, SDL_SCANCODE_APOSTROPHE}, {42, SDL_SCANCODE_LSHIFT},
    {43, SDL_SCANCODE_BACKSLASH},  {44, SDL_SCANCODE_Z},        {51, SDL_SCANCODE_COMMA},
    {53, SDL_SCANCODE_SLASH},      {54, SDL_SCANCODE_RSHIFT},   {55, SDL_SCANCODE_KP_MULTIPLY},
    {56, SDL_SCANCODE_LALT},       {57, SDL_SCANCODE_SPACE},    {60, SDL_SCANCODE_F2},
    {61, SDL_SCANCODE_F3},         {62, SDL_SCANCODE_F4},       {63, SDL_SCANCODE_F5},
    {64, SDL_SCANCODE_F6},         {65, SDL_SCANCODE_F7},       {66, SDL_SCANCODE_F8},
    {67, SDL_SCANCODE_F9},         {68, SDL_SCANCODE_F10},      {69, SDL_SCANCODE_NUMLOCKCLEAR},
    {71, SDL_SCANCODE_KP_7},       {72, SDL_SCANCODE_KP_8},     {73, SDL_SCANCODE_KP_9},
    {75, SDL_SCANCODE_KP_4},       {76, SDL_SCANCODE_KP_5},     {77, SDL_SCANCODE_KP_6},
    {79, SDL_SCANCODE_KP_1},       {80, SDL_SCANCODE_KP_2},     {81, SDL_SCANCODE_KP_3},
    {82, SDL_SCANCODE_KP_0},       {83, SDL_SCANCODE_KP_PERIOD}, {88, SDL_SCANCODE_F12},
    {156, SDL_SCANCODE_KP_ENTER},  {157, SDL_SCANCODE_RCTRL},   {181, SDL_SCANCODE_KP_DIVIDE},
    {184, SDL_SCANCODE_RALT},      {199, SDL_SCANCODE_HOME},    {200, SDL_SCANCODE_UP},
    {201, SDL_SCANCODE_PAGEUP},    {203, SDL_SCANCODE_LEFT},    {205, SDL_SCANCODE_RIGHT},
    {207, SDL_SCANCODE_END},       {208, SDL_SCANCODE_DOWN},    {209, SDL_SCANCODE_PAGEDOWN},
    {221, SDL_SCANCODE_APPLICATION},
};

TEST_F(InputDriverTest, EveryKeyTheClientReadsHasItsScanCodeInEventsStateAndWindowMessages) {
    Start();
    for (const ClientKey& key : kClientKeys) {
        SCOPED_TRACE(key.scan);
        keyCalls.clear();
        windowMessages.clear();
        window.Key(key.sdl, true);
        EXPECT_EQ(Frame(), 1);
        EXPECT_EQ(keyCalls, std::vector<int32_t>{key.scan});
        EXPECT_EQ(driver.keyDown(key.scan), 1);
        // The game window got the same key through the platform's pump.
        bool windowSawIt = false;
        for (const Seen& seen : windowMessages) {
            if (seen.message != platform::kMsgKeyDown && seen.message != platform::kMsgSysKeyDown) continue;
            const int32_t base = static_cast<int32_t>((seen.lParam >> 16) & 0xFF);
            const bool extended = ((seen.lParam >> 24) & 1) != 0;
            windowSawIt = windowSawIt || base + (extended ? 128 : 0) == key.scan;
        }
        EXPECT_TRUE(windowSawIt);
        window.Key(key.sdl, false);
        EXPECT_EQ(Frame(), 1);
        EXPECT_EQ(keyCalls, (std::vector<int32_t>{key.scan, -key.scan}));
        EXPECT_EQ(driver.keyDown(key.scan), 0);
    }
}

TEST_F(InputDriverTest, KeyEventsComeInOrderAndTheStateIsThatOfThePoll) {
    Start();
    // Pressed and released between two polls: both calls, in order, and the key is up.
    window.Tap(SDL_SCANCODE_A);
    window.Key(SDL_SCANCODE_UP, true);
    window.Key(SDL_SCANCODE_UP, true, true);  // auto-repeat is not a new press
    window.Key(SDL_SCANCODE_F13, true);        // a key the game has no number for
    EXPECT_EQ(driver.keyDown(200), 0) << "nothing changes before the poll";
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(keyCalls, (std::vector<int32_t>{30, -30, 200}));
    EXPECT_EQ(driver.keyDown(30), 0);
    EXPECT_EQ(driver.keyDown(200), 1);
    // Keys of another window are not the game's.
    GameWindow other;
    keyCalls.clear();
    other.Tap(SDL_SCANCODE_B);
    EXPECT_EQ(Frame(), 1);
    EXPECT_TRUE(keyCalls.empty());
    // Scan codes outside 0-255 are never down.
    for (int32_t scan : {-1, 256, 100000}) EXPECT_EQ(driver.keyDown(scan), 0) << scan;
    // A poll without both handlers does nothing.
    window.Key(SDL_SCANCODE_UP, false);
    Pump();
    EXPECT_EQ(driver.keyboard(nullptr, &OnKeyUp), 0);
    EXPECT_EQ(driver.keyDown(200), 1);
    EXPECT_EQ(PollKeys(), 1);
    EXPECT_EQ(keyCalls, std::vector<int32_t>{-200});
}

TEST_F(InputDriverTest, AFullEventBufferStillEndsWithEveryKeyUp) {
    Start();
    window.Key(SDL_SCANCODE_A, true);
    for (int i = 0; i < 60; ++i) window.Tap(SDL_SCANCODE_B);  // 121 events: more than the buffer holds
    window.Key(SDL_SCANCODE_A, false);
    EXPECT_EQ(Frame(), 1);
    // The 80 buffered events end with a press of B; the releases of B and A that did not fit follow.
    ASSERT_EQ(keyCalls.size(), 82u);
    EXPECT_EQ(keyCalls.front(), 30);
    EXPECT_EQ(keyCalls[79], 48);
    EXPECT_EQ(keyCalls[80], -30);
    EXPECT_EQ(keyCalls[81], -48);
    EXPECT_EQ(driver.keyDown(30), 0);
    EXPECT_EQ(driver.keyDown(48), 0);
}

TEST_F(InputDriverTest, KeyboardLossClearsTheStateAndReleasesKeysOnReturn) {
    Start();
    window.Key(SDL_SCANCODE_LSHIFT, true);
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(driver.keyDown(42), 1);
    window.Focus(false);
    window.Key(SDL_SCANCODE_C, true);
    keyCalls.clear();
    EXPECT_EQ(Frame(), 0) << "the keyboard is away";
    EXPECT_TRUE(keyCalls.empty());
    EXPECT_EQ(driver.keyDown(42), 0);
    window.Focus(true);
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(keyCalls, std::vector<int32_t>{-42}) << "the client hears the release it missed";
}

// What the client's key-down handler learns: the key and the character _KeyScanToChar@4 gives for
// it while the press is handled.
inline drivers::KeyScanToCharFn typingToChar = nullptr;
inline std::vector<std::pair<int32_t, int32_t>> typedKeys;
inline void OnTypingKeyDown(int32_t scan) { typedKeys.emplace_back(scan, typingToChar(scan)); }
inline void OnTypingKeyUp(int32_t) {}

SDL_Scancode ModifierKey(Uint16 mod) {
    switch (mod) {
        case KMOD_LSHIFT: return SDL_SCANCODE_LSHIFT;
        case KMOD_RALT: return SDL_SCANCODE_RALT;
        case KMOD_LCTRL: return SDL_SCANCODE_LCTRL;
        default: return SDL_SCANCODE_UNKNOWN;
    }
}

TEST_F(InputDriverTest, EachPressGivesTheTextTheDesktopTypedWithIt) {
    Start();
    typingToChar = driver.toChar;
    struct Case {
        const char* what;
        Uint16 mod;         // one modifier held around the press
        SDL_Scancode key;
        const char* text;   // delivered with the press; nullptr: none
        int32_t scan;
        int32_t expected;
    };
    const Case cases[] = {
        {"letter", KMOD_NONE, SDL_SCANCODE_A, "a", 30, 'a'},
        {"Shift level", KMOD_LSHIFT, SDL_SCANCODE_A, "A", 30, 'A'},
        {"AZERTY digit row, unshifted", KMOD_NONE, SDL_SCANCODE_1, "&", 2, '&'},
        {"AZERTY 2 key", KMOD_NONE, SDL_SCANCODE_2, "\xC3\xA9", 3, 0xE9},
        {"QWERTZ Shift+7 (US would give &)", KMOD_LSHIFT, SDL_SCANCODE_7, "/", 8, '/'},
        {"QWERTZ Y position", KMOD_NONE, SDL_SCANCODE_Y, "z", 21, 'z'},
        {"AltGr level", KMOD_RALT, SDL_SCANCODE_E, "\xE2\x82\xAC", 18, 0x20AC},
        {"dead key types nothing", KMOD_NONE, SDL_SCANCODE_LEFTBRACKET, nullptr, 26, 0},
        {"the key after it brings the composed character", KMOD_NONE, SDL_SCANCODE_E, "\xC3\xAA", 18, 0xEA},
        {"two characters from one press are not one character", KMOD_NONE, SDL_SCANCODE_E, "^x", 18, 0},
        {"a character beyond 16 bits is not one unit", KMOD_NONE, SDL_SCANCODE_E, "\xF0\x9F\x98\x80", 18, 0},
        {"Enter", KMOD_NONE, SDL_SCANCODE_RETURN, nullptr, 28, 13},
        {"Backspace", KMOD_NONE, SDL_SCANCODE_BACKSPACE, nullptr, 14, 8},
        {"Escape", KMOD_NONE, SDL_SCANCODE_ESCAPE, nullptr, 1, 27},
        {"Tab", KMOD_NONE, SDL_SCANCODE_TAB, nullptr, 15, 9},
        {"Ctrl+A", KMOD_LCTRL, SDL_SCANCODE_A, nullptr, 30, 1},
        {"F1", KMOD_NONE, SDL_SCANCODE_F1, nullptr, 59, 0},
        {"Up", KMOD_NONE, SDL_SCANCODE_UP, nullptr, 200, 0},
        {"Delete", KMOD_NONE, SDL_SCANCODE_DELETE, nullptr, 211, 0},
        {"keypad /", KMOD_NONE, SDL_SCANCODE_KP_DIVIDE, "/", 181, '/'},
        {"a printable key that typed nothing", KMOD_NONE, SDL_SCANCODE_A, nullptr, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        typedKeys.clear();
        const SDL_Scancode modifier = ModifierKey(c.mod);
        if (modifier != SDL_SCANCODE_UNKNOWN) window.Key(modifier, true, false, c.mod);
        window.Key(c.key, true, false, c.mod);
        if (c.text != nullptr) window.Text(c.text);
        window.Key(c.key, false, false, c.mod);
        if (modifier != SDL_SCANCODE_UNKNOWN) window.Key(modifier, false);
        Pump();
        ASSERT_EQ(driver.keyboard(&OnTypingKeyDown, &OnTypingKeyUp), 1);
        const auto press = std::find_if(typedKeys.begin(), typedKeys.end(), [&](auto& k) { return k.first == c.scan; });
        ASSERT_NE(press, typedKeys.end());
        EXPECT_EQ(press->second, c.expected);
    }
    // Text that came with no key (an input method's commit) is no key's character.
    typedKeys.clear();
    window.Text("\xE6\xBC\xA2");
    window.Key(SDL_SCANCODE_B, true);
    window.Key(SDL_SCANCODE_B, false);
    Pump();
    driver.keyboard(&OnTypingKeyDown, &OnTypingKeyUp);
    EXPECT_EQ(typedKeys, (std::vector<std::pair<int32_t, int32_t>>{{48, 0}}));
    for (int32_t scan : {-1, 256, 0x54}) EXPECT_EQ(driver.toChar(scan), 0) << scan;
    // The keypad's digits follow Num Lock, which turns with each press of its key.
    const int32_t keypadBefore = driver.toChar(71);
    window.Tap(SDL_SCANCODE_NUMLOCKCLEAR);
    EXPECT_EQ(driver.toChar(71), keypadBefore == '7' ? 0 : '7');
}

TEST_F(InputDriverTest, AltEnterIsTheWindowsAndNeverReachesTheGame) {
    Start();
    window.Key(SDL_SCANCODE_LALT, true, false, KMOD_LALT);
    window.Key(SDL_SCANCODE_RETURN, true, false, KMOD_LALT);
    EXPECT_EQ(Frame(), 1);
    // Alt let go before Enter: the release is still the withheld press's.
    window.Key(SDL_SCANCODE_LALT, false);
    window.Key(SDL_SCANCODE_RETURN, false);
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(keyCalls, (std::vector<int32_t>{56, -56}));
    EXPECT_EQ(driver.keyDown(28), 0);
    bool windowSawIt = false;
    for (const Seen& seen : windowMessages)
        windowSawIt |= seen.message == platform::kMsgSysKeyDown && seen.wParam == 0x0D;
    EXPECT_TRUE(windowSawIt) << "the game window's procedure gets Alt+Enter";
    // Enter alone is the game's again.
    keyCalls.clear();
    window.Tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(keyCalls, (std::vector<int32_t>{28, -28}));
}

// Window size, pointer in window pixels, expected game-screen position.
struct PointerCase {
    int width, height, windowX, windowY, x, y;
};
constexpr PointerCase kPointerCases[] = {
    {640, 480, 100, 50, 100, 50},
    {640, 480, 639, 479, 639, 479},
    {1280, 960, 200, 101, 100, 50},   // two whole steps
    {1000, 700, 280, 160, 100, 50},   // one step, centred: the screen starts at 180, 110
    {1000, 700, 100, 50, 0, 0},       // over the border bars: the screen's edge
    {1000, 700, 990, 690, 639, 479},
    {320, 240, 50, 25, 100, 50},      // shrunk to half
    {1300, 500, 340, 20, 10, 10},     // the tighter side decides: one step, at 330, 10
};

TEST_F(InputDriverTest, ThePointerIsOnTheGameScreenWhateverTheWindowsScale) {
    for (const PointerCase& c : kPointerCases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.windowX << "," << c.windowY);
        window.Resize(c.width, c.height);
        Start();
        window.Motion(c.windowX, c.windowY);
        Pump();
        const Mouse m = PollMouse();
        EXPECT_EQ(m.x, c.x);
        EXPECT_EQ(m.y, c.y);
        EXPECT_EQ(PeekMouse().x, c.x);
        driver.unload();
    }
}

TEST_F(InputDriverTest, ThePointerStopsAtTheEdgeAndComesBackFromIt) {
    Start();
    window.Motion(-400, 20);
    Pump();
    EXPECT_EQ(PollMouse().x, 0);
    window.Motion(5, 20);
    Pump();
    EXPECT_EQ(PollMouse().x, 5) << "moving back right starts from the edge";
    window.Motion(5000, 5000);
    Pump();
    const Mouse m = PollMouse();
    EXPECT_EQ(m.x, 639);
    EXPECT_EQ(m.y, 479);
}

TEST_F(InputDriverTest, ButtonsShowHeldAndShortClicksAndPeekShowsOnlyTheHeldState) {
    Start();
    window.Motion(10, 20);
    // A click within one poll interval shows for that poll.
    window.Button(SDL_BUTTON_LEFT, true);
    window.Button(SDL_BUTTON_LEFT, false);
    Pump();
    EXPECT_EQ(PollMouse(), (Mouse{{1, 0, 0, 0}, 10, 20, 0}));
    EXPECT_EQ(PeekMouse(), (Mouse{{0, 0, 0, 0}, 10, 20, 0}));
    EXPECT_EQ(PollMouse(), (Mouse{{0, 0, 0, 0}, 10, 20, 0}));
    // Held buttons: right, middle and the fourth.
    window.Button(SDL_BUTTON_RIGHT, true);
    window.Button(SDL_BUTTON_MIDDLE, true);
    window.Button(SDL_BUTTON_X1, true);
    window.Button(SDL_BUTTON_X2, true);  // no fifth button in the game
    Pump();
    EXPECT_EQ(PollMouse(), (Mouse{{0, 1, 1, 1}, 10, 20, 0}));
    EXPECT_EQ(PeekMouse(), (Mouse{{0, 1, 1, 1}, 10, 20, 0}));
    window.Button(SDL_BUTTON_RIGHT, false);
    Pump();
    EXPECT_EQ(PollMouse(), (Mouse{{0, 0, 1, 1}, 10, 20, 0}));
    // Any null output: nothing is written.
    Mouse untouched;
    driver.mouse(&untouched.b[0], nullptr, &untouched.b[2], &untouched.b[3], &untouched.x, &untouched.y, &untouched.z);
    driver.peek(&untouched.b[0], &untouched.b[1], &untouched.b[2], &untouched.b[3], &untouched.x, &untouched.y, nullptr);
    EXPECT_EQ(untouched, Mouse{});
    driver.mouse(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);  // the client's call after start
}

TEST_F(InputDriverTest, TheWheelSumsNotchesWithoutBound) {
    Start();
    window.Wheel(3);
    Pump();
    EXPECT_EQ(PollMouse().z, 360);
    window.Wheel(-1);
    window.Wheel(1, true);  // a flipped wheel turns the other way
    Pump();
    EXPECT_EQ(PollMouse().z, 120);
    for (int i = 0; i < 100; ++i) window.Wheel(1000);  // more turns than the buffer holds
    Pump();
    EXPECT_EQ(PollMouse().z, 120 + 100 * 1000 * 120);
    EXPECT_EQ(PeekMouse().z, 120 + 100 * 1000 * 120);
}

TEST_F(InputDriverTest, ALostMouseReportsNothingAndItsReturnOnce) {
    Start();
    window.Motion(30, 40);
    window.Button(SDL_BUTTON_LEFT, true);
    Pump();
    EXPECT_EQ(PollMouse(), (Mouse{{1, 0, 0, 0}, 30, 40, 0}));
    window.Focus(false);
    Pump();
    const Mouse nothing{{0, 0, 0, 0}, 0, 0, 0};
    EXPECT_EQ(PollMouse(), nothing);
    testNow += 300;
    window.Focus(true);
    Pump();
    EXPECT_EQ(PollMouse(), nothing) << "still within the loss period";
    testNow += 201;
    EXPECT_EQ(PollMouse(), nothing) << "the period ends with this poll";
    const Mouse back = PollMouse();
    EXPECT_EQ(back.b[3], drivers::kMouseRegainedFlag);
    EXPECT_EQ(back.x, 30);
    EXPECT_EQ(PollMouse().b[3], 0) << "the return is told once";
    // Lost for longer than the period while still away: the return waits for the window.
    window.Focus(false);
    Pump();
    for (int poll = 0; poll < 5; ++poll) {
        testNow += 400;
        EXPECT_EQ(PollMouse(), nothing) << poll;
    }
    window.Focus(true);
    Pump();
    int told = 0;
    for (int poll = 0; poll < 5; ++poll) {
        testNow += 400;
        told += (PollMouse().b[3] & drivers::kMouseRegainedFlag) != 0 ? 1 : 0;
    }
    EXPECT_EQ(told, 1);
}

TEST_F(InputDriverTest, StartWritesTheGamepadSettingBackAndTheDialogEditsIt) {
    const std::string ini = (folder.Path() / "quorin.ini").string();
    Start();
    EXPECT_TRUE(platform::ProfileHasKey("Input", "DisableGamepad", ini));
    EXPECT_EQ(platform::ProfileGetInt("Input", "DisableGamepad", -1, ini), 0);
    {
        ScopedEnvironment answer{"QUORIN_ANSWERS", "Cancel"};
        platform::ProfileWriteInt("Input", "DisableGamepad", 7, ini);
        EXPECT_EQ(driver.setup(), 0);
        EXPECT_EQ(platform::ProfileGetInt("Input", "DisableGamepad", -1, ini), 7) << "Cancel writes nothing";
    }
    struct Case {
        int32_t before, after;
    };
    // The box starts checked unless the setting is 1; OK writes 0 for checked, 1 for unchecked.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{7, 0}}) {
        ScopedEnvironment answer{"QUORIN_ANSWERS", "OK"};
        platform::ProfileWriteInt("Input", "DisableGamepad", c.before, ini);
        EXPECT_EQ(driver.setup(), 1) << c.before;
        EXPECT_EQ(platform::ProfileGetInt("Input", "DisableGamepad", -1, ini), c.after) << c.before;
    }
}

}  // namespace
