// Reading and writing 24-bit bitmaps.
#include "formats/bmp.h"

#include <cstring>

#include "formats/byte_fields.h"

namespace formats {

// Only loads the fields and never judges them: the signature becomes a flag and the sizes stay
// raw. False just for a buffer shorter than kBmpHeaderFieldsSize.
bool ReadBmpHeader(std::span<const uint8_t> file, BmpHeader* header) {
    if (file.size() < kBmpHeaderFieldsSize) return false;
    const uint8_t* at = file.data();
    header->signature = std::memcmp(at, kBmpSignature, sizeof kBmpSignature) == 0;
    header->pixelOffset = LoadU32(at + kBmpPixelOffsetOffset);
    header->infoSize = LoadU32(at + kBmpInfoSizeOffset);
    header->width = LoadI32(at + kBmpWidthOffset);
    header->storedHeight = LoadI32(at + kBmpHeightOffset);
    header->bitCount = LoadU16(at + kBmpBitCountOffset);
    header->compression = LoadU32(at + kBmpCompressionOffset);
    return true;
}

std::vector<uint8_t> EncodeBmp(const Picture& picture) {
    // An empty vector is the refusal, both for sides outside 1..kMaximumSide and for pixels that
    // do not match the size.
    if (!SideAllowed(picture.width) || !SideAllowed(picture.height)) return {};
    const size_t rowBytes = picture.RowBytes();
    const size_t pixelBytes = rowBytes * static_cast<size_t>(picture.height);
    if (picture.bgr.size() != pixelBytes) return {};

    // The header is zero-filled, so any field not stored below stays 0.
    std::vector<uint8_t> file(kBmpPixelOffset, 0);
    uint8_t* header = file.data();
    std::memcpy(header, kBmpSignature, sizeof kBmpSignature);
    // Cannot overflow: the largest picture, 4096 x 4096 x 3, is 50331648 pixel bytes.
    StoreU32(header + kBmpFileSizeOffset, static_cast<uint32_t>(kBmpPixelOffset + pixelBytes));
    StoreU32(header + kBmpPixelOffsetOffset, static_cast<uint32_t>(kBmpPixelOffset));
    StoreU32(header + kBmpInfoSizeOffset, static_cast<uint32_t>(kBmpInfoHeaderSize));
    StoreI32(header + kBmpWidthOffset, picture.width);
    StoreI32(header + kBmpHeightOffset, picture.height);  // positive: bottom row first
    StoreU16(header + kBmpPlanesOffset, 1);
    StoreU16(header + kBmpBitCountOffset, kBmpBitCount);
    StoreU32(header + kBmpCompressionOffset, kBmpNoCompression);
    StoreU32(header + kBmpImageSizeOffset, static_cast<uint32_t>(pixelBytes));
    StoreU32(header + kBmpXPixelsPerMetreOffset, kBmpPixelsPerMetre);
    StoreU32(header + kBmpYPixelsPerMetreOffset, kBmpPixelsPerMetre);
    StoreU32(header + kBmpColoursUsedOffset, kBmpColourCount);
    StoreU32(header + kBmpColoursImportantOffset, kBmpColourCount);

    file.reserve(kBmpPixelOffset + pixelBytes);
    // Rows go out from the picture's bottom row to its top, matching the positive height stored
    // above.
    for (int32_t y = picture.height - 1; y >= 0; --y) {
        const auto row = picture.bgr.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(y) * rowBytes);
        file.insert(file.end(), row, row + static_cast<ptrdiff_t>(rowBytes));
    }
    return file;
}

bool DecodeBmp(std::span<const uint8_t> file, Picture* picture) {
    BmpHeader fields;
    // The whole header up to kBmpPixelOffset must be present before any field is trusted.
    if (file.size() < kBmpPixelOffset || !ReadBmpHeader(file, &fields) || !fields.signature) return false;
    const uint8_t* header = file.data();
    const int32_t width = fields.width;
    const int32_t height = fields.storedHeight;
    // Widths must be even. Negative heights, which mark top-down files, fail SideAllowed.
    if (!SideAllowed(width) || width % 2 != 0 || !SideAllowed(height)) return false;
    if (fields.bitCount != kBmpBitCount) return false;
    if (fields.compression != kBmpNoCompression) return false;

    const uint64_t offset = fields.pixelOffset;
    const uint64_t packedRow = static_cast<uint64_t>(width) * kBytesPerPixel;
    const uint64_t paddedRow = BmpPaddedRowBytes(static_cast<uint64_t>(width), kBmpBitCount);
    const uint64_t rows = static_cast<uint64_t>(height);
    uint64_t rowStep = packedRow;
    // Rows padded to the BMP boundary are read when the file is long enough to hold them all.
    // Otherwise packed rows are tried, so a file written without padding is still read. The file
    // is refused only when it holds neither layout.
    if (paddedRow != packedRow && FitsIn(offset, paddedRow * rows, file.size())) {
        rowStep = paddedRow;
    } else if (!FitsIn(offset, packedRow * rows, file.size())) {
        // Pixel data that ends early is refused rather than read past the end of the file.
        return false;
    }

    picture->width = width;
    picture->height = height;
    // The result is always packed, whatever row step the file used.
    picture->bgr.resize(packedRow * rows);
    for (uint64_t fileRow = 0; fileRow < rows; ++fileRow) {
        const uint8_t* from = header + offset + fileRow * rowStep;
        // File row 0 is the bottom row, so it goes to the picture's last row.
        uint8_t* to = picture->bgr.data() + (rows - 1 - fileRow) * packedRow;
        std::memcpy(to, from, packedRow);
    }
    return true;
}

}  // namespace formats
