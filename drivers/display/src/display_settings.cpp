// _RunSetupProgram@0: the settings dialog of the display driver. It needs no started engine; what
// it changes takes effect at the driver's next start. The "Lighting" options are stored by their own
// OK, whatever the main dialog ends with, because the player confirmed them there.
#include "display_settings.h"


#include "engine.h"
#include "entries.h"
#include "platform/profile.h"

namespace display {
namespace {

// Both dialogs read and write all their keys in this one section.
constexpr char kSection[] = "Display";
constexpr char kFont[] = "Arial";
constexpr int kFontPoints = 8;

constexpr char kSettingsTitle[] = "Display Settings";
// Sizes are in dialog units.
constexpr int kSettingsWidth = 186;
constexpr int kSettingsHeight = 183;
constexpr char kLightingTitle[] = "Dynamic Lighting Options";
constexpr int kLightingWidth = 177;
constexpr int kLightingHeight = 73;

// Top to bottom as the dialog shows them.
constexpr SettingBox kSettingBoxes[] = {
    {1000, "Direct3D Lighting - Uses your 3D accelerator to bring you beautiful light effects.", "3DFeatures", 1, false},
    {1001, "Real-Time Shadows - Generates shadow effects that change based on the time of day.", "RTShadows", 1, false},
    {1002, "Motion Blur - Smooths animation of projectile weaponry (but can be slow in heavy firefights).", "MotionBlur",
     0, false},
    {1003, "Alpha Effects - Vastly improves visual quality with colorizations, additive and transluceny effects.",
     "AlphaEffects", 1, false},
    // The key says whether surfaces live in system memory, that is without the card's acceleration.
    {1004, "Hardware Acceleration - Takes advantage of your video card's power to offer faster gameplay.",
     "SystemMemory", 0, true},
    {1008, "True Colour Full Screen - Improves lighting and blending effect quality in full screen mode.", "Force32Bit",
     0, false},
    {1007, "Power Saving - Significantly reduces the framerate to provide the CPU idle-time.", "PowerSaving", 0, false},
    {1005, "Windowed Mode - Play Quorin in a window. Allows you to do other things while playing.", "Windowed", 0,
     false},
};

// These ids repeat the main dialog's 1000 and 1001. StoreBoxes looks them up only in the dialog it
// is given, and each dialog is run separately.
constexpr SettingBox kLightingBoxes[] = {
    {1000, "High Quality Raytracing - Improves raytracing accuracy which removes odd lighting artifacts.", "HQLighting",
     0, false},
    {1001,
     "Luminosity Post-Filter - Improves visual quality by smoothly interpolating tile luminosity linearly among eight "
     "neighbor nodes.",
     "HQFilter", 1, false},
};

// Layout in dialog units: boxes of two text lines stacked from the top, buttons along the bottom.
constexpr int kMargin = 7;
// One unit stays free between boxes. Example: the eight main boxes end at 7 + 7 x 19 + 18 = 158,
// and the buttons start at 183 - 7 - 14 = 162.
constexpr int kBoxHeight = 18;
constexpr int kBoxStep = 19;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;

// Inverted boxes show the opposite of the key. Example: SystemMemory 0 (its default) shows
// Hardware Acceleration checked.
template <size_t N>
void AddBoxes(platform::DialogDescription& dialog, const SettingBox (&boxes)[N]) {
    int y = kMargin;
    for (const SettingBox& box : boxes) {
        platform::DialogControl control;
        control.kind = platform::DialogControl::Kind::CheckBox;
        control.id = box.id;
        control.caption = box.caption;
        control.x = kMargin;
        control.y = y;
        // Each box spans the dialog between the margins: 186 - 14 = 172 units in the main dialog.
        control.width = dialog.width - 2 * kMargin;
        control.height = kBoxHeight;
        const bool set = ReadSetting(kSection, box.key, box.defaultValue) != 0;
        control.checked = box.inverted ? !set : set;
        dialog.controls.push_back(control);
        y += kBoxStep;
    }
}

// Every button sits on one row at the bottom margin, and the caller chooses only its x.
void AddButton(platform::DialogDescription& dialog, int id, const char* caption, int x, bool isDefault) {
    platform::DialogControl button;
    button.kind = platform::DialogControl::Kind::Button;
    button.id = id;
    button.caption = caption;
    button.x = x;
    button.y = dialog.height - kMargin - kButtonHeight;
    button.width = kButtonWidth;
    button.height = kButtonHeight;
    button.isDefault = isDefault;
    dialog.controls.push_back(button);
}

template <size_t N>
void StoreBoxes(const platform::DialogDescription& dialog, const SettingBox (&boxes)[N]) {
    // The path is looked up once for all the boxes.
    const std::string file = SettingsFilePath();
    for (const SettingBox& box : boxes) {
        const platform::DialogControl* control = dialog.Find(box.id);
        // A box missing from the dialog leaves its key as it was.
        if (control == nullptr) continue;
        // This undoes the inversion AddBoxes applied, so opening and then storing unchanged boxes
        // writes the same values back.
        const bool set = box.inverted ? !control->checked : control->checked;
        platform::ProfileWriteInt(kSection, box.key, set ? 1 : 0, file);
    }
}

platform::DialogDescription EmptyDialog(const char* title, int width, int height) {
    platform::DialogDescription dialog;
    dialog.title = title;
    dialog.width = width;
    dialog.height = height;
    dialog.font = kFont;
    dialog.fontPoints = kFontPoints;
    return dialog;
}

// On Cancel no box is stored; only defaults written while reading the keys remain.
void RunLightingOptions() {
    platform::DialogDescription dialog = LightingOptionsDialog();
    if (platform::RunDialog(dialog) == platform::kResultOk) StoreLightingOptions(dialog);
}

}  // namespace

platform::DialogDescription DisplaySettingsDialog() {
    platform::DialogDescription dialog = EmptyDialog(kSettingsTitle, kSettingsWidth, kSettingsHeight);
    AddBoxes(dialog, kSettingBoxes);
    // The step is (186 - 14 - 50) / 2 = 61, which places the buttons at x 7, 68 and 129. Cancel
    // then ends at 179, the width less the margin.
    const int step = (kSettingsWidth - 2 * kMargin - kButtonWidth) / 2;
    AddButton(dialog, platform::kResultOk, "OK", kMargin, true);
    AddButton(dialog, kLightingButtonId, "Lighting", kMargin + step, false);
    AddButton(dialog, platform::kResultCancel, "Cancel", kMargin + 2 * step, false);
    return dialog;
}

platform::DialogDescription LightingOptionsDialog() {
    platform::DialogDescription dialog = EmptyDialog(kLightingTitle, kLightingWidth, kLightingHeight);
    AddBoxes(dialog, kLightingBoxes);
    // OK goes at 177 - 114 + 7 = 70 and Cancel at 177 - 7 - 50 = 120, so both sit at the right
    // with Cancel ending at the margin.
    AddButton(dialog, platform::kResultOk, "OK", kLightingWidth - 2 * (kMargin + kButtonWidth) + kMargin, true);
    AddButton(dialog, platform::kResultCancel, "Cancel", kLightingWidth - kMargin - kButtonWidth, false);
    return dialog;
}

void StoreDisplaySettings(const platform::DialogDescription& dialog) { StoreBoxes(dialog, kSettingBoxes); }

void StoreLightingOptions(const platform::DialogDescription& dialog) { StoreBoxes(dialog, kLightingBoxes); }

int32_t RunSetupProgram() {
    platform::DialogDescription dialog = DisplaySettingsDialog();
    // The lighting options are a dialog of their own, modal over this one, which stays open.
    dialog.onCommand = [](platform::DialogDescription&, int buttonId) {
        // Every command other than the Lighting button returns true. The Lighting button runs the
        // nested dialog and returns false.
        if (buttonId != kLightingButtonId) return true;
        RunLightingOptions();
        return false;
    };
    // Any result other than OK returns 0 without writing the main boxes. Lighting options
    // confirmed with their own OK stay written.
    if (platform::RunDialog(dialog) != platform::kResultOk) return 0;
    StoreDisplaySettings(dialog);
    // A return of 1 means the main dialog ended with OK and its boxes are stored.
    return 1;
}

}  // namespace display
