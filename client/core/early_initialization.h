// Early initialization: the frame clock, the data files, the player's settings, the driver names
// and the four driver libraries. Each failure shows its own box ("Error", or the DirectX box for
// the display library) and ends the start.
#pragma once

#include <string>

namespace client {

inline constexpr const char* kErrorTitle = "Error";
inline constexpr const char* kCouldNotLoadPrefix = "Couldn't load ";
inline constexpr const char* kDisplayDriverFailure =
    "You need at least DirectX 7.0 to play Quorin.\n\n"
    "DirectX 7.0 or later can be downloaded from Microsoft's download centre at "
    "https://www.microsoft.com/download\n\n"
    "The game will now exit.";
inline constexpr const char* kAudioDriverFailure = "Couldn't load audio driver.";
inline constexpr const char* kInputDriverFailure = "Couldn't load input driver.";
inline constexpr const char* kSocketsDriverFailure = "Couldn't load sockets driver.";

// Runs every step below in order; false after the first failure (its box already shown).
bool EarlyInitialize();

// Step "Loading data files...": the chat colours, the data files in order, then the message files.
bool LoadDataFiles();
// [Audio] SwordClinks and the [Parents] filters.
void ReadPlayerSettings();
// [Eye Candy] FastTips, Fading, Scrolling.
void ReadEyeCandySettings();
// The driver names with their substitutions, and [Version] debug.uid.
void ReadDriverInformation();
// Loads and binds the display, audio, input and comm libraries named in g_client.driverNames,
// refusing an input library older than the client needs.
bool LoadDrivers();

// What drivers hand their texts to (through "_chat@4"): the player's status lines.
void ShowDriverText(const char* text);

}  // namespace client
