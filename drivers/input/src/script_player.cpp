// Plays an input script: each event is pushed into SDL's queue once its time has come, so it takes
// the path of a player's own input: the driver sees it as SDL takes it in, and the platform's pump
// hands it to the game window.
#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "input_state.h"
#include "platform/keyboard.h"

namespace input {
namespace {

// Only this many unreadable lines are printed one by one; the rest are summed up in a single line.
constexpr size_t kProblemsShown = 8;

void Report(const std::string& path, const std::string& text) {
    std::fprintf(stderr, "Q_Input: input script %s: %s\n", path.c_str(), text.c_str());
}

// Fills *text with the whole file; false when it cannot be opened, its size cannot be told, it
// exceeds kMaximumScriptBytes, or the read comes up short.
bool ReadScriptFile(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<uint64_t>(size) > kMaximumScriptBytes) {
        Report(path, "larger than " + std::to_string(kMaximumScriptBytes) + " bytes; not played");
        return false;
    }
    // Back to the start after measuring; the buffer is sized first so one read fills it.
    in.seekg(0);
    text->assign(static_cast<size_t>(size), '\0');
    in.read(text->data(), size);
    return static_cast<bool>(in);
}

// The modifier mask SDL would report, built from the keys the driver currently sees as down,
// together with its caps and num lock flags.
Uint16 HeldModifiers(const Keyboard& keyboard) {
    auto held = [&](uint8_t scan) { return (keyboard.live[scan] & kDownBit) != 0; };
    Uint16 mods = KMOD_NONE;
    if (held(kScanLeftShift)) mods |= KMOD_LSHIFT;
    if (held(kScanRightShift)) mods |= KMOD_RSHIFT;
    if (held(kScanLeftCtrl)) mods |= KMOD_LCTRL;
    if (held(kScanRightCtrl)) mods |= KMOD_RCTRL;
    if (held(kScanLeftAlt)) mods |= KMOD_LALT;
    if (held(kScanRightAlt)) mods |= KMOD_RALT;
    if (keyboard.capsLock) mods |= KMOD_CAPS;
    if (keyboard.numLock) mods |= KMOD_NUM;
    return mods;
}

constexpr Uint8 kSdlButtons[kMouseButtonCount] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1};

// The SDL button mask of the buttons the script holds down, as a real motion event reports it
// while dragging.
Uint32 ButtonMask(const ScriptPlayer& player) {
    Uint32 mask = 0;
    for (int32_t i = 0; i < kMouseButtonCount; ++i) {
        if (player.buttons[i]) mask |= SDL_BUTTON(kSdlButtons[i]);
    }
    return mask;
}

void PushKey(Driver& driver, const ScriptEvent& line) {
    const platform::KeyboardKey* key = platform::KeyFromScanCode(line.scanCode);
    if (key == nullptr) return;  // the parser lets no such line through
    const bool down = line.kind == ScriptEventKind::KeyDown;
    SDL_Event event{};
    event.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.timestamp = SDL_GetTicks();
    event.key.windowID = driver.sdlWindowId;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = static_cast<SDL_Scancode>(key->sdlScancode);
    // The key symbol comes from SDL's current keyboard layout for that scan code, as for a
    // physical key.
    event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
    event.key.keysym.mod = HeldModifiers(driver.keyboard);
    SDL_PushEvent(&event);
}

// SDL carries at most 31 bytes of text in one event; longer text goes in pieces that never split a
// character.
void PushText(Driver& driver, const std::string& text) {
    // One byte of SDL's 32-byte text buffer is kept for the terminating zero, which the zeroed
    // event already holds.
    constexpr size_t kPieceBytes = SDL_TEXTINPUTEVENT_TEXT_SIZE - 1;
    size_t start = 0;
    while (start < text.size()) {
        // A cut on a UTF-8 continuation byte moves back to that character's first byte: with a
        // two-byte character at bytes 30 and 31, the piece ends at 30 and the character starts the
        // next piece.
        size_t end = std::min(text.size(), start + kPieceBytes);
        while (end < text.size() && end > start && (static_cast<uint8_t>(text[end]) & 0xC0) == 0x80) --end;
        SDL_Event event{};
        event.text.type = SDL_TEXTINPUT;
        event.text.timestamp = SDL_GetTicks();
        event.text.windowID = driver.sdlWindowId;
        std::copy(text.begin() + static_cast<std::ptrdiff_t>(start), text.begin() + static_cast<std::ptrdiff_t>(end),
                  event.text.text);
        SDL_PushEvent(&event);
        start = end;
    }
}

