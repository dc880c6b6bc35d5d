// Decoding PC1 pictures into the back buffer and making PC1 files from bitmaps (the layout and the
// header parse are in formats/pc1.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/pc1.h"
#include "pixel_view.h"

namespace display {

using formats::Pc1Picture;
using formats::ParsePc1;

// Decodes the runs into the view (origin at the picture's top-left): transparent pixels become 0,
// stored 5-6-5 pixels are converted to the view's format. Nothing is read past the run data and
// nothing is written outside the view.
void DecodePc1(const Pc1Picture& picture, const PixelView& view);

// Builds a PC1 file from 24-bit pixels (blue, green, red), rows from the top, `rowStride` bytes
// apart: black pixels become transparent runs, the rest 5-6-5 literals.
std::vector<uint8_t> EncodePc1(int32_t width, int32_t height, const uint8_t* bgrRows, size_t rowStride,
                               uint32_t creator);

}  // namespace display
