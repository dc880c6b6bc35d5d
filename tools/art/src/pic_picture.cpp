// PIC pictures through the compressed file store.
#include "art/pic_picture.h"

#include <cstring>
#include <filesystem>
#include <random>

#include "formats/whole_file.h"
#include "storage/cfs.h"

namespace art {
namespace {

constexpr size_t kPicBytesPerPixel = 3;  // blue, green, red

// The driver keeps a PIC pixel only when its 5-6-5 form is not 0.
bool TurnsTransparentInDriver(uint8_t red, uint8_t green, uint8_t blue) {
    return (red >> 3) == 0 && (green >> 2) == 0 && (blue >> 3) == 0;
}

}  // namespace

bool WritePicFile(const std::string& path, const RgbaImage& image, std::string* error) {
    if (!SizeIsUsable(image.width, image.height, error)) return false;
    const size_t count = static_cast<size_t>(image.width) * image.height;
    std::vector<uint8_t> raw(count * kPicBytesPerPixel, 0);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* from = &image.rgba[i * 4];
        uint8_t* to = &raw[i * kPicBytesPerPixel];
        if (from[3] < kOpaqueAlphaThreshold) continue;  // stays black: transparent
        to[0] = from[2];
        to[1] = from[1];
        to[2] = from[0];
        // Opaque black would vanish; the lowest green step that survives the driver's cut keeps it.
        if (TurnsTransparentInDriver(from[0], from[1], from[2])) to[1] = 1 << 2;
    }
    StoreRecord record{};
    record.rawSize = static_cast<int32_t>(raw.size());
    record.width = static_cast<int32_t>(image.width);
    record.height = static_cast<int32_t>(image.height);
    record.raw = raw.data();

    // The store reports no write errors: the saved file must have the length the record promises
    // before it takes the target's place, so a failed save leaves any old picture as it was.
    const bool replaced = formats::ReplaceFileWith(path, [&record](const std::string& temporary) {
        CFSSaveRLEBitmap(temporary.c_str(), &record);
        std::error_code failure;
        const uintmax_t written = std::filesystem::file_size(temporary, failure);
        return !failure && record.compressedSize >= 0 &&
               written == CFS_HEADER_SIZE + static_cast<uintmax_t>(record.compressedSize);
    });
    if (!replaced) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

bool ReadPicFile(const std::string& path, RgbaImage* image, std::string* error) {
    StoreRecord record{};
    if (!CFSOpenRLEBitmap(path.c_str(), &record)) {
        *error = "cannot read " + path + " as a PIC picture";
        return false;
    }
    bool ok = SizeIsUsable(record.width < 0 ? 0 : record.width, record.height < 0 ? 0 : record.height, error);
    if (ok && static_cast<uint64_t>(record.rawSize) !=
                  static_cast<uint64_t>(record.width) * record.height * kPicBytesPerPixel) {
        *error = "its pixels do not match its size " + std::to_string(record.width) + " x " +
                 std::to_string(record.height);
        ok = false;
    }
    if (ok) {
        RgbaImage result;
        result.width = static_cast<uint32_t>(record.width);
        result.height = static_cast<uint32_t>(record.height);
        const size_t count = static_cast<size_t>(result.width) * result.height;
        result.rgba.resize(count * 4);
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* from = &record.raw[i * kPicBytesPerPixel];
            uint8_t* to = &result.rgba[i * 4];
            const bool black = from[0] == 0 && from[1] == 0 && from[2] == 0;
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = black ? 0 : 255;
        }
        *image = std::move(result);
    } else {
        *error = path + ": " + *error;
    }
    CFSCloseRLEBitmap(&record);
    return ok;
}

}  // namespace art
