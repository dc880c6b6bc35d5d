// Sectors on the wire: the plain payload (3-byte header, 256 cells, level records with links as
// offsets into the payload), the two compressed forms the server may send instead, and what the map
// editor uploads. A sector that does not decode whole is refused with the reason; nothing of it is
// applied.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "world/map_store.h"

namespace world {

inline constexpr size_t kSectorHeaderBytes = 3;
inline constexpr size_t kSectorCells = kSectorSide * kSectorSide;
inline constexpr size_t kSectorCellBytes = 8;
inline constexpr size_t kPlainRecordsAt = kSectorHeaderBytes + kSectorCells * kSectorCellBytes;  // 2051
inline constexpr size_t kAttributeBlockBytes = kSectorHeaderBytes + kSectorCells * kLevelCount;  // 2051

using Bytes = std::vector<uint8_t>;

// Reads a plain payload; false with the reason when it is short, names a sector above 1023, has a
// cut-off record, or a link that points into the cells, past the end, between records or back into
// its own chain.
bool ParsePlainSector(std::span<const uint8_t> payload, SectorContents* sector, std::string* problem);

// The two compressed forms, turned into the plain form; false with the reason when the input ends
// early or announces records it does not send.
bool DecodeForm3(std::span<const uint8_t> input, Bytes* plain, std::string* problem);
bool DecodeForm7(std::span<const uint8_t> input, Bytes* plain, std::string* problem);

// What the editor uploads for a sector of the store: the plain payload (each cell's storeys up to
// its highest one that holds something), the attribute block, and the 3-byte header.
Bytes BuildSectorPayload(const MapStore& store, int map, int sector);
Bytes BuildAttributeBlock(const MapStore& store, int map, int sector);
Bytes BuildSectorHeader(int map, int sector);

}  // namespace world