// Script coordinates are game-screen pixels; they are turned into window pixels through the
// current placement, as a physical pointer would report them.
void PushMove(Driver& driver, const ScriptEvent& line) {
    int32_t x = 0, y = 0;
    ScreenToWindow(CurrentScreenRect(driver), line.x, line.y, &x, &y);
    SDL_Event event{};
    event.motion.type = SDL_MOUSEMOTION;
    event.motion.timestamp = SDL_GetTicks();
    event.motion.windowID = driver.sdlWindowId;
    event.motion.state = ButtonMask(driver.player);
    event.motion.x = x;
    event.motion.y = y;
    // Relative motion is measured from the last window position the mouse noted, not from the
    // previous scripted move.
    event.motion.xrel = x - driver.mouse.windowX;
    event.motion.yrel = y - driver.mouse.windowY;
    SDL_PushEvent(&event);
}

// Records the held state before pushing, so later moves carry this button in their mask;
// line.button must lie in 0..kMouseButtonCount - 1, since it indexes both arrays unchecked.
void PushButton(Driver& driver, const ScriptEvent& line) {
    const bool down = line.kind == ScriptEventKind::ButtonDown;
    driver.player.buttons[line.button] = down;
    SDL_Event event{};
    event.button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.timestamp = SDL_GetTicks();
    event.button.windowID = driver.sdlWindowId;
    event.button.button = kSdlButtons[line.button];
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = driver.mouse.windowX;
    event.button.y = driver.mouse.windowY;
    SDL_PushEvent(&event);
}

void PushWheel(Driver& driver, const ScriptEvent& line) {
    SDL_Event event{};
    event.wheel.type = SDL_MOUSEWHEEL;
    event.wheel.timestamp = SDL_GetTicks();
    event.wheel.windowID = driver.sdlWindowId;
    event.wheel.y = line.notches;
    event.wheel.preciseY = static_cast<float>(line.notches);
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    event.wheel.mouseX = driver.mouse.windowX;
    event.wheel.mouseY = driver.mouse.windowY;
    SDL_PushEvent(&event);
}

// Focus changes and closing reach the window as SDL window events, the same path real ones take.
void PushWindowEvent(Driver& driver, SDL_WindowEventID what) {
    SDL_Event event{};
    event.window.type = SDL_WINDOWEVENT;
    event.window.timestamp = SDL_GetTicks();
    event.window.windowID = driver.sdlWindowId;
    event.window.event = static_cast<Uint8>(what);
    SDL_PushEvent(&event);
}

void Push(Driver& driver, const ScriptEvent& line) {
    switch (line.kind) {
        case ScriptEventKind::KeyDown:
        case ScriptEventKind::KeyUp: PushKey(driver, line); break;
        case ScriptEventKind::Text: PushText(driver, line.text); break;
        case ScriptEventKind::Move: PushMove(driver, line); break;
        case ScriptEventKind::ButtonDown:
        case ScriptEventKind::ButtonUp: PushButton(driver, line); break;
        case ScriptEventKind::Wheel: PushWheel(driver, line); break;
        case ScriptEventKind::FocusLost: PushWindowEvent(driver, SDL_WINDOWEVENT_FOCUS_LOST); break;
        case ScriptEventKind::FocusGained: PushWindowEvent(driver, SDL_WINDOWEVENT_FOCUS_GAINED); break;
        case ScriptEventKind::Close: PushWindowEvent(driver, SDL_WINDOWEVENT_CLOSE); break;
    }
}

}  // namespace

// The player is reset first, so with the variable unset or empty, or a file that is too large or
// unreadable, nothing is left to play.
void LoadScript(Driver& driver) {
    driver.player = ScriptPlayer{};
    const char* path = std::getenv(kScriptVariable);
    if (path == nullptr || *path == '\0') return;
    std::string text;
    if (!ReadScriptFile(path, &text)) {
        Report(path, "cannot be read; nothing is played");
        return;
    }
    driver.player.script = ParseInputScript(text);
    // Each unreadable line is reported once, here, and never again while the script plays.
    const std::vector<ScriptProblem>& problems = driver.player.script.problems;
    // With 10 problems, 8 are printed by line number and one more line says 2 more were skipped.
    for (size_t i = 0; i < problems.size() && i < kProblemsShown; ++i)
        Report(path, "line " + std::to_string(problems[i].line) + ": " + problems[i].reason + "; skipped");
    if (problems.size() > kProblemsShown)
        Report(path, std::to_string(problems.size() - kProblemsShown) + " more unreadable lines skipped");
}

// Elapsed time is an unsigned difference from driver.startTime, so it stays right across a wrap of
// the tick counter; events go out in list order, and a later line with an earlier time waits for
// the first one not yet due.
void PlayDueEvents(Driver& driver, uint32_t now) {
    ScriptPlayer& player = driver.player;
    const uint32_t elapsed = now - driver.startTime;
    while (player.next < player.script.events.size() && player.script.events[player.next].time <= elapsed) {
        // Taken before the push: the watch may record, and nothing here must be played twice.
        const ScriptEvent& line = player.script.events[player.next++];
        Push(driver, line);
    }
}

}  // namespace input
