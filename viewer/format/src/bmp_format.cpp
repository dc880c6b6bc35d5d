// Reading and writing 24-bit bitmaps.
#include "viewer/bmp_format.h"

#include <cstring>

#include "storage/byte_fields.h"

namespace viewer {
namespace {

// Other programs pad each row to a multiple of four bytes.
constexpr uint64_t kRowAlignment = 4;

}  // namespace

std::vector<uint8_t> EncodeBmp(const Picture& picture) {
    // Refuses a picture with a side outside the allowed range, or with pixel bytes that do not
    // match its size, by returning an empty vector.
    if (!SideAllowed(picture.width) || !SideAllowed(picture.height)) return {};
    const size_t rowBytes = picture.RowBytes();
    const size_t pixelBytes = rowBytes * static_cast<size_t>(picture.height);
    if (picture.bgr.size() != pixelBytes) return {};

    std::vector<uint8_t> file(kBmpPixelOffset, 0);
    uint8_t* header = file.data();
    std::memcpy(header, kBmpSignature, sizeof kBmpSignature);
    // The file size is the 54 header bytes plus the pixel bytes; with 24 pixel bytes this field is
    // 78.
    storage::StoreU32(header + kBmpFileSizeOffset, static_cast<uint32_t>(kBmpPixelOffset + pixelBytes));
    storage::StoreU32(header + kBmpPixelOffsetOffset, static_cast<uint32_t>(kBmpPixelOffset));
    storage::StoreU32(header + kBmpInfoSizeOffset, static_cast<uint32_t>(kBmpInfoHeaderSize));
    storage::StoreI32(header + kBmpWidthOffset, picture.width);
    storage::StoreI32(header + kBmpHeightOffset, picture.height);  // positive: bottom row first
    storage::StoreU16(header + kBmpPlanesOffset, 1);
    storage::StoreU16(header + kBmpBitCountOffset, kBmpBitCount);
    storage::StoreU32(header + kBmpCompressionOffset, kBmpNoCompression);
    storage::StoreU32(header + kBmpImageSizeOffset, static_cast<uint32_t>(pixelBytes));
    storage::StoreU32(header + kBmpXPixelsPerMetreOffset, kBmpPixelsPerMetre);
    storage::StoreU32(header + kBmpYPixelsPerMetreOffset, kBmpPixelsPerMetre);
    storage::StoreU32(header + kBmpColoursUsedOffset, kBmpColourCount);
    storage::StoreU32(header + kBmpColoursImportantOffset, kBmpColourCount);

    // Reserving the full size up front avoids reallocating while the rows are appended.
    file.reserve(kBmpPixelOffset + pixelBytes);
    // A positive height stored in the header means bottom row first, so rows are written from the
    // last one up.
    for (int32_t y = picture.height - 1; y >= 0; --y) {
        const auto row = picture.bgr.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(y) * rowBytes);
        file.insert(file.end(), row, row + static_cast<ptrdiff_t>(rowBytes));
    }
    return file;
}

bool DecodeBmp(std::span<const uint8_t> file, Picture* picture) {
    // A file shorter than both headers is refused before any field is read.
    if (file.size() < kBmpPixelOffset) return false;
    const uint8_t* header = file.data();
    if (std::memcmp(header, kBmpSignature, sizeof kBmpSignature) != 0) return false;
    const int32_t width = storage::LoadI32(header + kBmpWidthOffset);
    const int32_t height = storage::LoadI32(header + kBmpHeightOffset);
    // Besides the range checks, an odd width is refused. A height outside 1..kMaximumSide,
    // including a negative top-row-first one, fails here too.
    if (!SideAllowed(width) || width % 2 != 0 || !SideAllowed(height)) return false;
    if (storage::LoadU16(header + kBmpBitCountOffset) != kBmpBitCount) return false;
    if (storage::LoadU32(header + kBmpCompressionOffset) != kBmpNoCompression) return false;

    // The pixel offset comes from the file rather than being assumed to be 54, so larger headers
    // or a colour table before the pixels are skipped.
    const uint64_t offset = storage::LoadU32(header + kBmpPixelOffsetOffset);
    const uint64_t packedRow = static_cast<uint64_t>(width) * kBytesPerPixel;
    // The row size is rounded up to four bytes. A width of 2 gives 6 packed bytes and 8 padded; a
    // width of 4 gives 12 for both, so no choice arises.
    const uint64_t paddedRow = (packedRow + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    const uint64_t rows = static_cast<uint64_t>(height);
    uint64_t rowStep = packedRow;
    // The padded layout is preferred when it fits, otherwise the packed layout must fit. For a 2 x
    // 2 picture at offset 54, padded rows need 16 bytes and packed rows 12: a 70-byte file is read
    // padded, a 66-byte file packed, and a shorter one is refused.
    if (paddedRow != packedRow && storage::FitsIn(offset, paddedRow * rows, file.size())) {
        rowStep = paddedRow;
    } else if (!storage::FitsIn(offset, packedRow * rows, file.size())) {
        // Pixel data that ends early is refused rather than read past the end of the file.
        return false;
    }

    picture->width = width;
    picture->height = height;
    // *picture is written only after every check has passed, so a refused file leaves it
    // untouched.
    picture->bgr.resize(packedRow * rows);
    for (uint64_t fileRow = 0; fileRow < rows; ++fileRow) {
        const uint8_t* from = header + offset + fileRow * rowStep;
        // File row 0 is the bottom row, so it lands in the last row of bgr.
        uint8_t* to = picture->bgr.data() + (rows - 1 - fileRow) * packedRow;
        std::memcpy(to, from, packedRow);
    }
    return true;
}

}  // namespace viewer
