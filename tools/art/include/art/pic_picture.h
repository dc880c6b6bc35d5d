// PIC pictures: 24-bit blue-green-red pixels kept in the compressed file store (Q_cfs). PIC has no
// transparency of its own; the driver turns black (all three bytes 0) into transparent pixels when
// it converts a PIC to PC1, so that is what black means here as well.
#pragma once

#include <string>

#include "art/pixels.h"

namespace art {

// Transparent pixels are written black; opaque pixels that the driver's conversion would turn into
// the transparent value 0 are lifted to the darkest visible colour.
bool WritePicFile(const std::string& path, const RgbaImage& image, std::string* error);
// Black pixels come back transparent, every other pixel opaque with its full 24-bit colour.
bool ReadPicFile(const std::string& path, RgbaImage* image, std::string* error);

}  // namespace art
