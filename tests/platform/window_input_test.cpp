// Real SDL windows (offscreen driver in tests): SDL events pushed into SDL's queue go through the
// real translation into key, character, mouse and window messages.
#include <SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/keyboard.h"
#include "platform/window.h"

namespace {

using namespace platform;

// One message as the window procedure received it, with its raw parameters.
struct Seen {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

// Every message Record sees for any window of these classes, in dispatch order; Open and the tests
// clear it.
std::vector<Seen> seen;
// When true, Record answers the screen-save system command with 0 instead of passing it on, which
// the full-screen test expects to keep the screen saver off.
bool answerScreenSaverMyself = false;

intptr_t Record(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    seen.push_back(Seen{message, wParam, lParam});
    if (message == kMsgSysCommand && wParam == kSysCommandScreenSave && answerScreenSaverMyself) return 0;
    return DefaultProcedureWide(window, message, wParam, lParam);
}

// Three classes share Record: a wide one, a second wide one that differs only in its style and is
// used for the double-click test, and an ANSI one. Every SetUp calls this again, and each
// registration must succeed.
void RegisterClasses() {
    WindowClassWide wide{};
    wide.procedure = Record;
    wide.className = u"InputWide";
    ASSERT_NE(RegisterClassWide(&wide), 0);
    wide.className = u"InputWideDoubleClicks";
    wide.style = 0x0008;
    ASSERT_NE(RegisterClassWide(&wide), 0);
    WindowClassAnsi ansi{};
    ansi.procedure = Record;
    ansi.className = "InputAnsi";
    ASSERT_NE(RegisterClassAnsi(&ansi), 0);
}

// A visible popup gets its SDL window straight away, unlike the hidden window in HiddenWindow;
// exStyle passes through for the full-screen test.
WindowHandle MakeReal(const char16_t* className, uint32_t exStyle = 0) {
    return CreateWindowWide(exStyle, className, u"input", kStylePopup | kStyleVisible, kDefaultPosition,
                            kDefaultPosition, 320, 200, nullptr, nullptr, nullptr, nullptr);
}

// Every message waiting now, dispatched through the window procedure (which records them).
void PumpAll() {
    // Never waits: only what is already queued is dispatched, including SDL events pushed before
    // the call.
    WindowMessage message{};
    while (PeekMessageWide(&message, nullptr, 0, 0, kPeekRemove) != 0) DispatchMessageWide(&message);
}

// Copies the recorded messages of one kind, keeping their order.
std::vector<Seen> Only(uint32_t message) {
    std::vector<Seen> matching;
    for (const Seen& s : seen) {
        if (s.message == message) matching.push_back(s);
    }
    return matching;
}

// Open replaces window and sdl without destroying the previous window, so tests that want a
// different class destroy it first.
class RealWindow : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterClasses();
        Open(u"InputWide");
    }
    void Open(const char16_t* className, uint32_t exStyle = 0) {
        window = MakeReal(className, exStyle);
        ASSERT_NE(window, nullptr);
        // NativeWindowOf hands back the SDL window, which the tests need for its ID and flags.
        sdl = static_cast<SDL_Window*>(NativeWindowOf(window));
        ASSERT_NE(sdl, nullptr);
        PumpAll();  // what SDL reports about the new window itself
        seen.clear();
    }
    // Pushed events carry this ID, which is how the translation routes them to this window.
    uint32_t Id() const { return SDL_GetWindowID(sdl); }

