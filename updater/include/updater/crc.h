// CRC-32 as gzip and ZIP use it (zlib's), over memory and over files read in 16 KiB blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace updater {

inline constexpr size_t kCrcBlockSize = 16 * 1024;

uint32_t Crc32(std::string_view bytes);
uint32_t Crc32Update(uint32_t crc, const void* data, size_t size);

// nullopt when the file cannot be opened or read: such a file always counts as different.
std::optional<uint32_t> FileCrc(const std::string& nativePath);

}  // namespace updater
