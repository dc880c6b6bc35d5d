/*
 * Reads and writes the chat settings and the tracker address through the platform profile
 * functions. LoadChatSettings always writes ComputerName back, making a fresh code of seven
 * letters from A to Y when the stored one does not fit. It also resets the proxy section when its
 * GateVer is below 2. The save functions each write single keys, and LoadTrackerSettings only
 * reads. StartLog and StopLog bracket a log with lines that carry the date and time.
 */
#include "chat/chat_settings.h"

#include <algorithm>

#include "chat/chat_text.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/user_store.h"

namespace chat {
namespace {

constexpr char kChatSection[] = "Chat Client";
constexpr char kFriendsSection[] = "Friends";
constexpr char kProxySection[] = "Socks4 Support";

// Exactly kComputerNameLength letters, each from 'A' up to 'Y'. For example "ABCDEFZ" is rejected
// because of the 'Z'.
bool IsComputerName(const std::string& code) {
    return code.size() == kComputerNameLength &&
           std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c < 'A' + kComputerNameLetters; });
}

// Slot 0 is stored under key "0Name", slot 1 under "1Name", and so on.
std::string FriendKey(size_t slot) { return std::to_string(slot) + "Name"; }

}  // namespace

std::string SettingsPath() { return platform::NativePathIn(platform::UserConfigDirectory(), kSettingsFileName); }
std::string LogPath() { return platform::NativePathIn(platform::UserConfigDirectory(), kLogFileName); }

// Missing keys read as empty strings. The random engine comes from the caller, and ComputerName is
// written back even when it was already valid.
ChatSettings LoadChatSettings(const std::string& path, std::mt19937& random) {
    ChatSettings settings;
    settings.defaultName = platform::ProfileGetString(kChatSection, "DefaultName", "", path);
    settings.defaultFont = platform::ProfileGetString(kChatSection, "DefaultFont", "", path);
    settings.computerName = platform::ProfileGetString(kChatSection, "ComputerName", "", path);
    if (!IsComputerName(settings.computerName)) {
        std::uniform_int_distribution<int> letter(0, kComputerNameLetters - 1);
        settings.computerName.clear();
        for (size_t i = 0; i < kComputerNameLength; ++i) settings.computerName += static_cast<char>('A' + letter(random));
    }
    platform::ProfileWriteString(kChatSection, "ComputerName", settings.computerName.c_str(), path);

    for (size_t slot = 0; slot < kFriendSlots; ++slot) {
        std::string name = platform::ProfileGetString(kFriendsSection, FriendKey(slot).c_str(), "", path);
        // NUL bytes in a stored name are turned into blanks, which the trim then removes.
        std::replace(name.begin(), name.end(), '\0', ' ');
        settings.friends[slot] = Trimmed(name);
    }

    // A file with no GateVer reads as version 1, so new files are migrated too. Migration
    // overwrites the proxy keys with disabled, port 1080 and address 0.0.0.0.
    if (platform::ProfileGetInt(kProxySection, "GateVer", 1, path) < kCurrentGateVersion) {
        platform::ProfileWriteString(kProxySection, "GateVer", "2", path);
        platform::ProfileWriteString(kProxySection, "Enabled", "False", path);
        platform::ProfileWriteString(kProxySection, "Port", "1080", path);
        platform::ProfileWriteString(kProxySection, "IPAddr", "0.0.0.0", path);
    }
    // The proxy is on only when the value starts with "True", matching case exactly.
    settings.proxy.enabled = platform::ProfileGetString(kProxySection, "Enabled", "False", path).starts_with("True");
    const int32_t port = platform::ProfileGetInt(kProxySection, "Port", 1080, path);
    // A port outside 1 to 65535, such as 70000, falls back to 1080.
    settings.proxy.port = static_cast<uint16_t>(port > 0 && port <= 65535 ? port : 1080);
    settings.proxy.address = platform::ProfileGetString(kProxySection, "IPAddr", "0.0.0.0", path);
    return settings;
}

void SaveDefaultName(const std::string& path, const std::string& name) {
    platform::ProfileWriteString(kChatSection, "DefaultName", name.c_str(), path);
}

void SaveDefaultFont(const std::string& path, const std::string& face) {
    platform::ProfileWriteString(kChatSection, "DefaultFont", face.c_str(), path);
}

// Every slot is written, empty ones included, so a deleted friend's key is emptied in the file.
void SaveFriends(const std::string& path, const ChatModel& model) {
    for (size_t slot = 0; slot < kFriendSlots; ++slot) {
        platform::ProfileWriteString(kFriendsSection, FriendKey(slot).c_str(), model.friends[slot].name.c_str(), path);
    }
}

// Reads the same section name from the per-machine file; the port is returned as read, with no
// range check.
TrackerSettings LoadTrackerSettings(const std::string& machineConfigPath) {
    TrackerSettings tracker;
    tracker.address = platform::ProfileGetString(kChatSection, "TrackerIP", kDefaultTrackerAddress, machineConfigPath);
    tracker.port = platform::ProfileGetInt(kChatSection, "TrackerPort", kDefaultTrackerPort, machineConfigPath);
    return tracker;
}

// Opening truncates any earlier log; false means the file could not be opened.
bool StartLog(ChatModel* model, const std::string& path) {
    if (!model->log.Open(path)) return false;
    model->log.WriteRaw("Began logging at " + LogDate() + ", " + LogTimestamp() + ".");
    return true;
}

// Does nothing when no log is open, so it is safe to call twice in a row.
void StopLog(ChatModel* model) {
    if (!model->log.IsOpen()) return;
    model->log.WriteRaw("Stopped logging at " + LogDate() + ", " + LogTimestamp() + ".");
    model->log.Close();
}

}  // namespace chat
