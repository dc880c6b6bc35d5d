// Reading and writing the screenshot file.
#include "formats/qsa.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "formats/byte_fields.h"

namespace formats {

std::string ScreenshotDescription(int32_t number, int32_t width, int32_t height, int32_t bitsPerPixel) {
    char text[96];
    // 96 bytes are more than enough: the fixed text is 24 characters, and four numbers of at most
    // 11 characters each add 44.
    std::snprintf(text, sizeof text, "Screenshot %d (%d X %d X %d bpp)", number, width, height, bitsPerPixel);
    return text;
}

std::vector<uint8_t> QsaHeader(int32_t width, int32_t height, std::string_view description) {
    // Zero-filled, so unused fields are 0 and a description shorter than 48 characters ends with a
    // zero byte.
    std::vector<uint8_t> header(kQsaHeaderSize, 0);
    std::memcpy(header.data() + kQsaMagicOffset, kQsaMagic, sizeof kQsaMagic);
    header[kQsaVersionOffset] = kQsaVersion;
    header[kQsaDepthOffset] = kQsaDepth;
    // Only the low 16 bits are stored; for example, a side of 65536 would be written as 0.
    StoreU16(header.data() + kQsaWidthOffset, static_cast<uint16_t>(width));
    StoreU16(header.data() + kQsaHeightOffset, static_cast<uint16_t>(height));
    // A description of 48 characters or more fills the field without a terminator.
    const size_t length = std::min(description.size(), kQsaDescriptionSize);
    std::memcpy(header.data() + kQsaDescriptionOffset, description.data(), length);
    return header;
}

std::vector<uint8_t> EncodeQsa(const Picture& picture, std::string_view description) {
    std::vector<uint8_t> file = QsaHeader(picture.width, picture.height, description);
    // The pixels are appended as they are; their count is not compared with the sides here.
    file.insert(file.end(), picture.bgr.begin(), picture.bgr.end());
    return file;
}

bool DecodeQsa(std::span<const uint8_t> file, Picture* picture) {
    if (file.size() < kQsaHeaderSize) return false;
    if (std::memcmp(file.data() + kQsaMagicOffset, kQsaMagic, sizeof kQsaMagic) != 0) return false;
    const uint8_t version = file[kQsaVersionOffset];
    if (version != kQsaOldestVersion && version != kQsaVersion) return false;
    if (file[kQsaDepthOffset] != kQsaDepth) return false;
    // The 16-bit sides are read unsigned, so a field can reach 65535, but SideAllowed lets only
    // 1..4096 through.
    const int32_t width = LoadU16(file.data() + kQsaWidthOffset);
    const int32_t height = LoadU16(file.data() + kQsaHeightOffset);
    if (!SideAllowed(width) || !SideAllowed(height)) return false;
    // Example: 640 x 480 gives 921600 pixel bytes, so the file must be at least 921728 bytes long.
    // At most this is 4096 x 4096 x 3, well inside 64 bits.
    const uint64_t pixelBytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * kBytesPerPixel;
    // A cut-off file is refused rather than shown with whatever lies past its end.
    if (!FitsIn(kQsaHeaderSize, pixelBytes, file.size())) return false;

    // *picture is written only after every check, and any bytes past the last row are ignored.
    picture->width = width;
    picture->height = height;
    picture->bgr.assign(file.begin() + kQsaHeaderSize, file.begin() + static_cast<ptrdiff_t>(kQsaHeaderSize + pixelBytes));
    return true;
}

}  // namespace formats
