// Q_censor: identification and the "Parental Control Settings" dialog, which shows the six [Parents]
// switches of quorin.ini in the current folder and writes them when the parent presses OK.
#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "drivers/driver_common.h"
#include "drivers/parental_driver.h"
#include "platform/dialog.h"
#include "platform/exports.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace censor {
namespace {

constexpr char kConfigurationFileName[] = "quorin.ini";
constexpr char kTitle[] = "Parental Control Settings";
constexpr char kFont[] = "Arial";
constexpr int kFontPoints = 8;
constexpr int kDialogWidth = 167;
constexpr int kDialogHeight = 93;
constexpr int kBoxX = 5;
constexpr int kFirstBoxY = 5;
constexpr int kBoxStep = 10;
constexpr int kBoxWidth = kDialogWidth - 2 * kBoxX;
constexpr int kBoxHeight = 10;
constexpr int kButtonsY = 75;
constexpr int kOkX = 5;
constexpr int kCancelX = 110;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;

struct Switch {
    int id;
    const char* key;
    const char* caption;
};

// Top to bottom as the dialog shows them.
constexpr Switch kSwitches[] = {
    {1002, drivers::kSwearFilterKey, "Enable Swear/Curse Chat Filtering"},
    {1001, drivers::kNoGoreKey, "Disable Desensitizing Gore"},
    {1003, drivers::kNoMagicKey, "Disable Corruptive Witchcraft"},
    {1004, drivers::kNoAttackKey, "Disable Heinous Murder Simulation"},
    {1005, drivers::kNoMonstersKey, "Disable Daemonic Influences"},
    {1006, drivers::kNoPlayersKey, "Banish Evil from your Sight"},
};

platform::DialogControl Button(int id, const char* caption, int x, bool isDefault) {
    platform::DialogControl button;
    button.kind = platform::DialogControl::Kind::Button;
    button.id = id;
    button.caption = caption;
    button.x = x;
    button.y = kButtonsY;
    button.width = kButtonWidth;
    button.height = kButtonHeight;
    button.isDefault = isDefault;
    return button;
}

// A file the player marked read-only keeps its settings: the mark is honoured even for a user the
// system would let write anyway.
bool MarkedReadOnly(const std::string& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) return false;
    return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

int32_t GetDriverType() { return drivers::kKindParentalControls; }
const char* GetDriverName() { return drivers::kParentalDriverName; }

int32_t RunSetupProgram() {
    // The folder is fixed when the dialog opens: the file read is the file written.
    const std::string file = platform::NativePathIn(platform::CurrentDirectory(), kConfigurationFileName);

    platform::DialogDescription dialog;
    dialog.title = kTitle;
    dialog.font = kFont;
    dialog.fontPoints = kFontPoints;
    dialog.width = kDialogWidth;
    dialog.height = kDialogHeight;
    int y = kFirstBoxY;
    for (const Switch& item : kSwitches) {
        platform::DialogControl box;
        box.kind = platform::DialogControl::Kind::CheckBox;
        box.id = item.id;
        box.caption = item.caption;
        box.x = kBoxX;
        box.y = y;
        box.width = kBoxWidth;
        box.height = kBoxHeight;
        // Read without writing defaults back, so Cancel leaves the file exactly as it was. Any
        // non-zero value ticks the box.
        box.checked = platform::ProfileGetInt(drivers::kParentsSection, item.key, 0, file) != 0;
        dialog.controls.push_back(box);
        y += kBoxStep;
    }
    dialog.controls.push_back(Button(platform::kResultOk, "OK", kOkX, true));
    dialog.controls.push_back(Button(platform::kResultCancel, "Cancel", kCancelX, false));

    if (platform::RunDialog(dialog) != platform::kResultOk) return 0;

    bool saved = !MarkedReadOnly(file);
    for (const Switch& item : kSwitches) {
        if (!saved) break;
        const platform::DialogControl* box = dialog.Find(item.id);
        saved = platform::ProfileWriteInt(drivers::kParentsSection, item.key, box != nullptr && box->checked ? 1 : 0,
                                          file);
    }
    if (!saved) {
        platform::ShowMessageBox(kTitle, "The settings could not be saved: " + file + " cannot be written.",
                                 platform::BoxButtons::Ok, platform::BoxIcon::Error);
        return 0;
    }
    return 1;
}

constexpr drivers::InfxGetDriverTypeFn kTypeEntry = &GetDriverType;
constexpr drivers::InfxGetDriverNameFn kNameEntry = &GetDriverName;
constexpr drivers::RunSetupProgramFn kSetupEntry = &RunSetupProgram;

}  // namespace
}  // namespace censor

QUORIN_EXPORT_TABLE({drivers::kInfxGetDriverType.name, reinterpret_cast<void*>(censor::kTypeEntry)},
                    {drivers::kInfxGetDriverName.name, reinterpret_cast<void*>(censor::kNameEntry)},
                    {drivers::kRunSetupProgram.name, reinterpret_cast<void*>(censor::kSetupEntry)})
