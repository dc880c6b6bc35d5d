// Per-user settings of the suite (what the original platform kept in its registry) and the
// per-machine copy of "quorin.ini" that the client writes for the chat program. Both live in the
// user's configuration folder: $QUORIN_CONFIG_HOME when set (tests), else $XDG_CONFIG_HOME/quorin,
// else ~/.config/quorin.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The folder, created when missing. No trailing '/'.
std::string UserConfigDirectory();

// UserConfigDirectory() + "/quorin.ini": the copy that carries the game server's address to the
// chat program.
std::string MachineConfigPath();

// Values are grouped under a key path such as "Software\\Quorin\\Patcher" (any letter case, '\\' or
// '/'), each with a name; numbers are stored as unsigned 32-bit values. Stored in
// UserConfigDirectory() + "/user-store.ini", written atomically. Strings come back exactly as stored
// (blanks and quotes included); an empty name is the key path's unnamed default value. Getters
// return false when the value is absent (and a number getter when the value is no 32-bit number);
// setters return false when the value cannot be stored (a line break, '=' in the name, an empty
// key path) or the file cannot be written.
bool UserStoreGetString(const std::string& keyPath, const std::string& name, std::string* value);
bool UserStoreGetNumber(const std::string& keyPath, const std::string& name, uint32_t* value);
bool UserStoreSetString(const std::string& keyPath, const std::string& name, const std::string& value);
bool UserStoreSetNumber(const std::string& keyPath, const std::string& name, uint32_t value);
bool UserStoreDelete(const std::string& keyPath, const std::string& name);

}  // namespace platform
