// The older map files ("M%d.MAP"): two planes of 25-byte tile records, ground and first storey.
// A client that finds only such a file converts it once into the current form.
#pragma once

#include <string>

namespace world {

inline constexpr size_t kLegacyRecordSize = 25;
inline constexpr size_t kLegacyPlaneSize = 512 * 512 * kLegacyRecordSize;  // 0x640000

// Converts the legacy file into a new map file at `targetPath` (written whole, then put in place).
// False when the legacy file cannot be read or the target cannot be written; nothing is left at
// the target then. A legacy file shorter than two planes reads as zeros past its end.
bool ConvertLegacyMap(const std::string& legacyPath, const std::string& targetPath);

}  // namespace world
