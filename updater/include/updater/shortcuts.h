// Shortcuts the patch description asks for, as freedesktop menu entries in the user's applications
// folder. Each is made once per identity: a player who deletes one does not get it back.
#pragma once

#include <string>

#include "updater/patch_description.h"

namespace updater {

inline constexpr const char* kDesktopEntrySuffix = ".desktop";

// $XDG_DATA_HOME/applications, else ~/.local/share/applications; empty when neither can be found.
std::string ApplicationsFolder();

// Creates the entry unless its identity is recorded; records it afterwards. False with a reason in
// *error when the entry could not be made (the run then ends with errors).
bool MakeShortcut(const std::string& installDir, const ShortcutEntry& entry, std::string* error);

// The desktop entry's text (exposed for tests).
std::string DesktopEntryText(const std::string& name, const std::string& program, const std::string& workingDirectory);

}  // namespace updater
