// The map the client stands on, held whole in memory (the tile index and every level record) and
// written through to its file on every change, so drawing and movement never touch the disk and a
// crash never loses an edit. The map editor, sector patches and datakit all change a map through
// the same setters.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "world/zeroed_pages.h"

namespace world {

inline constexpr int kMapCount = 128;
inline constexpr int kMapSide = 512;
inline constexpr int kLevelCount = 8;
inline constexpr int kMaxTerrainHeight = 15;
inline constexpr int kSectorSide = 16;
inline constexpr int kSectorsPerSide = 32;
inline constexpr int kSectorCount = kSectorsPerSide * kSectorsPerSide;
inline constexpr uint16_t kFloorIdMask = 0x3FFF;
inline constexpr int kNoCutOff = 255;  // the roof cut-off that draws every level

using PropertyBytes = std::array<uint8_t, 15>;

// Property kinds (record byte 4).
namespace property {
inline constexpr uint8_t kExtraFloor = '!';
inline constexpr uint8_t kSecondWall = '&';
inline constexpr uint8_t kSeeThrough = '*';
inline constexpr uint8_t kBank = 'B';
inline constexpr uint8_t kGuild = 'G';
inline constexpr uint8_t kHouse = 'H';
inline constexpr uint8_t kHotGround = 'L';
inline constexpr uint8_t kLegacyMarker = 'S';
inline constexpr uint8_t kWarp = 'W';
inline constexpr uint8_t kScript = 's';
inline constexpr uint8_t kWallOverride = 'x';
inline constexpr uint8_t kAlignment = 'y';
inline constexpr uint8_t kLiquid = 'z';
}  // namespace property

struct TileCell {
    uint32_t word = 0;  // bits 28-31 terrain height; bits 0-27 the first record's index (0: none)
    uint16_t groundFloor = 0;
    uint16_t overlayFloor = 0;

    int Height() const { return static_cast<int>(word >> 28); }
    uint32_t First() const { return word & 0x0FFFFFFF; }
    bool operator==(const TileCell&) const = default;
};

struct LevelRecord {
    uint32_t next = 0;  // the next record's index (0: this is the top)
    PropertyBytes property{};
    uint8_t wallVariant = 0;
    uint16_t wallId = 0;
    uint16_t floorAbove = 0;

    uint8_t Kind() const { return property[0]; }
    // Whether the storey draws or does something; a second wall without a wall id does not.
    bool Meaningful() const;
    // The file's 24 bytes with `nextLink` (a file offset) as the first field.
    void ToBytes(uint8_t* out, uint32_t nextLink) const;
    static LevelRecord FromBytes(const uint8_t* bytes);  // `next` left as the file's raw link
    bool SameContents(const LevelRecord& other) const;   // everything but `next`
    bool operator==(const LevelRecord&) const = default;
};

enum class LoadResult {
    kLoaded,
    kMissing,     // no such file
    kShort,       // shorter than the tile index: the map stays empty
    kUnreadable,  // exists but cannot be opened for reading and writing, or read
};

inline int SectorOf(int x, int y) { return (x >> 4) * kSectorsPerSide + (y >> 4); }
inline int SectorFirstX(int sector) { return (sector >> 5 & 31) * kSectorSide; }
inline int SectorFirstY(int sector) { return (sector & 31) * kSectorSide; }
inline bool OnMap(int x, int y) { return x >= 0 && x < kMapSide && y >= 0 && y < kMapSide; }

// One storey chain of a sector cell, as a patch hands it over: the records from level 0 up.
struct SectorCell {
    uint32_t word = 0;  // as sent: height bits and a non-zero link when the cell has levels
    uint16_t groundFloor = 0;
    uint16_t overlayFloor = 0;
    std::vector<LevelRecord> levels;  // at most 8; `next` is 1 when another record followed
};
struct SectorContents {
    uint8_t map = 0;
    uint16_t sector = 0;
    std::array<SectorCell, kSectorSide * kSectorSide> cells{};  // cell c = row * 16 + column
};

class MapStore {
public:
    MapStore();
    ~MapStore();
    MapStore(const MapStore&) = delete;
    MapStore& operator=(const MapStore&) = delete;

    // Opens an existing map file for reading and writing and loads it. A short file leaves the
    // store empty and the file closed.
    LoadResult Open(const std::string& nativePath);
    // Creates (or truncates) a map file holding an empty tile index and opens it.
    LoadResult Create(const std::string& nativePath);
    void Close();
    bool Loaded() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }

    // Lookups; nullptr for tiles off the map, levels past the chain, index 0 and indices past the
    // array. Chains end after 8 records.
    const TileCell* Cell(int x, int y) const;
    const LevelRecord* Level(int x, int y, int k) const;
    LevelRecord LevelCopy(int x, int y, int k) const;  // all zero when there is no such level
    const LevelRecord* RecordByIndex(uint32_t index) const;
    size_t RecordCount() const { return records_.size(); }
    // The number of storeys up to the highest one that holds something (0 to 8).
    int StoreyCount(int x, int y) const;

    // Write-through setters. Each returns true when the change reached the file; a change that
    // would pass the offsets the links can hold is refused (false, with a line) when compacting the
    // file cannot make room. Off-map tiles and levels outside 0-7 change nothing.
    bool SetHeight(int x, int y, int height);
    bool SetFloor(int x, int y, int z, uint16_t floor);
    bool SetOverlayFloor(int x, int y, int z, uint16_t floor);
    bool SetWall(int x, int y, int z, uint16_t wallId, uint8_t variant);
    bool SetProperty(int x, int y, int z, const PropertyBytes& bytes);
    bool ClearProperty(int x, int y, int z) { return SetProperty(x, y, z, PropertyBytes{}); }
    // The primitive: record `index` (grown into when past the end) with `next` and the payload of
    // `record`, in memory and in the file.
    bool WriteRecord(uint32_t index, uint32_t next, const LevelRecord& record);

    // Replaces a whole sector: cells cleared and given their floors, heights and storeys, the new
    // storeys appended (the old ones stay in the file unreferenced). All-or-nothing towards the
    // caller: true only when every byte reached the file.
    bool ReplaceSector(const SectorContents& sector);

    // Rewrites the file compactly and reloads it; false when that failed (the store is reloaded
    // from whatever file is then in place).
    bool Compact();

    int StackHeight(int x, int y) const;
    // The highest level drawn for a player at level z on tile (x, y) of map `map`.
    int RoofCutOff(int map, int x, int y, int z) const;

    struct TerrainFactors {
        int groundHeight = 0;
        float speedFactor = 1.0f;
    };
    TerrainFactors TerrainFactorsAt(int x, int y, int level) const;
    // The floor kind under the player (the ground floor's table entry), 0 when there is none.
    int GroundKind(int x, int y) const;

    // The record slots links can reach; tests lower it to reach the limit quickly.
    void SetRecordSlotLimit(uint64_t limit) { slotLimit_ = limit; }

private:
    bool Load(std::string* problem);
    // Index of level k of the tile, creating records on the way; 0 when refused or not written.
    uint32_t Reach(int x, int y, int k);
    bool MakeRoom(size_t extra);
    bool WriteCell(size_t tile);
    bool WriteAt(uint64_t offset, const uint8_t* bytes, size_t size);
    void UpdateStack(int x, int y);

    std::string path_;
    int fd_ = -1;
    ZeroedPages<TileCell> cells_;  // rows no sector reached take no memory
    std::vector<LevelRecord> records_;
    std::vector<uint8_t> stack_;
    uint64_t slotLimit_;
};

}  // namespace world
