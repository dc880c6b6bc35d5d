// The debug console: a chat line starting with '~' or '`' is run here instead of being sent. The
// commands switch diagnostic displays, print traffic, frame-rate and profiling figures and toggle a
// few options. Their texts go to the status lines; the traffic and profiling tables go to the chat
// view with a colour (through ConsoleOutputFor, which the chat page fills; until it does, they too go
// to the status lines).
#pragma once

#include <cstdint>
#include <string>

namespace client {

inline constexpr char kConsolePrefix = '~';
inline constexpr char kConsoleAltPrefix = '`';
inline constexpr int32_t kUnknownCommandText = 1528;
inline constexpr int32_t kProfileChatColour = 1;
inline constexpr int32_t kTrafficChatColour = 2;
inline constexpr int32_t kZoneSectors = 1024;

// Runs the line when it is a console command (begins with '~' or '`') and returns true; any other
// line is left alone and false returned. The chat entry calls this before sending a line.
bool RunConsoleCommand(const std::string& line);
// Runs the text after the prefix.
void RunCommand(const std::string& command);

// Where the lines of the console go, and the hooks into subsystems that own what some commands act
// on (the map transfer's request queue, the map editor's sector flags). An empty slot makes its
// command do nothing.
struct ConsoleOutput {
    void (*addChatLine)(const std::string& text, int32_t colour) = nullptr;
    bool (*inMapEditor)() = nullptr;
    void (*setEditorSectorFlag)(int32_t sector, uint8_t flag) = nullptr;
    void (*clearMapRequests)() = nullptr;
};
ConsoleOutput& ConsoleOutputFor();

}  // namespace client
