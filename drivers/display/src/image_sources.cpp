// PIC and BMP pictures, turned into PC1 once so later loads read the driver's own format.
#include <cstring>

#include "formats/bmp.h"
#include "formats/byte_fields.h"
#include "image_cache.h"
#include "pc1_format.h"
#include "storage/cfs.h"

namespace display {
namespace {

// Each pixel is taken as three bytes, both in the PIC record's raw data and in the BMP rows copied
// below.
constexpr size_t kBytesPerPixel = 3;
bool PlausibleSize(int64_t width, int64_t height) { return SurfaceSizeAllowed(width, height); }

}  // namespace

std::optional<std::vector<uint8_t>> ConvertPicToPc1(const std::string& nativePath) {
    StoreRecord record{};
    // A zero return means nothing was opened, so there is no record to close; past this point the
    // record is closed on every path.
    if (CFSOpenRLEBitmap(nativePath.c_str(), &record) == 0) return std::nullopt;
    // The result is held here rather than returned early so that the close below always runs.
    std::optional<std::vector<uint8_t>> result;
    const int64_t width = record.width, height = record.height;
    // The raw buffer must hold at least width × height × 3 bytes (4 × 2 needs 24); the size check
    // runs first, so the product stays small.
    if (record.raw != nullptr && PlausibleSize(width, height) &&
        static_cast<int64_t>(record.rawSize) >= width * height * static_cast<int64_t>(kBytesPerPixel)) {
        // The rows are packed with no padding, so the row stride passed is width × 3.
        result = EncodePc1(static_cast<int32_t>(width), static_cast<int32_t>(height), record.raw,
                           static_cast<size_t>(width) * kBytesPerPixel, formats::kPc1CreatorFromPic);
    }
    CFSCloseRLEBitmap(&record);
    return result;
}

std::optional<std::vector<uint8_t>> ConvertBmpToPc1(const uint8_t* data, size_t size) {
    formats::BmpHeader header;
    if (data == nullptr || !formats::ReadBmpHeader({data, size}, &header) || !header.signature) return std::nullopt;
    // Other depths and compressed bitmaps are not converted: the picture counts as missing.
    if (header.bitCount != formats::kBmpBitCount || header.compression != formats::kBmpNoCompression)
        return std::nullopt;
    const int64_t width = header.width;
    // A negative height marks rows stored from the top.
    const bool topDown = header.TopDown();
    // Stored height −3 gives a top-down picture 3 rows high.
    const int64_t height = topDown ? -int64_t{header.storedHeight} : header.storedHeight;
    if (!PlausibleSize(width, height)) return std::nullopt;
    const uint64_t stride = formats::BmpPaddedRowBytes(static_cast<uint64_t>(width), formats::kBmpBitCount);
    const uint64_t pixelOffset = header.pixelOffset;
    // The last row needs only its pixels, not its padding.
    const uint64_t needed = stride * static_cast<uint64_t>(height - 1) + static_cast<uint64_t>(width) * kBytesPerPixel;
    // With a stride of 16 and width 5, height 3 needs 16 × 2 + 15 = 47 bytes from the pixel
    // offset.
    if (!formats::FitsIn(pixelOffset, needed, size)) return std::nullopt;
    std::vector<uint8_t> rows(static_cast<size_t>(width * height) * kBytesPerPixel);
    const size_t rowBytes = static_cast<size_t>(width) * kBytesPerPixel;
    for (int64_t y = 0; y < height; ++y) {
        // Bottom-up files keep the screen's last row first: with height 3, row 0 reads stored row
        // 2.
        const int64_t stored = topDown ? y : height - 1 - y;
        std::memcpy(rows.data() + static_cast<size_t>(y) * rowBytes,
                    data + pixelOffset + static_cast<uint64_t>(stored) * stride, rowBytes);
    }
    return EncodePc1(static_cast<int32_t>(width), static_cast<int32_t>(height), rows.data(), rowBytes,
                     formats::kPc1CreatorFromBmp);
}

}  // namespace display
