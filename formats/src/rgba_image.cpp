#include "formats/rgba_image.h"

#include <limits>

namespace formats {

bool SizeIsUsable(uint64_t width, uint64_t height, std::string* error) {
    // 4 bytes per pixel must stay addressable and every size field is 32-bit.
    constexpr uint64_t kMaxPixels = std::numeric_limits<uint32_t>::max() / 4;
    if (width == 0 || height == 0) {
        *error = "the picture is empty (" + std::to_string(width) + " x " + std::to_string(height) + ")";
        return false;
    }
    if (width > kMaxPixels || height > kMaxPixels || width * height > kMaxPixels) {
        *error = "the picture is too large (" + std::to_string(width) + " x " + std::to_string(height) + ")";
        return false;
    }
    return true;
}

}  // namespace formats
