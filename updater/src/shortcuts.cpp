// Menu entries for the shortcuts of the patch description.
#include "updater/shortcuts.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "formats/whole_file.h"
#include "platform/desktop_entry.h"
#include "platform/paths.h"
#include "platform/user_folders.h"
#include "platform/user_store.h"
#include "updater/install_paths.h"
#include "updater/updater_settings.h"

namespace updater {
namespace {

// Written in lower case because EndsWithNoCase lowers only the text side.
constexpr const char* kWindowsProgramSuffix = ".exe";

// Compares the lowered tail of text against suffix as given. For example, "Game.EXE" matches
// ".exe", but the suffix ".EXE" would never match.
bool EndsWithNoCase(const std::string& text, const char* suffix) {
    const std::string tail = suffix;
    if (text.size() < tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[text.size() - tail.size() + i])) != tail[i]) return false;
    }
    return true;
}

// The program a target names: descriptions written for the original system say "game.exe" where
// this installation has "game".
std::string ProgramPath(const std::string& installDir, const std::string& target) {
    // A target that leaves the installation falls back to the installation folder itself.
    std::string path = InstallationPath(installDir, target).value_or(installDir);
    // "bin/game.exe" becomes "bin/game" only when the .exe file is missing and the bare file
    // exists; otherwise the path stays as it was.
    if (!platform::FileExists(path) && EndsWithNoCase(path, kWindowsProgramSuffix)) {
        const std::string bare = path.substr(0, path.size() - std::string(kWindowsProgramSuffix).size());
        if (platform::FileExists(bare)) path = bare;
    }
    return path;
}

// Accepts only a single, non-empty path component with no separator or NUL, so the entry file
// stays directly in the chosen folder.
bool SafeName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool WriteWhole(const std::string& path, const std::string& text) { return formats::ReplaceFile(path, text); }

}  // namespace

// Empty when the user data folder is unknown, and callers treat that as not found.
std::string ApplicationsFolder() {
    const std::string data = platform::UserDataHome();
    return data.empty() ? std::string() : platform::JoinPath(data, "applications");
}

// Every value passes through DesktopEntryValue. Exec also passes through DesktopExecArgument
// first, so spaces or special characters in the program path survive.
std::string DesktopEntryText(const std::string& name, const std::string& program, const std::string& workingDirectory) {
    std::string text = "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Name=" + platform::DesktopEntryValue(name) + "\n";
    text += "Exec=" + platform::DesktopEntryValue(platform::DesktopExecArgument(program)) + "\n";
    text += "Path=" + platform::DesktopEntryValue(workingDirectory) + "\n";
    text += "Terminal=false\n";
    return text;
}

// A shortcut already recorded in the user store under its identity counts as made and is not
// written again, even if its file is gone. Every check runs before any folder is created, and
// *error is set only when returning false.
bool MakeShortcut(const std::string& installDir, const ShortcutEntry& entry, std::string* error) {
    const std::string iconsKey = StoreKey(kIconsSection);
    uint32_t made = 0;
    if (platform::UserStoreGetNumber(iconsKey, entry.identity, &made) && made != 0) return true;

    const std::string applications = ApplicationsFolder();
    if (applications.empty()) {
        *error = "the applications menu folder could not be found";
        return false;
    }
    // The folder string may be empty (the menu's top level) or nested; it must stay inside the menu.
    std::string folder = applications;
    if (!entry.folder.empty()) {
        // InstallationPath is reused here to keep the menu folder under the applications folder.
        const std::optional<std::string> inside = InstallationPath(applications, entry.folder);
        if (!inside) {
            *error = "the menu folder '" + entry.folder + "' is not a folder name";
            return false;
        }
        folder = *inside;
    }
    if (!SafeName(entry.name)) {
        *error = "'" + entry.name + "' is not a file name";
        return false;
    }
    if (!platform::MakeDirectories(folder)) {
        *error = "cannot create " + folder;
        return false;
    }
    const std::string workingDirectory =
        entry.workingDirectory.empty() ? installDir : InstallationPath(installDir, entry.workingDirectory).value_or(installDir);
    const std::string path = platform::JoinPath(folder, entry.name + kDesktopEntrySuffix);
    if (!WriteWhole(path, DesktopEntryText(entry.name, ProgramPath(installDir, entry.target), workingDirectory))) {
        *error = "cannot write " + path;
        return false;
    }
    // Menus watch this folder and pick the new entry up themselves.
    platform::UserStoreSetNumber(iconsKey, entry.identity, 1);
    return true;
}

}  // namespace updater
