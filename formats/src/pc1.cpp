/*
 * Checks a PC1 header and finds its run data without copying anything. ParsePc1 tests the magic,
 * version and sides, then points the result into the caller's buffer, which must outlive the
 * result.
 */
#include "formats/pc1.h"

#include <algorithm>
#include <cstring>

#include "formats/byte_fields.h"

namespace formats {

bool ParsePc1(const uint8_t* data, size_t size, Pc1Picture* picture) {
    if (data == nullptr || size < kPc1HeaderSize) return false;
    if (std::memcmp(data + kPc1MagicField, kPc1Magic, sizeof kPc1Magic) != 0) return false;
    if (LoadU32(data + kPc1VersionField) > kPc1Version) return false;
    const int32_t width = LoadI32(data + kPc1WidthField);
    const int32_t height = LoadI32(data + kPc1HeightField);
    if (width <= 0 || height <= 0) return false;
    // Computed in 64 bits so a huge extra offset cannot wrap. A start equal to size passes and
    // gives zero run bytes.
    const uint64_t start = uint64_t{kPc1HeaderSize} + LoadU32(data + kPc1ExtraOffsetField);
    if (start > size) return false;
    picture->width = width;
    picture->height = height;
    picture->runs = data + start;
    // The header's length is cut to what the file holds after start.
    picture->runBytes = std::min<uint64_t>(LoadU32(data + kPc1RunBytesField), size - start);
    return true;
}

}  // namespace formats
