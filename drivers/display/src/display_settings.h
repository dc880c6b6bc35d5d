// "Display Settings", the driver's settings dialog, and its "Dynamic Lighting Options": check boxes
// over [Display] keys of quorin.ini. Built and stored by separate procedures so that tests can set
// the boxes as a player would.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace display {

inline constexpr int kLightingButtonId = 1006;

// One check box and the key it edits. `inverted`: the box shows the opposite of the key.
struct SettingBox {
    int id;
    const char* caption;
    const char* key;
    int32_t defaultValue;
    bool inverted;
};

// The dialogs with each box set from its key (read with its default, so missing keys get written).
platform::DialogDescription DisplaySettingsDialog();
platform::DialogDescription LightingOptionsDialog();

// Write every key of the dialog as 1 or 0 from its box.
void StoreDisplaySettings(const platform::DialogDescription& dialog);
void StoreLightingOptions(const platform::DialogDescription& dialog);

}  // namespace display
