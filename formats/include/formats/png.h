// PNG files through libpng: any colour type and depth comes in as 8-bit RGBA; pictures go out as
// 8-bit RGBA.
#pragma once

#include <string>

#include "formats/rgba_image.h"

namespace formats {

// False with a message when the file cannot be opened or is not a complete, valid PNG.
bool ReadPng(const std::string& path, RgbaImage* image, std::string* error);
// Writes a new file beside the target and replaces the target only once it is complete.
bool WritePng(const std::string& path, const RgbaImage& image, std::string* error);

}  // namespace formats
