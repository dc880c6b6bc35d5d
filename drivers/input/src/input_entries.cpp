// The entries: start and unload, and the polls the client makes once per frame. Before a
// successful start and after unload the polls find no devices and report nothing.
#include <SDL.h>

#include "input_entries.h"
#include "platform/clock.h"
#include "settings.h"

namespace input {
namespace {

ClockFunction clockOverride = nullptr;

bool AllPresent(const MouseOutputs& out) {
    for (int32_t* button : out.button) {
        if (button == nullptr) return false;
    }
    return out.x != nullptr && out.y != nullptr && out.z != nullptr;
}

void WriteNothing(const MouseOutputs& out) {
    for (int32_t* button : out.button) *button = 0;
    *out.x = *out.y = *out.z = 0;
}

}  // namespace

Driver& TheDriver() {
    static Driver* driver = new Driver;  // outlives every exit path; the watch may hold its address
    return *driver;
}

namespace {

// A library freed while its engine still runs would leave SDL calling into unmapped code: the
// watch goes with the library.
struct UnloadGuard {
    ~UnloadGuard() {
        if (TheDriver().started) UnloadInputEngine();
    }
};
const UnloadGuard unloadGuard;

}  // namespace

uint32_t Now() { return clockOverride != nullptr ? clockOverride() : platform::MillisecondTimer(); }

void SetClock(ClockFunction clock) { clockOverride = clock; }

void NoteFirstPoll(Driver& driver, uint32_t now) {
    if (driver.polled) return;
    driver.polled = true;
    driver.startTime = now;
}

ScreenRect CurrentScreenRect(const Driver& driver) {
    SDL_Window* sdl = nullptr;
    if (driver.window != nullptr && platform::IsWindow(driver.window))
        sdl = static_cast<SDL_Window*>(platform::NativeWindowOf(driver.window));
    if (sdl == nullptr) return ScreenRectInWindow(kGameScreenWidth, kGameScreenHeight, kGameScreenWidth, kGameScreenHeight);
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(sdl, &windowWidth, &windowHeight);
    // The display places the screen in its renderer's pixels; pointer events count window points,
    // which differ on a high-density screen.
    int pixelWidth = windowWidth, pixelHeight = windowHeight;
    if (SDL_Renderer* renderer = SDL_GetRenderer(sdl); renderer != nullptr)
        SDL_GetRendererOutputSize(renderer, &pixelWidth, &pixelHeight);
    ScreenRect rect = ScreenRectInWindow(kGameScreenWidth, kGameScreenHeight, pixelWidth, pixelHeight);
    if (pixelWidth > 0 && pixelHeight > 0 && (pixelWidth != windowWidth || pixelHeight != windowHeight)) {
        rect.x = static_cast<int32_t>(static_cast<int64_t>(rect.x) * windowWidth / pixelWidth);
        rect.w = static_cast<int32_t>(static_cast<int64_t>(rect.w) * windowWidth / pixelWidth);
        rect.y = static_cast<int32_t>(static_cast<int64_t>(rect.y) * windowHeight / pixelHeight);
        rect.h = static_cast<int32_t>(static_cast<int64_t>(rect.h) * windowHeight / pixelHeight);
    }
    return rect;
}

int32_t GetDriverType() { return drivers::kKindInput; }

const char* GetDriverName() { return drivers::kInputDriverName; }

int32_t QueryVersion() { return kInputDriverVersion; }

int32_t InitInputEngine(platform::WindowHandle window) {
    Driver& driver = TheDriver();
    if (driver.started) UnloadInputEngine();  // a second start begins afresh
    if (window == nullptr || !platform::IsWindow(window)) return 0;
    // The events the driver watches exist even when the window is not shown yet.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return 0;
    driver.window = window;
    auto* sdl = static_cast<SDL_Window*>(platform::NativeWindowOf(window));
    driver.sdlWindowId = sdl != nullptr ? SDL_GetWindowID(sdl) : 0;
    driver.focused = true;  // the client starts input for the window it has just brought up
    driver.startTime = Now();
    driver.polled = false;
    driver.keyboard = Keyboard{};
    const SDL_Keymod mods = SDL_GetModState();
    driver.keyboard.capsLock = (mods & KMOD_CAPS) != 0;
    driver.keyboard.numLock = (mods & KMOD_NUM) != 0;

    // The pointer starts where the system has it.
    Mouse& mouse = driver.mouse;
    const std::array<int32_t, kMouseButtonCount> keptButtons = mouse.buttons;
    mouse = Mouse{};
    mouse.buttons = keptButtons;
    int windowX = 0, windowY = 0;
    if (sdl != nullptr && SDL_GetMouseFocus() == sdl) SDL_GetMouseState(&windowX, &windowY);
    int32_t x = 0, y = 0;
    WindowToScreen(CurrentScreenRect(driver), windowX, windowY, &x, &y);
    NoteMouseMotion(mouse, x, y, windowX, windowY);
    mouse.outX = mouse.liveX;
    mouse.outY = mouse.liveY;

    StartGamePad(driver.pad, ReadDisableGamepad() == 0);
    StartRecorder(driver);
    LoadScript(driver);
    driver.started = true;
    StartEventWatch(driver);
    return 1;
}

int32_t UnloadInputEngine() {
    Driver& driver = TheDriver();
    if (!driver.started) return 1;
    StopEventWatch(driver);
    StopGamePad(driver.pad);
    StopRecorder(driver);
    driver.player = ScriptPlayer{};
    ForgetKeys(driver.keyboard);
    driver.keyboard.reported.fill(0);
    driver.mouse.buffered = 0;
    driver.mouse.lostSince = 0;
    driver.mouse.regained = false;
    driver.window = nullptr;
    driver.sdlWindowId = 0;
    driver.started = false;
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    return 1;
}

int32_t QueryKeyboardEx(int32_t scanCode) {
    const Driver& driver = TheDriver();
    if (!driver.started) return 0;
    return KeyIsDown(driver, scanCode);
}

int32_t QueryKeyboard(drivers::KeyHandler keyDown, drivers::KeyHandler keyUp) {
    Driver& driver = TheDriver();
    if (keyDown == nullptr || keyUp == nullptr) return 0;
    if (!driver.started) return 0;
    const uint32_t now = Now();
    NoteFirstPoll(driver, now);
    PlayDueEvents(driver, now);
    const int32_t result = PollKeyboard(driver, keyDown, keyUp);
    FlushRecorder(driver);
    return result;
}

int32_t KeyScanToChar(int32_t scanCode) { return TranslateKey(TheDriver().keyboard, scanCode); }

void QueryMouse(int32_t* b0, int32_t* b1, int32_t* b2, int32_t* b3, int32_t* x, int32_t* y, int32_t* z) {
    const MouseOutputs out{{b0, b1, b2, b3}, x, y, z};
    if (!AllPresent(out)) return;  // the client's call with seven zeros right after start
    Driver& driver = TheDriver();
    if (!driver.started) {
        WriteNothing(out);
        return;
    }
    const uint32_t now = Now();
    NoteFirstPoll(driver, now);
    PlayDueEvents(driver, now);
    PollMouse(driver, out, now);
}

void QueryMousePeek(int32_t* b0, int32_t* b1, int32_t* b2, int32_t* b3, int32_t* x, int32_t* y, int32_t* z) {
    const MouseOutputs out{{b0, b1, b2, b3}, x, y, z};
    if (!AllPresent(out)) return;
    const Driver& driver = TheDriver();
    if (!driver.started) {
        WriteNothing(out);
        return;
    }
    PeekMouse(driver.mouse, out);
}

int32_t RunSetupProgram() { return RunInputSettingsDialog(); }

}  // namespace input
