// CRC-32 through zlib, whose table-driven routine is the reflected 0xEDB88320 one gzip uses.
#include "updater/crc.h"

#include <zlib.h>

#include <cstdio>
#include <vector>

namespace updater {

uint32_t Crc32Update(uint32_t crc, const void* data, size_t size) {
    const auto* bytes = static_cast<const Bytef*>(data);
    // zlib takes a 32-bit length; feed larger buffers in pieces.
    while (size > 0) {
        const uInt piece = size > 0x40000000u ? 0x40000000u : static_cast<uInt>(size);
        crc = static_cast<uint32_t>(crc32(crc, bytes, piece));
        bytes += piece;
        size -= piece;
    }
    return crc;
}

uint32_t Crc32(std::string_view bytes) { return Crc32Update(0, bytes.data(), bytes.size()); }

std::optional<uint32_t> FileCrc(const std::string& nativePath) {
    std::FILE* file = std::fopen(nativePath.c_str(), "rb");
    if (file == nullptr) return std::nullopt;
    std::vector<unsigned char> block(kCrcBlockSize);
    uint32_t crc = 0;
    size_t got;
    while ((got = std::fread(block.data(), 1, block.size(), file)) > 0) crc = Crc32Update(crc, block.data(), got);
    // A folder opens but does not read; neither does a file with a bad sector.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return crc;
}

}  // namespace updater
