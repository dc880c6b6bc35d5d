// "TCP/IP Settings": the one setting of this driver, whether the client connects on the alternate
// port (for players whose network blocks the usual one).
#include "driver_state.h"
#include "platform/dialog.h"
#include "platform/profile.h"

namespace comm {
namespace {

constexpr char kTitle[] = "TCP/IP Settings";
constexpr char kFont[] = "Arial";
constexpr char kSocketsSection[] = "Sockets";
constexpr char kUseAltPortKey[] = "UseAltPort";
// The check box's control id; the same id finds the box again in the description after the dialog
// has run.
constexpr int kAltPortBoxId = 1001;
constexpr char kAltPortCaption[] =
    "Connect on Alternate Port - With this option enabled, the game will try to connect on port 6668 instead "
    "of port 13805. Use this if you are having trouble connecting.";

// The box sits one margin in from the top-left; the buttons share one size and line up under its
// right edge.
constexpr int kMargin = 7;
constexpr int kBoxWidth = 220;
constexpr int kBoxHeight = 32;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;

// Builds a push button of the shared button size at the given place; only OK passes isDefault
// true.
platform::DialogControl Button(int id, const char* caption, int x, int y, bool isDefault) {
    platform::DialogControl button;
    button.kind = platform::DialogControl::Kind::Button;
    button.id = id;
    button.caption = caption;
    button.x = x;
    button.y = y;
    button.width = kButtonWidth;
    button.height = kButtonHeight;
    button.isDefault = isDefault;
    return button;
}

}  // namespace

int32_t RunSettingsDialog() {
    const std::string file = ConfigurationFile();
    platform::DialogDescription dialog;
    dialog.title = kTitle;
    dialog.font = kFont;

    platform::DialogControl box;
    box.kind = platform::DialogControl::Kind::CheckBox;
    box.id = kAltPortBoxId;
    box.caption = kAltPortCaption;
    box.x = kMargin;
    box.y = kMargin;
    box.width = kBoxWidth;
    box.height = kBoxHeight;
    // Read without writing the default back: a cancelled dialog leaves the file as it was.
    box.checked = platform::ProfileGetInt(kSocketsSection, kUseAltPortKey, 0, file) != 0;
    dialog.controls.push_back(box);

    // A gap of 6 under the box: 7 + 32 + 6 = 45.
    const int buttonsY = kMargin + kBoxHeight + 6;
    // The buttons' ids are the result codes RunDialog is compared with. OK's x is 7 + 220 - 100 -
    // 4 = 123, ending at 173; Cancel's is 177, so a gap of 4 parts them and Cancel ends at 227,
    // the box's right edge.
    dialog.controls.push_back(Button(platform::kResultOk, "OK", kMargin + kBoxWidth - 2 * kButtonWidth - 4,
                                     buttonsY, true));
    dialog.controls.push_back(Button(platform::kResultCancel, "Cancel", kMargin + kBoxWidth - kButtonWidth,
                                     buttonsY, false));

    // Any result but OK returns 0 without touching the file.
    if (platform::RunDialog(dialog) != platform::kResultOk) return 0;
    // The check state is read back from the description; a box that cannot be found counts as
    // unchecked and writes 0.
    const platform::DialogControl* shown = dialog.Find(kAltPortBoxId);
    platform::ProfileWriteInt(kSocketsSection, kUseAltPortKey, shown != nullptr && shown->checked ? 1 : 0, file);
    return 1;
}

}  // namespace comm
