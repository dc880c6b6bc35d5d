#include "png_io.h"

#include <filesystem>

#include "formats/png.h"

namespace testing_support {

// Goldens and frames are opaque, so the alpha the shared PNG code carries is dropped on the way in
// and written as fully opaque on the way out.

bool ReadRgbPng(const std::string& path, RgbImage* image, std::string* error) {
    formats::RgbaImage rgba;
    if (!formats::ReadPng(path, &rgba, error)) return false;
    image->width = static_cast<int>(rgba.width);
    image->height = static_cast<int>(rgba.height);
    image->rgb.resize(size_t(rgba.width) * rgba.height * 3);
    for (size_t i = 0, n = size_t(rgba.width) * rgba.height; i < n; ++i)
        for (size_t c = 0; c < 3; ++c) image->rgb[i * 3 + c] = rgba.rgba[i * 4 + c];
    return true;
}

bool WriteRgbPng(const std::string& path, const RgbImage& image, std::string* error) {
    std::error_code ignored;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
    formats::RgbaImage rgba;
    rgba.width = static_cast<uint32_t>(image.width);
    rgba.height = static_cast<uint32_t>(image.height);
    rgba.rgba.resize(size_t(rgba.width) * rgba.height * 4);
    for (size_t i = 0, n = size_t(rgba.width) * rgba.height; i < n; ++i) {
        for (size_t c = 0; c < 3; ++c) rgba.rgba[i * 4 + c] = image.rgb[i * 3 + c];
        rgba.rgba[i * 4 + 3] = 255;
    }
    return formats::WritePng(path, rgba, error);
}

}  // namespace testing_support