    // Both scancode and keycode are filled in, repeat stays 0, and mods sets the modifier state;
    // nothing is translated until the queue is pumped.
    void PushKey(SDL_Scancode code, bool down, Uint16 mods = 0) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = Id();
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = code;
        event.key.keysym.sym = SDL_GetKeyFromScancode(code);
        event.key.keysym.mod = mods;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    void PushText(const char* utf8) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = Id();
        // Text longer than the event's fixed buffer is cut short by SDL_strlcpy.
        SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    void PushButton(Uint8 button, bool down, Uint8 clicks, int x, int y) {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = Id();
        event.button.button = button;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        // clicks is SDL's click count: with 2, a class that asks for double clicks gets a
        // double-click message, while InputWide gets a plain down.
        event.button.clicks = clicks;
        event.button.x = x;
        event.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    void PushWindowEvent(Uint8 what, int data1 = 0, int data2 = 0) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = Id();
        event.window.event = what;
        // For a move, data1 and data2 carry the new x and y.
        event.window.data1 = data1;
        event.window.data2 = data2;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    WindowHandle window = nullptr;
    SDL_Window* sdl = nullptr;
};

// Key messages pack the scan code in bits 16 to 23 of lParam, the extended flag in bit 24, and on
// release both bits 30 and 31. For keypad Enter, listed as 156 = 0x80 + 28, the field reads 28 and
// bit 24 is set.
int ScanCodeField(intptr_t lParam) { return static_cast<int>((lParam >> 16) & 0xFF); }
bool ExtendedBit(intptr_t lParam) { return ((lParam >> 24) & 1) != 0; }
bool UpBits(intptr_t lParam) { return ((lParam >> 30) & 3) == 3; }

TEST_F(RealWindow, KeysCarryTheirSetOneScanCodes) {
    struct Case {
        SDL_Scancode sdl;
        int scanCode;  // 0x80 + base for extended keys
        uintptr_t virtualKey;
        bool system;
    };
    // Alt keys and F10 come as system key messages; each down and up pair must give exactly one
    // message of each kind.
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, 1, 0x1B, false},     {SDL_SCANCODE_1, 2, '1', false},
        {SDL_SCANCODE_0, 11, '0', false},          {SDL_SCANCODE_BACKSPACE, 14, 0x08, false},
        {SDL_SCANCODE_TAB, 15, 0x09, false},       {SDL_SCANCODE_Q, 16, 'Q', false},
        {SDL_SCANCODE_P, 25, 'P', false},          {SDL_SCANCODE_LEFTBRACKET, 26, 0xDB, false},
        {SDL_SCANCODE_RETURN, 28, 0x0D, false},    {SDL_SCANCODE_LCTRL, 29, 0x11, false},
        {SDL_SCANCODE_A, 30, 'A', false},          {SDL_SCANCODE_L, 38, 'L', false},
        {SDL_SCANCODE_LSHIFT, 42, 0x10, false},    {SDL_SCANCODE_Z, 44, 'Z', false},
        {SDL_SCANCODE_M, 50, 'M', false},          {SDL_SCANCODE_RSHIFT, 54, 0x10, false},
        {SDL_SCANCODE_LALT, 56, 0x12, true},       {SDL_SCANCODE_SPACE, 57, 0x20, false},
        {SDL_SCANCODE_F1, 59, 0x70, false},        {SDL_SCANCODE_F10, 68, 0x79, true},
        {SDL_SCANCODE_KP_0, 82, 0x60, false},      {SDL_SCANCODE_F11, 87, 0x7A, false},
        {SDL_SCANCODE_F12, 88, 0x7B, false},       {SDL_SCANCODE_KP_ENTER, 156, 0x0D, false},
        {SDL_SCANCODE_RCTRL, 157, 0x11, false},    {SDL_SCANCODE_KP_DIVIDE, 181, 0x6F, false},
        {SDL_SCANCODE_RALT, 184, 0x12, true},      {SDL_SCANCODE_HOME, 199, 0x24, false},
        {SDL_SCANCODE_UP, 200, 0x26, false},       {SDL_SCANCODE_PAGEUP, 201, 0x21, false},
        {SDL_SCANCODE_LEFT, 203, 0x25, false},     {SDL_SCANCODE_RIGHT, 205, 0x27, false},
        {SDL_SCANCODE_END, 207, 0x23, false},      {SDL_SCANCODE_DOWN, 208, 0x28, false},
        {SDL_SCANCODE_PAGEDOWN, 209, 0x22, false}, {SDL_SCANCODE_INSERT, 210, 0x2D, false},
        {SDL_SCANCODE_DELETE, 211, 0x2E, false},
    };
    for (const Case& c : cases) {
        seen.clear();
        PushKey(c.sdl, true);
        PushKey(c.sdl, false);
        PumpAll();
        const uint32_t downMessage = c.system ? kMsgSysKeyDown : kMsgKeyDown;
        const uint32_t upMessage = c.system ? kMsgSysKeyUp : kMsgKeyUp;
        const auto downs = Only(downMessage);
        const auto ups = Only(upMessage);
        ASSERT_EQ(downs.size(), 1u) << c.scanCode;
        ASSERT_EQ(ups.size(), 1u) << c.scanCode;
        const bool extended = c.scanCode >= 0x80;
        // For example, the up arrow, listed as 200, yields base 72 with the extended bit set.
        const int base = extended ? c.scanCode - 0x80 : c.scanCode;
        EXPECT_EQ(downs[0].wParam, c.virtualKey) << c.scanCode;
        EXPECT_EQ(ScanCodeField(downs[0].lParam), base) << c.scanCode;
        EXPECT_EQ(ExtendedBit(downs[0].lParam), extended) << c.scanCode;
        EXPECT_FALSE(UpBits(downs[0].lParam)) << c.scanCode;
        EXPECT_EQ(ScanCodeField(ups[0].lParam), base) << c.scanCode;
        EXPECT_EQ(ExtendedBit(ups[0].lParam), extended) << c.scanCode;
        EXPECT_TRUE(UpBits(ups[0].lParam)) << c.scanCode;
    }
}

