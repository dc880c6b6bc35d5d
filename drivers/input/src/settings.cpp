/*
 * Wraps the platform profile calls for the DisableGamepad value; each call rebuilds the path from
 * the folder current at that moment.
 */
#include "settings.h"

#include <string>

#include "platform/paths.h"
#include "platform/profile.h"

namespace input {
namespace {

std::string SettingsPath() { return platform::NativePathIn(platform::CurrentDirectory(), kSettingsFile); }

}  // namespace

int32_t ReadDisableGamepad() {
    const std::string file = SettingsPath();
    const int32_t value = platform::ProfileGetInt(kInputSection, kDisableGamepadKey, kDisableGamepadDefault, file);
    // A file already holding another value is left untouched; only a default reading rewrites it.
    if (value == kDisableGamepadDefault) platform::ProfileWriteInt(kInputSection, kDisableGamepadKey, value, file);
    return value;
}

int32_t PeekDisableGamepad() {
    return platform::ProfileGetInt(kInputSection, kDisableGamepadKey, kDisableGamepadDefault, SettingsPath());
}

bool WriteDisableGamepad(int32_t value) {
    return platform::ProfileWriteInt(kInputSection, kDisableGamepadKey, value, SettingsPath());
}

}  // namespace input
