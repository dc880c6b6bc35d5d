// What the input driver tests share: Q_Input loaded from the game folder with every entry bound, a
// real game window, SDL events pushed into SDL's queue and pumped by the platform as a player's
// input would be, the key handlers' calls, and a clock the test drives.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../../support/temp_folder.h"
#include "drivers/export_binding.h"
#include "drivers/input_driver.h"
#include "platform/library.h"
#include "platform/window.h"

namespace input_test {

using ClockFunction = uint32_t (*)();
using SetClockFn = void (*)(ClockFunction clock);

// The loaded library and every bound entry point. All of them stay null when loading fails, and
// SetUp's asserts then stop each test.
struct InputDriver {
    platform::Library* library = nullptr;
    drivers::InfxGetDriverTypeFn type = nullptr;
    drivers::InfxGetDriverNameFn name = nullptr;
    drivers::RunSetupProgramFn setup = nullptr;
    drivers::InitInputEngineFn init = nullptr;
    drivers::UnloadInputEngineFn unload = nullptr;
    drivers::QueryInputEngineHDDFn version = nullptr;
    drivers::QueryInputEngineKeyboardExFn keyDown = nullptr;
    drivers::QueryInputEngineKeyboardFn keyboard = nullptr;
    drivers::KeyScanToCharFn toChar = nullptr;
    drivers::QueryInputEngineMouseFn mouse = nullptr;
    drivers::QueryInputEngineMousePeekFn peek = nullptr;
    SetClockFn setClock = nullptr;
};

// Loads Q_Input.so from QUORIN_GAME_DIR and binds each export.
inline InputDriver LoadDriver() {
    InputDriver driver;
    const std::string path = std::string(std::getenv("QUORIN_GAME_DIR")) + "/Q_Input.so";
    driver.library = platform::LoadLibrary(path);
    if (driver.library == nullptr) {
        // The failure is non-fatal here, so the suite's setup goes on and each test fails on its
        // own null checks instead.
        ADD_FAILURE() << "cannot load " << path << ": " << platform::LibraryError();
        return driver;
    }
    driver.type = drivers::BindExport(driver.library, drivers::kInfxGetDriverType);
    driver.name = drivers::BindExport(driver.library, drivers::kInfxGetDriverName);
    driver.setup = drivers::BindExport(driver.library, drivers::kRunSetupProgram);
    driver.init = drivers::BindExport(driver.library, drivers::kInitInputEngine);
    driver.unload = drivers::BindExport(driver.library, drivers::kUnloadInputEngine);
    driver.version = drivers::BindExport(driver.library, drivers::kQueryInputEngineHDD);
    driver.keyDown = drivers::BindExport(driver.library, drivers::kQueryInputEngineKeyboardEx);
    driver.keyboard = drivers::BindExport(driver.library, drivers::kQueryInputEngineKeyboard);
    driver.toChar = drivers::BindExport(driver.library, drivers::kKeyScanToChar);
    driver.mouse = drivers::BindExport(driver.library, drivers::kQueryInputEngineMouse);
    driver.peek = drivers::BindExport(driver.library, drivers::kQueryInputEngineMousePeek);
    // Bound by name rather than by export id. SetUp hands it the test clock, and TearDown passes
    // null.
    driver.setClock = platform::BindEntryAs<SetClockFn>(driver.library, "QuorinInputSetClock");
    return driver;
}

// The test's clock.
inline uint32_t testNow = 1000;
// The driver reads time through this function, so a test moves time only by assigning testNow.
// SetUp starts it at 1000.
inline uint32_t TestClock() { return testNow; }

// Key handler calls, in order: +scan for a press, -scan for a release.
inline std::vector<int32_t> keyCalls;
// Handlers passed to the keyboard entry. A press of scan 30 records 30 and its release records
// -30, so one list shows both order and direction.
inline void OnKeyDown(int32_t scan) { keyCalls.push_back(scan); }
inline void OnKeyUp(int32_t scan) { keyCalls.push_back(-scan); }

// Messages the game window received.
struct Seen {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};
// Shared by every window and test. GameWindow's constructor and Start clear it, so a test sees
// only its own messages.
inline std::vector<Seen> windowMessages;
// Records each message, then lets the default procedure handle it so that the window still behaves
// normally.
inline intptr_t RecordingProcedure(platform::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    windowMessages.push_back(Seen{message, wParam, lParam});
    return platform::DefaultProcedureWide(window, message, wParam, lParam);
}

// Every message waiting now, dispatched as the client's pump does.
inline void Pump() {
    // Keeps removing and dispatching messages until none are left, so events pushed before a call
    // have all arrived when it returns.
    platform::WindowMessage message{};
    while (platform::PeekMessageWide(&message, nullptr, 0, 0, platform::kPeekRemove) != 0)
        platform::DispatchMessageWide(&message);
}

// Every output starts at -1, so an entry that leaves one unwritten shows as -1 rather than as a
// plausible 0. The defaulted == compares all seven values.
struct Mouse {
    int32_t b[4] = {-1, -1, -1, -1};
    int32_t x = -1, y = -1, z = -1;
    bool operator==(const Mouse&) const = default;
};

class GameWindow {
public:
    // The class is registered once per process. If registration fails, the flag stays false, and
    // the next window tries again.
    GameWindow() {
        static bool registered = false;
        if (!registered) {
            platform::WindowClassWide record{};
            record.procedure = RecordingProcedure;
            record.className = u"InputTestGame";
            registered = platform::RegisterClassWide(&record) != 0;
        }
        handle = platform::CreateWindowWide(0, u"InputTestGame", u"game", platform::kStylePopup | platform::kStyleVisible,
                                            0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
        // The SDL window behind the handle is needed to address pushed events; SetUp asserts that
        // it exists. Without it the id stays 0.
        sdl = static_cast<SDL_Window*>(platform::NativeWindowOf(handle));
        id = sdl != nullptr ? SDL_GetWindowID(sdl) : 0;
        Pump();  // what SDL says about the new window itself
        // Drops the messages created by window creation itself.
        windowMessages.clear();
    }
    ~GameWindow() {
        if (handle != nullptr) platform::DestroyWindow(handle);
    }
    // The window owns its handle, so a copy would destroy the same window twice.
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    void Resize(int width, int height) { SDL_SetWindowSize(sdl, width, height); }

    // Fills a key event as SDL would deliver it for this window. The key symbol follows the
    // current keymap for the scancode, and repeat and modifiers are optional.
    void Key(SDL_Scancode code, bool down, bool repeat = false, Uint16 mod = KMOD_NONE) const {
        SDL_Event event{};
        event.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = id;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.scancode = code;
        event.key.keysym.sym = SDL_GetKeyFromScancode(code);
        event.key.keysym.mod = mod;
        SDL_PushEvent(&event);
    }
    // The text the desktop delivers with a key press (its layout, dead keys and compose applied).
    void Text(const char* utf8) const {
        SDL_Event event{};
        event.text.type = SDL_TEXTINPUT;
        event.text.windowID = id;
        // SDL_strlcpy cuts text that is too long to fit the event's fixed buffer and always ends
        // it with a null.
        SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
        SDL_PushEvent(&event);
    }
    // Down and up are both queued before any pump, so both arrive within a single frame.
    void Tap(SDL_Scancode code) const {
        Key(code, true);
        Key(code, false);
    }
    void Motion(int x, int y) const {
        SDL_Event event{};
        event.motion.type = SDL_MOUSEMOTION;
        event.motion.windowID = id;
        event.motion.x = x;
        event.motion.y = y;
        SDL_PushEvent(&event);
    }
    void Button(Uint8 button, bool down) const {
        SDL_Event event{};
        event.button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = id;
        event.button.button = button;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        SDL_PushEvent(&event);
    }
    // Notches go in y. A flipped wheel is marked through the direction field, and the value itself
    // is left as given.
    void Wheel(int notches, bool flipped = false) const {
        SDL_Event event{};
        event.wheel.type = SDL_MOUSEWHEEL;
        event.wheel.windowID = id;
        event.wheel.y = notches;
        event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        SDL_PushEvent(&event);
    }
    void Focus(bool gained) const {
        SDL_Event event{};
        event.window.type = SDL_WINDOWEVENT;
        event.window.windowID = id;
        event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&event);
    }

