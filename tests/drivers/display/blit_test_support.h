// What the blitter and text tests share: pictures written as PC1 files and loaded through the
// image cache, as the client's own pictures are.
#pragma once

#include <cstring>
#include <vector>

#include "display_test_support.h"
#include "image_cache.h"
#include "pc1_format.h"
#include "platform/clock.h"

namespace display_test {

// A PC1 file of 5-6-5 pixels: one literal run per row (0 stays 0, the transparent value).
inline std::vector<uint8_t> LiteralPc1(int32_t width, int32_t height, const std::vector<uint16_t>& pixels) {
    std::vector<uint16_t> runs;
    for (int32_t row = 0; row < height; ++row) {
        runs.push_back(static_cast<uint16_t>(formats::kPc1Literal | width));
        for (int32_t col = 0; col < width; ++col) runs.push_back(pixels[static_cast<size_t>(row * width + col)]);
        runs.push_back(formats::kPc1RowEnd);
    }
    runs.push_back(formats::kPc1End);
    std::vector<uint8_t> file(formats::kPc1HeaderSize, 0);
    std::memcpy(file.data(), formats::kPc1Magic, sizeof formats::kPc1Magic);
    formats::StoreI32(file.data() + formats::kPc1WidthField, width);
    formats::StoreI32(file.data() + formats::kPc1HeightField, height);
    formats::StoreU32(file.data() + formats::kPc1RunBytesField, static_cast<uint32_t>(runs.size() * 2));
    formats::StoreU32(file.data() + formats::kPc1VersionField, formats::kPc1Version);
    for (uint16_t word : runs) {
        file.push_back(static_cast<uint8_t>(word));
        file.push_back(static_cast<uint8_t>(word >> 8));
    }
    return file;
}

// Writes ARTDIR/<group>/<number>.PC1 and waits until the cache holds it (reads are asynchronous).
inline bool LoadPicture(int32_t group, int32_t number, int32_t width, int32_t height,
                        const std::vector<uint16_t>& pixels) {
    const std::filesystem::path path = std::filesystem::current_path() / "ARTDIR" / std::to_string(group) /
                                       (std::to_string(number) + ".PC1");
    WriteFile(path, LiteralPc1(width, height, pixels));
    display::ForgetImage(group, number);
    for (int i = 0; i < 10000; ++i) {
        if (display::Ensure(group, number) == 1) return true;
        if (display::ImageAt(group, number)->state == display::kImageMissing) return false;
        platform::SleepFor(1, false);
    }
    return false;
}

}  // namespace display_test