TEST_F(RealWindow, AutoRepeatedKeyDownsCarryThePreviousStateBit) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = Id();
    event.key.state = SDL_PRESSED;
    event.key.repeat = 1;
    event.key.keysym.scancode = SDL_SCANCODE_UP;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    PumpAll();
    const auto downs = Only(kMsgKeyDown);
    ASSERT_EQ(downs.size(), 1u);
    // An auto-repeated down has bit 30 set and bit 31 clear, so the two bits read 1.
    EXPECT_EQ((downs[0].lParam >> 30) & 3, 1);
}

TEST_F(RealWindow, KeymapChangeAsksForTheLanguageOfTheLocale) {
    const struct {
        const char* locale;
        uint16_t language;  // 0: no request
        uint32_t codePage;
    } cases[] = {{"ja_JP.UTF-8", 0x0411, 932}, {"zh_TW.Big5", 0x0404, 950}, {"eo", 0, 950}, {"ru_RU", 0x0419, 1251}};
    for (const auto& c : cases) {
        seen.clear();
        // LC_ALL is changed before the keymap event, so handling that event reads the new locale.
        setenv("LC_ALL", c.locale, 1);
        SDL_Event event{};
        event.type = SDL_KEYMAPCHANGED;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        PumpAll();
        const auto requests = Only(kMsgInputLanguageChangeRequest);
        if (c.language == 0) {
            EXPECT_TRUE(requests.empty()) << c.locale;
        } else {
            ASSERT_EQ(requests.size(), 1u) << c.locale;
            // The language number travels in the low 16 bits of lParam, and one change message is
            // posted as well.
            EXPECT_EQ(requests[0].lParam & 0xFFFF, c.language);
            EXPECT_EQ(Only(kMsgInputLanguageChange).size(), 1u) << c.locale;
        }
        EXPECT_EQ(CurrentInputCodePage(), c.codePage) << c.locale;
    }
}

TEST_F(RealWindow, KeysWithoutTextStillTypeTheirControlCharacters) {
    const struct {
        SDL_Scancode sdl;
        uintptr_t character;
    } cases[] = {{SDL_SCANCODE_RETURN, 13}, {SDL_SCANCODE_KP_ENTER, 13}, {SDL_SCANCODE_BACKSPACE, 8},
                 {SDL_SCANCODE_TAB, 9},     {SDL_SCANCODE_ESCAPE, 27}};
    // Each of these keys must give one character message for a down and up pair; for example,
    // keypad Enter gives 13 like Return.
    for (const auto& c : cases) {
        seen.clear();
        PushKey(c.sdl, true);
        PushKey(c.sdl, false);
        PumpAll();
        const auto characters = Only(kMsgChar);
        ASSERT_EQ(characters.size(), 1u) << c.character;
        EXPECT_EQ(characters[0].wParam, c.character);
    }
    seen.clear();
    PushKey(SDL_SCANCODE_A, true);  // printable keys type through text input only
    PumpAll();
    EXPECT_TRUE(Only(kMsgChar).empty());
}

