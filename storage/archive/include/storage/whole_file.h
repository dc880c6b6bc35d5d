// Whole-file reads and replacing writes shared by the storage libraries. Every format they handle
// is small enough to hold in memory at once, which keeps each parser a bounds-checked walk over one
// buffer instead of a sequence of seeks.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace storage {

// The file's bytes, or nothing when it cannot be opened or read in full. Reads to the end in
// pieces instead of trusting a seek to the end: a folder or a device reports a size that is no
// size, and a file may change while it is read.
inline std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& nativePath) {
    std::FILE* file = std::fopen(nativePath.c_str(), "rb");
    if (file == nullptr) return std::nullopt;
    std::vector<uint8_t> bytes;
    constexpr size_t kPiece = 64 * 1024;
    for (;;) {
        const size_t used = bytes.size();
        bytes.resize(used + kPiece);
        const size_t got = std::fread(bytes.data() + used, 1, kPiece, file);
        bytes.resize(used + got);
        if (got < kPiece) break;
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return bytes;
}

// One piece of a file to be written.
struct ByteSpan {
    const uint8_t* data;
    size_t size;
};

// Writes the pieces to a new file beside `nativePath` and renames it over the target only when
// every byte reached the disk, so a full disk or a vanished folder never leaves a half-written
// file in place of a good one. False when nothing was replaced.
inline bool ReplaceFile(const std::string& nativePath, const std::vector<ByteSpan>& pieces) {
    std::random_device entropy;
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%08x.partial", static_cast<unsigned>(entropy()));
    const std::string temporary = nativePath + suffix;
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = true;
    for (const ByteSpan& piece : pieces) {
        if (piece.size != 0 && std::fwrite(piece.data, 1, piece.size, file) != piece.size) {
            written = false;
            break;
        }
    }
    if (std::fflush(file) != 0) written = false;
    if (std::fclose(file) != 0) written = false;
    if (written && std::rename(temporary.c_str(), nativePath.c_str()) == 0) return true;
    std::remove(temporary.c_str());
    return false;
}

}  // namespace storage