    platform::WindowHandle handle = nullptr;
    SDL_Window* sdl = nullptr;
    uint32_t id = 0;
};

// Each test starts with a fresh folder as the current one (its own quorin.ini), no script and no
// recording, and the driver on the test's clock.
class InputDriverTest : public ::testing::Test {
protected:
    // One load serves the whole suite. TearDownTestSuite frees it and resets every pointer.
    static void SetUpTestSuite() { driver = LoadDriver(); }
    static void TearDownTestSuite() {
        platform::FreeLibrary(driver.library);
        driver = InputDriver{};
    }

    // Fails the test before anything runs if the driver, its clock hook or the window is missing.
    // The clock is reset before it is handed to the driver.
    void SetUp() override {
        ASSERT_NE(driver.init, nullptr);
        ASSERT_NE(driver.setClock, nullptr);
        ASSERT_NE(window.sdl, nullptr);
        testNow = 1000;
        driver.setClock(&TestClock);
        keyCalls.clear();
    }
    // Unloads even when a test never called Start, then detaches the test clock.
    void TearDown() override {
        driver.unload();
        driver.setClock(nullptr);
    }

    // init must return 1. The pump then takes in what init queued, and the lists are cleared so
    // that a test starts from nothing. A failed ASSERT here returns only from Start.
    void Start() {
        ASSERT_EQ(driver.init(window.handle), 1);
        Pump();
        keyCalls.clear();
        windowMessages.clear();
    }
    static int32_t PollKeys() { return driver.keyboard(&OnKeyDown, &OnKeyUp); }
    static Mouse PollMouse() {
        Mouse m;
        driver.mouse(&m.b[0], &m.b[1], &m.b[2], &m.b[3], &m.x, &m.y, &m.z);
        return m;
    }
    static Mouse PeekMouse() {
        Mouse m;
        driver.peek(&m.b[0], &m.b[1], &m.b[2], &m.b[3], &m.x, &m.y, &m.z);
        return m;
    }
    // Pumps as the client's frame does, then polls the keyboard.
    static int32_t Frame() {
        // Pump first, so that events queued since the last frame reach the driver before the
        // keyboard poll reads them.
        Pump();
        return PollKeys();
    }

    // Members are built in declaration order. The folder comes before the current-folder change
    // that uses its path, and both variables are cleared before the window exists. Destruction
    // runs in reverse, so the window goes first.
    static inline InputDriver driver;
    testing_support::TempFolder folder;
    testing_support::ScopedCurrentFolder current{folder.Path()};
    testing_support::ScopedEnvironment noScript{"QUORIN_INPUT_SCRIPT", ""};
    testing_support::ScopedEnvironment noRecording{"QUORIN_INPUT_RECORD", ""};
    GameWindow window;
};

}  // namespace input_test
