// Reading and writing 8-bit RGB PNG files for the test support, through the suite's PNG code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3 bytes, rows top to bottom
};

// Reads any PNG as 8-bit RGB (alpha dropped, palettes and grey expanded). False with `error` set
// when the file is missing or not a PNG.
bool ReadRgbPng(const std::string& path, RgbImage* image, std::string* error);

// Writes the image as an 8-bit RGB PNG, creating the folder it goes into. False with `error` set.
bool WriteRgbPng(const std::string& path, const RgbImage& image, std::string* error);

}  // namespace testing_support