// With left Alt held, X and Return both become system key downs, and Return no longer types 13.
TEST_F(RealWindow, AltCombinationsAreSystemKeys) {
    PushKey(SDL_SCANCODE_X, true, KMOD_LALT);
    PushKey(SDL_SCANCODE_RETURN, true, KMOD_LALT);
    PumpAll();
    EXPECT_EQ(Only(kMsgSysKeyDown).size(), 2u);
    EXPECT_TRUE(Only(kMsgKeyDown).empty());
    EXPECT_TRUE(Only(kMsgChar).empty());
}

// U+1F600 lies above U+FFFF, so it arrives as a high surrogate followed by a low one; the e acute
// is one unit.
TEST_F(RealWindow, TextArrivesAsUtf16UnitsInAWideWindow) {
    PushText("a\xC3\xA9\xF0\x9F\x98\x80");  // a, e acute, U+1F600
    PumpAll();
    const auto characters = Only(kMsgChar);
    ASSERT_EQ(characters.size(), 4u);
    EXPECT_EQ(characters[0].wParam, u'a');
    EXPECT_EQ(characters[1].wParam, 0x00E9u);
    EXPECT_EQ(characters[2].wParam, 0xD83Du);
    EXPECT_EQ(characters[3].wParam, 0xDE00u);
}

TEST_F(RealWindow, TextArrivesAsCodePageBytesInAnAnsiWindow) {
    DestroyWindow(window);
    Open(u"InputAnsi");
    PushText("\xC3\xA9");  // e acute: one byte in the system code page 1252
    PumpAll();
    auto characters = Only(kMsgChar);
    ASSERT_EQ(characters.size(), 1u);
    // An ANSI window gets the character as code page bytes rather than as UTF-16.
    EXPECT_EQ(characters[0].wParam, 0xE9u);

    // Requesting language 0x0411 switches the input code page to 932 once pumped; the ideograph
    // then comes as two byte messages and the plain letter as one.
    ASSERT_TRUE(RequestInputLanguage(0x0411));
    PumpAll();
    ASSERT_EQ(CurrentInputCodePage(), 932u);
    seen.clear();
    PushText("\xE6\x97\xA5" "a");  // U+65E5, then a plain letter
    PumpAll();
    characters = Only(kMsgChar);
    ASSERT_EQ(characters.size(), 3u);
    EXPECT_EQ(characters[0].wParam, 0x93u);  // lead byte first
    EXPECT_EQ(characters[1].wParam, 0xFAu);
    EXPECT_EQ(characters[2].wParam, static_cast<uintptr_t>('a'));
}

TEST_F(RealWindow, MouseMessagesCarryClientCoordinates) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = Id();
    motion.motion.x = 10;
    motion.motion.y = 20;
    motion.motion.state = SDL_BUTTON_LMASK;
    ASSERT_EQ(SDL_PushEvent(&motion), 1);
    PushButton(SDL_BUTTON_LEFT, true, 1, 11, 21);
    PushButton(SDL_BUTTON_LEFT, false, 1, 11, 21);
    PushButton(SDL_BUTTON_RIGHT, true, 1, 12, 22);
    PushButton(SDL_BUTTON_RIGHT, false, 1, 12, 22);
    PushButton(SDL_BUTTON_MIDDLE, true, 1, 13, 23);
    PushButton(SDL_BUTTON_MIDDLE, false, 1, 13, 23);
    PushButton(SDL_BUTTON_LEFT, true, 2, 14, 24);  // no double clicks for this class
    PumpAll();
    const struct {
        uint32_t message;
        int x, y;
    } expected[] = {{kMsgMouseMove, 10, 20},       {kMsgLeftButtonDown, 11, 21},  {kMsgLeftButtonUp, 11, 21},
                    {kMsgRightButtonDown, 12, 22}, {kMsgRightButtonUp, 12, 22},   {kMsgMiddleButtonDown, 13, 23},
                    {kMsgMiddleButtonUp, 13, 23},  {kMsgLeftButtonDown, 14, 24}};
    // The range kMsgMouseMove to kMsgMouseWheel picks out the mouse messages from everything
    // recorded.
    std::vector<Seen> mouse;
    for (const Seen& s : seen) {
        if (s.message >= kMsgMouseMove && s.message <= kMsgMouseWheel) mouse.push_back(s);
    }
    ASSERT_EQ(mouse.size(), std::size(expected));
    for (size_t i = 0; i < mouse.size(); ++i) {
        EXPECT_EQ(mouse[i].message, expected[i].message) << i;
        // x is in the low 16 bits of lParam and y in the high 16, both taken from the event's
        // client coordinates.
        EXPECT_EQ(mouse[i].lParam & 0xFFFF, expected[i].x) << i;
        EXPECT_EQ((mouse[i].lParam >> 16) & 0xFFFF, expected[i].y) << i;
    }
    // Bit 0 of the move's wParam reflects the left button held in the motion state.
    EXPECT_EQ(mouse[0].wParam & 1, 1u);  // left button held while moving
}

