// The driver's one state record and the procedures its files share. One input engine exists per
// process, from _InitInputEngine@4 to _UnloadInputEngine@0; the client calls every entry from its
// one thread, and SDL calls the event watch on that thread too (while the platform pumps, or while
// the script player pushes).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "drivers/input_driver.h"
#include "input_script.h"
#include "platform/window.h"
#include "screen_mapping.h"

typedef struct _SDL_GameController SDL_GameController;
union SDL_Event;

namespace input {

inline constexpr int32_t kInputDriverVersion = 5727;
inline constexpr int kScanCodeCount = 256;
inline constexpr uint8_t kDownBit = 0x80;
// Events kept between two polls, as the device buffers of the system this game was made for.
inline constexpr size_t kKeyboardBufferEvents = 80;
inline constexpr size_t kMouseBufferEvents = 32;
// One wheel notch in the units the client counts.
inline constexpr int32_t kWheelUnitsPerNotch = 120;
// After a loss, the mouse is tried again this long before it counts as back.
inline constexpr uint32_t kMouseLossMilliseconds = 500;

// Scan codes the driver itself needs.
enum : uint8_t {
    kScanEnter = 28,
    kScanKeypadEnter = 156,
    kScanLeftCtrl = 29,
    kScanLeftShift = 42,
    kScanRightShift = 54,
    kScanLeftAlt = 56,
    kScanCapsLock = 58,
    kScanNumLock = 69,
    kScanRightCtrl = 157,
    kScanRightAlt = 184,
    kScanUp = 200,
    kScanLeft = 203,
    kScanRight = 205,
    kScanDown = 208,
};

using ScanStates = std::array<uint8_t, kScanCodeCount>;

// The text a key press typed, as the desktop's layout, dead keys and compose delivered it with the
// press (SDL text input). Enough for the one character the client asks for; more is only counted.
struct TypedText {
    char16_t first = 0;
    uint8_t units = 0;  // UTF-16 units typed; 0: the press typed nothing
    // The modifiers held at the press, so a quick Ctrl+A released before the poll is still one.
    bool pressed = false;
    bool shift = false, control = false, alt = false;
};

struct KeyEvent {
    uint8_t scanCode = 0;
    bool down = false;
    TypedText text;
};

struct Keyboard {
    ScanStates live{};      // as the events have it now
    ScanStates polled{};    // as it was at the last poll: what _QueryInputEngine_KeyboardEx@4 answers
    ScanStates reported{};  // keys the client was last told are down
    std::array<KeyEvent, kKeyboardBufferEvents> buffer{};
    size_t buffered = 0;
    bool overflowed = false;
    bool capsLock = false;  // toggles, followed from the key events
    bool numLock = false;
    // Per key: the text of its press as last handed to the client, which _KeyScanToChar@4 answers
    // from while the client handles that press.
    std::array<TypedText, kScanCodeCount> pressText{};
    // Enter presses taken by the display driver's Alt+Enter (full screen and back): the game hears
    // neither their press nor their release.
    std::array<bool, kScanCodeCount> withheld{};
};

enum class MouseEventKind : uint8_t { Button, Wheel };
struct MouseEvent {
    MouseEventKind kind = MouseEventKind::Button;
    int32_t button = 0;
    bool down = false;
    int32_t wheel = 0;  // units
};

struct Mouse {
    std::array<bool, kMouseButtonCount> live{};        // buttons held now
    std::array<int32_t, kMouseButtonCount> buttons{};  // at the last poll's state read
    std::array<MouseEvent, kMouseBufferEvents> buffer{};
    size_t buffered = 0;
    int32_t liveX = 0, liveY = 0;   // game-screen position of the last motion
    int32_t windowX = 0, windowY = 0;  // the same in window pixels
    uint32_t liveZ = 0;             // wheel sum; wraps, so differences stay exact forever
    int32_t outX = 0, outY = 0;     // reported at the last poll
    uint32_t outZ = 0;
    uint32_t lostSince = 0;         // clock of the loss; 0: not lost
    bool regained = false;
};

struct GamePad {
    bool wanted = false;  // DisableGamepad is 0
    bool subsystemStarted = false;
    SDL_GameController* controller = nullptr;
    ScanStates state{};  // scan codes the pad holds this poll
    bool enterHeld = false;
    drivers::KeyHandler keyDown = nullptr;  // the handlers of the last keyboard poll, for the
    drivers::KeyHandler keyUp = nullptr;    // Enter button's edge events
};

struct ScriptPlayer {
    InputScript script;
    size_t next = 0;
    std::array<bool, kMouseButtonCount> buttons{};
};

struct Recorder {
    std::FILE* file = nullptr;
    int32_t lastX = -1, lastY = -1;
};

struct Driver {
    bool started = false;
    platform::WindowHandle window = nullptr;
    uint32_t sdlWindowId = 0;
    bool focused = true;  // the game window has input: the devices can be acquired
    // Scripts and recordings count time from the client's first look at the keyboard or the mouse
    // (its first menu frame), so a script does not depend on how long start-up took.
    uint32_t startTime = 0;
    bool polled = false;
    Keyboard keyboard;
    Mouse mouse;
    GamePad pad;
    ScriptPlayer player;
    Recorder recorder;
};

Driver& TheDriver();

// Clock of the driver: the platform's millisecond timer unless a test drives it.
using ClockFunction = uint32_t (*)();
uint32_t Now();
void SetClock(ClockFunction clock);
// Starts the script clock at the first poll of the keyboard or the mouse.
void NoteFirstPoll(Driver& driver, uint32_t now);

// Where the game screen lies in the game window now.
ScreenRect CurrentScreenRect(const Driver& driver);

// key_events.cpp
void NoteKey(Keyboard& keyboard, uint8_t scanCode, bool down);
// Text delivered right after a key press belongs to that press; other text (an input method's
// commit, a paste) belongs to no key.
void NoteKeyText(Keyboard& keyboard, std::u16string_view text);
void ForgetKeys(Keyboard& keyboard);
int32_t PollKeyboard(Driver& driver, drivers::KeyHandler keyDown, drivers::KeyHandler keyUp);
int32_t KeyIsDown(const Driver& driver, int32_t scanCode);

// key_translation.cpp
int32_t TranslateKey(const Keyboard& keyboard, int32_t scanCode);

// mouse.cpp
void NoteMouseMotion(Mouse& mouse, int32_t gameX, int32_t gameY, int32_t windowX, int32_t windowY);
void NoteMouseButton(Mouse& mouse, int32_t button, bool down);
void NoteMouseWheel(Mouse& mouse, int32_t units);
struct MouseOutputs {
    int32_t* button[kMouseButtonCount];
    int32_t *x, *y, *z;
};
void PollMouse(Driver& driver, const MouseOutputs& out, uint32_t now);
void PeekMouse(const Mouse& mouse, const MouseOutputs& out);

// game_pad.cpp
void StartGamePad(GamePad& pad, bool wanted);
void StopGamePad(GamePad& pad);
void PollGamePad(GamePad& pad);

// event_watch.cpp
void StartEventWatch(Driver& driver);
void StopEventWatch(Driver& driver);

// script_player.cpp
void LoadScript(Driver& driver);
void PlayDueEvents(Driver& driver, uint32_t now);

// input_recorder.cpp
void StartRecorder(Driver& driver);
void StopRecorder(Driver& driver);
void Record(Driver& driver, const ScriptEvent& event);
void FlushRecorder(Driver& driver);

// Environment variables naming the script to play and the file to record into.
inline constexpr char kScriptVariable[] = "QUORIN_INPUT_SCRIPT";
inline constexpr char kRecordVariable[] = "QUORIN_INPUT_RECORD";

}  // namespace input
