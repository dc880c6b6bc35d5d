// Control captions carry '&' accelerator marks ("&OK", "Save && Exit"). Header-only: the Qt back end
// uses it too and links no symbol of the layer.
#pragma once

#include <string>
#include <string_view>

namespace platform {

constexpr char kAcceleratorMark = '&';

// The caption as read: single marks removed, "&&" standing for a literal '&'.
inline std::string StripAccelerators(std::string_view caption) {
    std::string plain;
    plain.reserve(caption.size());
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != kAcceleratorMark) {
            plain += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == kAcceleratorMark) {
            plain += kAcceleratorMark;
            ++i;
        }
    }
    return plain;
}

}  // namespace platform
