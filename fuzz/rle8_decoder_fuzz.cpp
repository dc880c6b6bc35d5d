// RLE8 data comes from stored files. The bounded decoder must never write past its room, and any
// input must come back unchanged from compress and decompress.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "storage/cfs.h"

// Input: the decoder's room (two bytes), then the bytes, used both as RLE8 data and as raw data.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 0x7FFFFFFF) return 0;
    const size_t room = data[0] | data[1] << 8;
    const uint8_t* bytes = data + 2;
    const size_t length = size - 2;

    std::vector<uint8_t> out(room);
    const int64_t written = storage::DecodeRLE8(bytes, length, out.data(), out.size());
    if (written > static_cast<int64_t>(room)) std::abort();

    std::vector<uint8_t> packed(2 * length + 2);
    const int32_t packedSize = CFSCompressRLE8(bytes, packed.data(), static_cast<int32_t>(length));
    if (packedSize < 0 || static_cast<size_t>(packedSize) > 2 * length) std::abort();
    std::vector<uint8_t> back(length);
    if (storage::DecodeRLE8(packed.data(), static_cast<size_t>(packedSize), back.data(), back.size()) !=
        static_cast<int64_t>(length))
        std::abort();
    if (length != 0 && std::memcmp(back.data(), bytes, length) != 0) std::abort();
    return 0;
}
