// The chat program's settings: DURUDIZIZ.INI (its own) and the game-server address the client
// leaves in the per-machine quorin.ini. Both live in the per-machine folder.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "chat/chat_client.h"
#include "chat/chat_model.h"

namespace chat {

constexpr char kSettingsFileName[] = "DURUDIZIZ.INI";
constexpr char kLogFileName[] = "QUORCHAT.LOG";
constexpr size_t kComputerNameLength = 7;
constexpr int kComputerNameLetters = 25;  // "A" to "Y"
constexpr char kDefaultTrackerAddress[] = "127.0.0.1";
constexpr int32_t kDefaultTrackerPort = 13804;
constexpr int kCurrentGateVersion = 2;

struct ChatSettings {
    std::string defaultName;
    std::string computerName;
    std::string defaultFont;
    std::array<std::string, kFriendSlots> friends{};
    ProxySettings proxy;
};

struct TrackerSettings {
    std::string address = kDefaultTrackerAddress;
    int32_t port = kDefaultTrackerPort;
};

std::string SettingsPath();  // DURUDIZIZ.INI in the per-machine folder
std::string LogPath();       // QUORCHAT.LOG beside it

// Reads the settings; creates the ComputerName code when it is missing or malformed and writes it
// back, and brings proxy settings older than version 2 up to date.
ChatSettings LoadChatSettings(const std::string& path, std::mt19937& random);
void SaveDefaultName(const std::string& path, const std::string& name);
void SaveDefaultFont(const std::string& path, const std::string& face);
void SaveFriends(const std::string& path, const ChatModel& model);

TrackerSettings LoadTrackerSettings(const std::string& machineConfigPath);

// Logging on and off, with the lines that open and close a log.
bool StartLog(ChatModel* model, const std::string& path);
void StopLog(ChatModel* model);

}  // namespace chat
