// The demo village (map 3) and the old map 4 its warp leads to; see village.cpp.
#pragma once

#include <array>
#include <string>

namespace datakit {

inline constexpr int kVillageMap = 3;
inline constexpr int kLegacyMap = 4;
inline constexpr int kVillageFirst = 192;
inline constexpr int kVillageSide = 128;
inline constexpr int kStartX = 258, kStartY = 258;
// The gate across the east road (two leaves, y = kStartY and kStartY + 1), the house's door and a
// tile inside the house.
inline constexpr int kGateX = 266;
inline constexpr int kHouseDoorX = 273, kHouseDoorY = 280;
inline constexpr int kInsideHouseX = 273, kInsideHouseY = 283;
inline constexpr int kWellX = kStartX + 5, kWellY = kStartY - 2;
// A short wall east of the start that the player walks round; the test peer's practice monster
// stands behind it.
inline constexpr int kPracticeWallX = kStartX + 2, kPracticeWallFirstY = kStartY - 1, kPracticeWallLastY = kStartY + 2;
// The market square, newer on the server: tiles 248-267 on both axes, four sectors.
inline constexpr int kMarketFirst = 248;
inline constexpr int kMarketSide = 20;
inline constexpr std::array<int, 4> kMarketSectors = {495, 496, 527, 528};

inline constexpr const char* kInstalledMapsFolder = "installed-maps";
inline constexpr const char* kPeerWorldFolder = "peer-world";

// A folder beside the installation folder.
std::string VillageFolderBeside(const std::string& installation, const char* name);

// Writes the installation's maps (NM3.MAP, mapdata.csm, M4.MAP) into `installedMaps` and the peer's
// copy of the village (NM3.MAP compacted, revisions3.txt) into `peerWorld`.
bool WriteVillageMaps(const std::string& installedMaps, const std::string& peerWorld, std::string* error);

}  // namespace datakit