TEST_F(RealWindow, DoubleClicksForClassesThatAskForThem) {
    DestroyWindow(window);
    Open(u"InputWideDoubleClicks");
    PushButton(SDL_BUTTON_LEFT, true, 1, 5, 5);
    PushButton(SDL_BUTTON_LEFT, false, 1, 5, 5);
    // The second down's click count of 2 turns it into a double-click message; the first stays a
    // plain down.
    PushButton(SDL_BUTTON_LEFT, true, 2, 5, 5);
    PumpAll();
    EXPECT_EQ(Only(kMsgLeftButtonDown).size(), 1u);
    EXPECT_EQ(Only(kMsgLeftButtonDoubleClick).size(), 1u);
}

TEST_F(RealWindow, WheelNotchesAreSignedMultiplesOf120) {
    for (int notches : {1, -2}) {
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.windowID = Id();
        wheel.wheel.y = notches;
        wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        wheel.wheel.mouseX = 30;
        wheel.wheel.mouseY = 40;
        ASSERT_EQ(SDL_PushEvent(&wheel), 1);
    }
    PumpAll();
    const auto wheels = Only(kMsgMouseWheel);
    ASSERT_EQ(wheels.size(), 2u);
    // The wheel amount sits in the high word of wParam as a signed value, 120 per notch: 1 gives
    // 120 and -2 gives -240. The pointer position 30, 40 goes to lParam.
    EXPECT_EQ(static_cast<int16_t>(wheels[0].wParam >> 16), 120);
    EXPECT_EQ(static_cast<int16_t>(wheels[1].wParam >> 16), -240);
    EXPECT_EQ(wheels[0].lParam & 0xFFFF, 30);
    EXPECT_EQ((wheels[0].lParam >> 16) & 0xFFFF, 40);
}

TEST_F(RealWindow, MoveFocusAndClose) {
    PushWindowEvent(SDL_WINDOWEVENT_MOVED, 100, 50);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PumpAll();
    const auto moves = Only(kMsgMove);
    ASSERT_EQ(moves.size(), 1u);
    // The move packs x low and y high: 100 | (50 << 16) = 3276900.
    EXPECT_EQ(moves[0].lParam, 100 | (50 << 16));
    EXPECT_EQ(Only(kMsgSetFocus).size(), 1u);
    EXPECT_EQ(FocusWindow(), window);

    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    PumpAll();
    EXPECT_EQ(Only(kMsgClose).size(), 1u);
    // Closing reaches the default procedure, which destroys the window; the handle then stops
    // being a window, has no SDL window, and focus is cleared.
    EXPECT_EQ(Only(kMsgDestroy).size(), 1u);  // the default procedure destroyed it
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(NativeWindowOf(window), nullptr);
    EXPECT_EQ(FocusWindow(), nullptr);
}

