/*
 * Builds and runs the audio settings dialog: one check box per kBoxes entry, each started from its
 * stored setting, then OK and Cancel buttons. After OK, each box's state is written back under its
 * key as 1 or 0.
 */
#include "settings_dialog.h"

#include "driver_support.h"
#include "platform/dialog.h"

namespace audio {
namespace {

// One check box: its control id, the setting key it reads and writes, the default passed to
// PeekSetting with that key, and its caption.
struct SettingBox {
    int id;
    const char* key;
    int32_t defaultValue;
    const char* caption;
};

// Ids, keys and captions as players and setup tools know them.
constexpr SettingBox kBoxes[] = {
    {1000, "HQAudio", 0,
     "High Quality Audio Virtualization - Produces a higher quality 3-D effect, at the expense of CPU cycles. "
     "Feature is ignored on Windows 95."},
    {1001, "MusicReverb", 0, "Music Reverb - Causes the music to use the reverb effect. Purely a matter of preference."},
    {1002, "MusicEnable", 1,
     "DirectMusic - Enables music in-game. Disable if you prefer listening to MP3s or somesuch instead."},
    {1003, "SwordClinks", 0, "Sword Clinks - Play a sound effect when any player swings a sword."},
    {1004, "SoundEnable", 1,
     "DirectSound - Enables sound in-game. Disable if you find the sound effects obnoxious."},
};

constexpr char kTitle[] = "Audio Settings";
constexpr int kBoxWidth = 300;
constexpr int kBoxHeight = 20;
constexpr int kMargin = 7;

}  // namespace

int32_t RunAudioSettingsDialog() {
    platform::DialogDescription dialog;
    dialog.title = kTitle;
    // Rows are 22 apart (height 20 plus 2): boxes at y 7, 29, 51, 73 and 95, leaving y at 117
    // after the loop.
    int y = kMargin;
    for (const SettingBox& box : kBoxes) {
        platform::DialogControl control;
        control.kind = platform::DialogControl::Kind::CheckBox;
        control.id = box.id;
        control.caption = box.caption;
        control.x = kMargin;
        control.y = y;
        control.width = kBoxWidth;
        control.height = kBoxHeight;
        control.checked = PeekSetting(box.key, box.defaultValue) != 0;
        dialog.controls.push_back(control);
        y += kBoxHeight + 2;
    }
    platform::DialogControl ok;
    ok.kind = platform::DialogControl::Kind::Button;
    ok.id = platform::kResultOk;
    ok.caption = "OK";
    // OK sits at x 197 and Cancel at x 257, each 50 wide, so Cancel's right edge meets the boxes'
    // right edge at 307; both are at y 121.
    ok.x = kMargin + kBoxWidth - 110;
    ok.y = y + 4;
    ok.width = 50;
    ok.height = 14;
    ok.isDefault = true;
    // Cancel copies OK's kind, size and row, then takes its own id, caption and position and drops
    // the default flag.
    platform::DialogControl cancel = ok;
    cancel.id = platform::kResultCancel;
    cancel.caption = "Cancel";
    cancel.x = kMargin + kBoxWidth - 50;
    cancel.isDefault = false;
    dialog.controls.push_back(ok);
    dialog.controls.push_back(cancel);

    // Any result other than OK, Cancel included, leaves every setting as it was.
    if (platform::RunDialog(dialog) != platform::kResultOk) return 0;
    for (const SettingBox& box : kBoxes) {
        const platform::DialogControl* control = dialog.Find(box.id);
        // A box the dialog cannot find is stored as 0.
        WriteSetting(box.key, control != nullptr && control->checked ? 1 : 0);
    }
    return 1;
}

}  // namespace audio
