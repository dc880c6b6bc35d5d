// Input scripts: timed keyboard and mouse events in a text file, one event a line, played into the
// driver as a player's events would arrive, and written by the recorder from a real session.
//
//   # comment; blank lines are ignored
//   <ms> key down <scan code or key name>    (Enter, F12, Left Shift, 28, 200 ...)
//   <ms> key up <scan code or key name>
//   <ms> text <characters>                   (UTF-8; \\ is a backslash, \xNN a byte)
//   <ms> move <x> <y>                        (game-screen position, 0-639 and 0-479)
//   <ms> button down <0-3>                   (0 left, 1 right, 2 middle, 3 fourth)
//   <ms> button up <0-3>
//   <ms> wheel <notches>                     (positive away from the player)
//   <ms> focus lost | focus gained
//   <ms> close                               (the player closes the game window)
//
// <ms> counts milliseconds from the client's first poll of the keyboard or the mouse (its first
// menu frame, once start-up is done); lines play in file order, each once the time has come. A line that cannot be read is reported and skipped; the rest still plays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace input {

inline constexpr size_t kMaximumScriptBytes = 8u << 20;
inline constexpr size_t kMaximumScriptLineLength = 4096;
inline constexpr uint32_t kMaximumScriptTime = 0x7FFFFFFFu;
inline constexpr int32_t kMaximumWheelNotches = 1000;
inline constexpr int32_t kMouseButtonCount = 4;
inline constexpr int32_t kGameScreenWidth = 640;
inline constexpr int32_t kGameScreenHeight = 480;

enum class ScriptEventKind : uint8_t { KeyDown, KeyUp, Text, Move, ButtonDown, ButtonUp, Wheel, FocusLost, FocusGained, Close };

struct ScriptEvent {
    uint32_t time = 0;
    ScriptEventKind kind = ScriptEventKind::KeyDown;
    uint8_t scanCode = 0;   // keys
    int32_t x = 0, y = 0;   // move
    int32_t button = 0;     // buttons
    int32_t notches = 0;    // wheel
    std::string text;       // text, UTF-8
};

struct ScriptProblem {
    size_t line = 0;  // 1-based
    std::string reason;
};

struct InputScript {
    std::vector<ScriptEvent> events;
    std::vector<ScriptProblem> problems;
};

// Reads a whole script; never fails as a whole: unreadable lines become problems.
InputScript ParseInputScript(std::string_view text);

// One event as a script line (without the line end); ParseInputScript reads it back unchanged.
std::string FormatScriptLine(const ScriptEvent& event);

// True when the bytes are well-formed UTF-8 without NUL.
bool IsCleanUtf8(std::string_view text);

}  // namespace input
