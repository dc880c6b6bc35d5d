// The driver's one setting, [Input] DisableGamepad in quorin.ini of the current folder.
#pragma once

#include <cstdint>

namespace input {

inline constexpr char kSettingsFile[] = "quorin.ini";
inline constexpr char kInputSection[] = "Input";
inline constexpr char kDisableGamepadKey[] = "DisableGamepad";
inline constexpr int32_t kDisableGamepadDefault = 0;

// Reads DisableGamepad; when it reads as the default (also when missing) the default is written
// back, so the file lists the setting after the first run.
int32_t ReadDisableGamepad();
// Reads it and leaves the file alone (for a dialog that may yet be cancelled).
int32_t PeekDisableGamepad();
bool WriteDisableGamepad(int32_t value);

// The "DirectInput Settings" dialog: 1 after OK (the setting written), 0 after Cancel.
int32_t RunInputSettingsDialog();

}  // namespace input
