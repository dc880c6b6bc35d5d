/*
 * Describes the gamepad dialog as one check box and two buttons, runs it, and on OK stores the box
 * into DisableGamepad. The box is filled through PeekDisableGamepad, so Cancel leaves the file
 * unchanged.
 */
#include "platform/dialog.h"
#include "settings.h"

namespace input {
namespace {

// Title, ids and caption as players and setup tools know them.
constexpr char kTitle[] = "DirectInput Settings";
constexpr char kFont[] = "Arial";
constexpr int kFontPoints = 8;
constexpr int kGamepadBoxId = 1000;
constexpr char kGamepadCaption[] =
    "Gamepad Support - Uncheck this if, for instance, you are unable to move in-game or all your messages appear "
    "typed backwards.";
constexpr int kMargin = 7;
constexpr int kBoxWidth = 260;
constexpr int kBoxHeight = 20;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;

// The pad is on unless the setting says 1; any other value leaves it on, as the driver reads it.
constexpr int32_t kGamepadDisabled = 1;

}  // namespace

int32_t RunInputSettingsDialog() {
    platform::DialogDescription dialog;
    dialog.title = kTitle;
    dialog.font = kFont;
    dialog.fontPoints = kFontPoints;

    platform::DialogControl box;
    box.kind = platform::DialogControl::Kind::CheckBox;
    box.id = kGamepadBoxId;
    box.caption = kGamepadCaption;
    box.x = kMargin;
    box.y = kMargin;
    box.width = kBoxWidth;
    box.height = kBoxHeight;
    // A ticked box means the pad is on, so only a stored 1 shows it unticked.
    box.checked = PeekDisableGamepad() != kGamepadDisabled;
    dialog.controls.push_back(box);

    platform::DialogControl ok;
    ok.kind = platform::DialogControl::Kind::Button;
    ok.id = platform::kResultOk;
    ok.caption = "OK";
    // Both buttons end at the box's right edge: OK spans 161 to 211 and Cancel 217 to 267, leaving
    // a 6-unit gap.
    ok.x = kMargin + kBoxWidth - 2 * kButtonWidth - 6;
    ok.y = kMargin + kBoxHeight + 6;
    ok.width = kButtonWidth;
    ok.height = kButtonHeight;
    ok.isDefault = true;
    // Cancel starts as a copy of OK, so it shares the row and size.
    platform::DialogControl cancel = ok;
    cancel.id = platform::kResultCancel;
    cancel.caption = "Cancel";
    cancel.x = kMargin + kBoxWidth - kButtonWidth;
    cancel.isDefault = false;
    dialog.controls.push_back(ok);
    dialog.controls.push_back(cancel);

    if (platform::RunDialog(dialog) != platform::kResultOk) return 0;
    const platform::DialogControl* checked = dialog.Find(kGamepadBoxId);
    // A ticked box writes 0; an unticked box, or one not found in the returned description, writes
    // 1.
    WriteDisableGamepad(checked != nullptr && checked->checked ? 0 : kGamepadDisabled);
    return 1;
}

}  // namespace input