TEST_F(RealWindow, EventsOfOneWindowDoNotReachAnother) {
    WindowHandle first = window;
    const uint32_t firstId = Id();
    // Opening again keeps the first window alive, so two windows each get a text event addressed
    // by its own ID.
    Open(u"InputWide");
    PushText("x");  // for the second window
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = firstId;
    SDL_strlcpy(text.text.text, "y", sizeof text.text.text);
    ASSERT_EQ(SDL_PushEvent(&text), 1);
    WindowMessage message{};
    std::vector<uintptr_t> second;
    while (PeekMessageWide(&message, window, kMsgChar, kMsgChar, kPeekRemove) != 0) second.push_back(message.wParam);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0], u'x');
    ASSERT_NE(PeekMessageWide(&message, first, kMsgChar, kMsgChar, kPeekRemove), 0);
    EXPECT_EQ(message.wParam, u'y');
}

TEST_F(RealWindow, FullScreenWindowKeepsTheScreenSaverOffWhenItsProcedureSaysSo) {
    DestroyWindow(window);
    Open(u"InputWide", kExStyleTopmost);
    // The topmost extended style makes the SDL window desktop full-screen.
    EXPECT_NE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);

    answerScreenSaverMyself = true;
    // Gaining focus brings system commands to the procedure; when Record answers the screen-save
    // one with 0, the screen saver goes off, and losing focus turns it back on. With the default
    // procedure answering, it stays on.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PumpAll();
    EXPECT_FALSE(Only(kMsgSysCommand).empty());
    EXPECT_EQ(SDL_IsScreenSaverEnabled(), SDL_FALSE);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PumpAll();
    EXPECT_EQ(SDL_IsScreenSaverEnabled(), SDL_TRUE);

    answerScreenSaverMyself = false;
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PumpAll();
    EXPECT_EQ(SDL_IsScreenSaverEnabled(), SDL_TRUE);
}

TEST(HiddenWindow, ShowingMakesItReal) {
    RegisterClasses();
    WindowHandle window = CreateWindowWide(0, u"InputWide", u"later", 0, 0, 0, 200, 100, nullptr, nullptr,
                                           nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Without the visible style no SDL window exists yet; ShowWindow creates it with the client
    // size given at creation.
    EXPECT_EQ(NativeWindowOf(window), nullptr);
    ASSERT_TRUE(ShowWindow(window, true));
    SDL_Window* sdl = static_cast<SDL_Window*>(NativeWindowOf(window));
    ASSERT_NE(sdl, nullptr);
    int32_t width = 0, height = 0;
    ASSERT_TRUE(GetClientSize(window, &width, &height));
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 100);
    EXPECT_TRUE(SetWindowTitleWide(window, u"Quorin \u00E9"));
    // The UTF-16 title reaches SDL as UTF-8.
    EXPECT_STREQ(SDL_GetWindowTitle(sdl), "Quorin \xC3\xA9");
    EXPECT_TRUE(ShowWindow(window, false));
    // Hiding clears SDL's shown flag but keeps the SDL window.
    EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN, 0u);
    int32_t screenWidth = 0, screenHeight = 0;
    EXPECT_TRUE(GetScreenSize(&screenWidth, &screenHeight));
    EXPECT_GT(screenWidth, 0);
}

// Each entry's scan code and SDL scancode must be unique, both lookups must return that very
// entry, and 0 and SDL_SCANCODE_UNKNOWN find nothing.
TEST(KeyboardTable, EveryKeyIsFoundBothWaysAndOnlyOnce) {
    int count = 0;
    const KeyboardKey* keys = KeyboardTable(&count);
    ASSERT_GT(count, 0);
    std::set<int> scanCodes, sdlCodes;
    for (int i = 0; i < count; ++i) {
        EXPECT_TRUE(scanCodes.insert(keys[i].scanCode).second) << keys[i].name;
        EXPECT_TRUE(sdlCodes.insert(keys[i].sdlScancode).second) << keys[i].name;
        EXPECT_EQ(KeyFromScanCode(keys[i].scanCode), &keys[i]);
        EXPECT_EQ(KeyFromSdlScancode(keys[i].sdlScancode), &keys[i]);
    }
    EXPECT_EQ(KeyFromScanCode(0), nullptr);
    EXPECT_EQ(KeyFromSdlScancode(SDL_SCANCODE_UNKNOWN), nullptr);
}

}  // namespace
