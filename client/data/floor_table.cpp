/*
 * Converts resource.gtl between bytes and Floor structs, 16 bytes per floor. ParseFloor and
 * WriteFloor use the same offsets, and ParseFloors refuses a file without one whole record.
 */
#include "data/floor_table.h"

#include <algorithm>

namespace client::data {
namespace {

using namespace record_io;

Floor ParseFloor(const uint8_t* r) {
    namespace f = floor_offset;
    Floor floor;
    floor.groundHeight = LoadI16(r + f::kGroundHeight);
    floor.speedValue = LoadI16(r + f::kSpeedValue);
    floor.kind = LoadU16(r + f::kKind);
    floor.imageHeight = LoadI16(r + f::kImageHeight);
    // The blank heights are replaced on reading, and WriteFloor stores the replaced value. So a
    // record holding 0 or 0x2020 comes back as 32 after a read and a write.
    if (floor.imageHeight == 0 || floor.imageHeight == kBlankFloorImageHeight) floor.imageHeight = kDefaultFloorImageHeight;
    floor.animationMask = LoadU32(r + f::kAnimationMask);
    return floor;
}

void WriteFloor(const Floor& floor, uint8_t* r) {
    namespace f = floor_offset;
    StoreI16(r + f::kGroundHeight, floor.groundHeight);
    StoreI16(r + f::kSpeedValue, floor.speedValue);
    StoreU16(r + f::kKind, floor.kind);
    StoreI16(r + f::kImageHeight, floor.imageHeight);
    StoreU32(r + f::kAnimationMask, floor.animationMask);
}

}  // namespace

bool ParseFloors(std::span<const uint8_t> file, std::vector<Floor>* floors) {
    // A floor table without one whole floor leaves every map tile without a floor.
    if (file.size() < kFloorRecordSize) return false;
    *floors = ParseRecords<Floor>(file, kFloorRecordSize, 0, ParseFloor);
    return true;
}

Bytes WriteFloors(std::span<const Floor> floors) { return WriteRecords(floors, kFloorRecordSize, 0, WriteFloor); }

}  // namespace client::data
