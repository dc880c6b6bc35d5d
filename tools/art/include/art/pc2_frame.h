// Single PC2 frames (the run streams of sprite records) as byte strings: little-endian 16-bit
// words, bounds first, end word last.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "art/pixels.h"

namespace art {

// False when the image is wider than a PC2 run can describe.
bool EncodePc2Frame(const PixelImage& image, std::vector<uint8_t>* stream, std::string* error);
// The stream's bounding box (left, top, right, bottom), bounds-checked.
struct Pc2Bounds {
    uint16_t left = 0, top = 0, right = 0, bottom = 0;
};
bool ReadPc2Bounds(const uint8_t* stream, size_t size, Pc2Bounds* bounds, std::string* error);
// Decodes into a width x height canvas; false when the stream is cut off before its end word.
bool DecodePc2Frame(const uint8_t* stream, size_t size, uint32_t width, uint32_t height, PixelImage* image,
                    std::string* error);

}  // namespace art
