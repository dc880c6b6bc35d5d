// PC1, the display driver's own picture format: a 32-byte header and every row from the top as
// runs of transparent and literal 5-6-5 pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "art/art_layout.h"
#include "art/pixels.h"

namespace art {

std::vector<uint8_t> EncodePc1(const PixelImage& image, uint32_t creator = kPc1CreatorContentTool);
// Bounds-checked: false with a message for a wrong tag, a newer version, a size that does not
// match the runs, or runs that end early or run past a row.
bool DecodePc1(const std::vector<uint8_t>& file, PixelImage* image, std::string* error);

bool WritePc1File(const std::string& path, const PixelImage& image, std::string* error);
bool ReadPc1File(const std::string& path, PixelImage* image, std::string* error);

}  // namespace art
