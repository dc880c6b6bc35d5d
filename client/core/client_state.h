// The client's process-wide state: one plain record that every step of the start-up, the teardown
// and the later subsystems read and write. The client runs on one thread, so nothing here is locked.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/driver_slots.h"
#include "core/message_files.h"
#include "platform/window.h"

namespace client {

// The crash report goes to this file in the current folder.
inline constexpr const char* kCrashFileName = "CRASHES.TXT";

// Fixed sizes of the tables the start-up clears.
inline constexpr size_t kServerTextBytes = 256;  // address text and port text, each
inline constexpr size_t kChannelCount = 256;     // per-channel byte counters
inline constexpr size_t kPlayerNameCount = 256;  // player names by player number

// The game server, as the launch token names it.
struct ServerAddress {
    std::string address;  // dotted decimal text
    std::string port;     // decimal text
    std::string name;     // "address:port", the server's name in messages
};

// [Audio] SwordClinks and the [Parents] filters, read during early initialization.
struct PlayerSettings {
    int32_t swordClinks = 0;
    int32_t swearFilter = 0;
    int32_t noGore = 0;
    int32_t noMagic = 0;
    int32_t noAttack = 0;
    int32_t noMonsters = 0;
    int32_t noPlayers = 0;
};

// [Eye Candy] settings.
struct EyeCandySettings {
    int32_t fastTips = 0;
    int32_t fading = 1;
    int32_t scrolling = 1;
};

// The file names of the four driver libraries after the substitutions, and the comm library's.
struct DriverNames {
    std::string display;
    std::string audio;
    std::string input;
    std::string sockets;  // the name in use, also written to [Drivers] SocketsActual
};

// The three fonts every text of the interface uses. A font counts only once the display driver
// handed out its slot, so the teardown kills exactly those.
struct InterfaceFonts {
    int32_t normal = 0;
    int32_t bold = 0;
    int32_t title = 0;
    bool created = false;
};

// [Display] settings the set-up reads.
struct DisplaySettings {
    int32_t windowed = 0;
    int32_t systemMemory = 0;
    int32_t clearView = 0;
    int32_t width = 640;
    int32_t height = 480;
    int32_t motionBlur = 0;
};

// The callbacks registered with the comm driver. Connect and close are the start-up's own (they keep
// the connection flags); the receive callbacks belong to the packet framing and stay empty until it
// sets them (the driver then drops what arrives).
struct CommCallbacks {
    drivers::ConnectCallback connect = nullptr;
    drivers::StreamReceiveCallback streamReceive = nullptr;
    drivers::CloseCallback close = nullptr;
    drivers::DatagramReceiveCallback datagramReceive = nullptr;
};

struct ClientState {
    // Folder of every client file, with a trailing separator: the current folder at start.
    std::string programDirectory;
    std::string crashFileName;

    ServerAddress server;
    std::array<uint32_t, kChannelCount> receivedBytes{};
    std::array<uint32_t, kChannelCount> sentBytes{};
    std::array<std::string, kPlayerNameCount> playerNames{};

    // Connection flags: set and cleared by the comm callbacks, read at the end of the game.
    bool connected = false;
    int32_t connectError = 0;
    bool quit = false;      // the player left, or a tampered ban record was found
    bool unloaded = false;  // the teardown freed the engines; a second teardown does nothing

    // Milliseconds per count of the high-resolution counter; 0 when there is no counter.
    double millisecondsPerCount = 0.0;

    PlayerSettings player;
    EyeCandySettings eyeCandy;
    DisplaySettings display;
    DriverNames driverNames;
    std::string languageName = "english";  // [Drivers] Language
    int32_t debugUid = 0;  // [Version] debug.uid

    DriverSet drivers;
    CommCallbacks commCallbacks;
    platform::WindowHandle mainWindow = nullptr;
    InterfaceFonts fonts;
    MessageFiles messageFiles;
};

// The one instance.
extern ClientState g_client;

// Puts the state back as a fresh process has it, closing open message files. The start-up calls it
// first, so a second run in one process (the tests) starts clean.
void ResetClientState();

// The program directory text for a current folder: the folder with one trailing separator, added
// only when the folder does not already end in one (a root).
std::string ProgramDirectoryFor(const std::string& currentFolder);

// g_client.programDirectory + name, with the name found without regard to case.
std::string ProgramFilePath(const std::string& fileName);

}  // namespace client
