// The client's settings in "quorin.ini" in the program directory, and the per-machine copy that
// hands the game server's address to the chat program.
//
// Reads write their default back when the file holds nothing else (a number equal to the default,
// a text equal to it letter for letter), so after the first start the file lists every setting the
// client read, and players find them there. Writes that fail are ignored: a read-only installation
// still runs with what it has.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace client {

inline constexpr const char* kConfigFileName = "quorin.ini";
// Texts read from the file are cut to this many characters, as the fixed buffers of the drivers
// and older tools that share the file expect.
inline constexpr size_t kConfigTextMaxLength = 255;

// Keys of the per-machine copy.
inline constexpr const char* kChatClientSection = "Chat Client";
inline constexpr const char* kTrackerIpKey = "TrackerIP";
inline constexpr const char* kTrackerPortKey = "TrackerPort";

// quorin.ini in the program directory.
int32_t ReadConfigNumber(const char* section, const char* key, int32_t defaultValue);
std::string ReadConfigText(const char* section, const char* key, const char* defaultValue);
void WriteConfigNumber(const char* section, const char* key, int32_t value);
// Several numbers of one section written together: one replacement of the file, so a crash never
// leaves some of them new and the rest old.
void WriteConfigNumbers(const char* section, const std::vector<std::pair<std::string, int32_t>>& values);
void WriteConfigText(const char* section, const char* key, const char* text);

// The same rules on another file of the program directory (langlist.ini, data files).
int32_t ReadFileNumber(const char* fileName, const char* section, const char* key, int32_t defaultValue);
std::string ReadFileText(const char* fileName, const char* section, const char* key, const char* defaultValue);
void WriteFileNumber(const char* fileName, const char* section, const char* key, int32_t value);
void WriteFileText(const char* fileName, const char* section, const char* key, const char* text);

// The per-machine copy of quorin.ini (platform::MachineConfigPath()).
void WriteMachineConfigText(const char* section, const char* key, const char* text);

}  // namespace client
