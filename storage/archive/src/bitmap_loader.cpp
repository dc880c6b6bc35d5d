// Loading bitmap files as 16-bit pixels for the PC2 encoder (a content tool's step: a painted
// frame becomes a sprite). Only uncompressed 8- and 24-bit files are understood; anything else,
// and any file whose headers promise more pixels than it holds, loads as nothing.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "formats/bmp.h"
#include "formats/byte_fields.h"
#include "formats/whole_file.h"
#include "platform/paths.h"
#include "storage/pc2.h"

namespace {

// Smaller (older) information headers lay the fields out otherwise.
constexpr uint32_t kInfoHeaderSize = formats::kBmpInfoHeaderSize;

// A dim red or blue must not become the transparent pixel 0, so values 1-7, which the 5-bit field
// would drop, are raised to the smallest value it keeps.
constexpr uint32_t Raised(uint32_t value) { return value >= 1 && value <= 7 ? 8 : value; }

struct LoaderState {
    uint16_t* pixels = nullptr;
    ~LoaderState() { std::free(pixels); }
};

LoaderState& State() {
    static LoaderState state;
    return state;
}

}  // namespace

extern "C" LoadedBitmap QALoadBMP(const char* path) {
    const LoadedBitmap nothing{0, 0, nullptr};
    if (path == nullptr) return nothing;
    const std::optional<std::vector<uint8_t>> file = formats::ReadWholeFile(platform::NativePath(path));
    formats::BmpHeader header;
    if (!file || file->size() < formats::kBmpPixelOffset || !formats::ReadBmpHeader(*file, &header)) return nothing;
    const uint8_t* bytes = file->data();
    const uint32_t pixelOffset = header.pixelOffset;
    const int32_t storedWidth = header.width;
    const int32_t storedHeight = header.storedHeight;
    const uint32_t bits = header.bitCount;
    if (header.infoSize < kInfoHeaderSize || header.compression != formats::kBmpNoCompression ||
        (bits != 8 && bits != 24) || storedWidth <= 0 || storedHeight == 0 || storedHeight == INT32_MIN)
        return nothing;

    // A negative height marks rows stored from the top.
    const bool bottomUp = storedHeight > 0;
    const uint64_t width = static_cast<uint64_t>(storedWidth);
    const uint64_t height = static_cast<uint64_t>(bottomUp ? storedHeight : -static_cast<int64_t>(storedHeight));
    const uint64_t stride = formats::BmpPaddedRowBytes(width, bits);
    if (!formats::FitsIn(pixelOffset, stride * height, file->size())) return nothing;

    auto* pixels = static_cast<uint16_t*>(std::malloc(width * height * sizeof(uint16_t)));
    if (pixels == nullptr) return nothing;
    for (uint64_t j = 0; j < height; ++j) {
        const uint8_t* row = bytes + pixelOffset + stride * (bottomUp ? height - 1 - j : j);
        uint16_t* out = pixels + j * width;
        for (uint64_t i = 0; i < width; ++i) {
            if (bits == 8) {
                // Palette files carry one channel of intensity; it becomes the red field.
                out[i] = static_cast<uint16_t>((Raised(row[i]) & 0xF8) << 8);
            } else {
                const uint32_t blue = Raised(row[3 * i]), green = row[3 * i + 1], red = Raised(row[3 * i + 2]);
                out[i] = static_cast<uint16_t>(((red & 0xF8) << 8) | ((green & 0xF8) << 3) | (blue >> 3));
            }
        }
    }
    LoaderState& state = State();
    std::free(state.pixels);
    state.pixels = pixels;
    return LoadedBitmap{static_cast<uint32_t>(width), static_cast<uint32_t>(height), pixels};
}
