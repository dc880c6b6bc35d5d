// The map store: damaged map files read the same directly and after compaction, the setters'
// bytes in the file, the record-offset limit, stack heights, roof cut-off and the terrain rules.
#include <gtest/gtest.h>

#include <functional>

#include "sectorpack/defragment.h"
#include "world/map_store.h"
#include "world_fixtures.h"

namespace {

using namespace world_test;
using world::LevelRecord;
using world::LoadResult;
using world::MapStore;

// Every tile's cell and storeys of two stores are alike.
void ExpectSameMap(const MapStore& a, const MapStore& b) {
    // The scan stops after five differing tiles. Each of the 512 × 512 tiles is checked: its
    // height, its ground and overlay floors, its storey count, its stack height and all eight
    // level slots.
    int differences = 0;
    for (int x = 0; x < 512 && differences < 5; ++x) {
        for (int y = 0; y < 512 && differences < 5; ++y) {
            const world::TileCell* ca = a.Cell(x, y);
            const world::TileCell* cb = b.Cell(x, y);
            bool same = ca->Height() == cb->Height() && ca->groundFloor == cb->groundFloor &&
                        ca->overlayFloor == cb->overlayFloor && a.StoreyCount(x, y) == b.StoreyCount(x, y) &&
                        a.StackHeight(x, y) == b.StackHeight(x, y);
            for (int k = 0; k < 8; ++k) same = same && a.LevelCopy(x, y, k).SameContents(b.LevelCopy(x, y, k));
            if (!same) {
                ADD_FAILURE() << "tile (" << x << ", " << y << ") differs";
                ++differences;
            }
        }
    }
}

// build writes the damaged records into a MapBytes. storeysAt10 is the count that the direct read
// must give at (10, 10).
struct DamagedCase {
    const char* name;
    std::function<void(MapBytes&)> build;
    int storeysAt10 = 0;  // storeys the store reads at tile (10, 10)
};

// Each damaged file is read as written and again after DefragmentMap has compacted it. Both reads
// must load, and the two maps must match tile for tile.
TEST(MapStoreDamagedFiles, ReadAlikeDirectlyAndAfterCompaction) {
    const Tables tables;
    const Storey wall{0, 0, 1, 1, 0};
    const Storey floor{0, 0, 0, 0, 2};
    const Storey empty{};
    const std::vector<DamagedCase> cases = {
        {"partial last record",
         [&](MapBytes& m) {
             // The 10 trailing 0xAB bytes do not make a whole record. The wall before them still
             // reads as one storey.
             m.SetCell(10, 10, 2, m.Add(wall));
             m.bytes.resize(m.bytes.size() + 10, 0xAB);
         },
         1},
        {"link to the cut-off last record",
         [&](MapBytes& m) {
             // Add's second argument is the record that the new one links to. The wall, appended
             // last, links to the floor and heads the cell's chain. Cutting 30 bytes from the end
             // leaves (10, 10) with no storeys.
             const uint32_t last = m.Add(floor);
             m.SetCell(10, 10, 0, m.Add(wall, last));
             m.bytes.resize(m.bytes.size() - 30);
         },
         0},
        {"looping chain",
         [&](MapBytes& m) {
             // b links to a, and SetNext makes a link back to b. Reading from a goes round the
             // loop and stops at eight storeys.
             const uint32_t a = m.Add(wall), b = m.Add(floor, a);
             m.SetNext(a, b);
             m.SetCell(10, 10, 1, a);
         },
         8},
        {"shared chain",
         [&](MapBytes& m) {
             // Two tiles head the same two-record chain. Tile (10, 10) reads both records.
             const uint32_t a = m.Add(wall, m.Add(floor));
             m.SetCell(10, 10, 0, a);
             m.SetCell(11, 10, 3, a);
         },
         2},
        {"nine records, the ninth alone holding something",
         [&](MapBytes& m) {
             // The chain is eight empties and then the wall. The wall is ninth, past the
             // eight-level limit, so nothing in reach holds anything and the count is 0.
             uint32_t next = m.Add(wall);
             for (int i = 0; i < 8; ++i) next = m.Add(empty, next);
             m.SetCell(10, 10, 0, next);
         },
         0},
        {"nine records, the eighth holding something",
         [&](MapBytes& m) {
             // Seven empties, then the floor as the eighth record, then the wall as the ninth. The
             // floor is in reach, so eight storeys are read.
             uint32_t next = m.Add(wall);
             next = m.Add(floor, next);
             for (int i = 0; i < 7; ++i) next = m.Add(empty, next);
             m.SetCell(10, 10, 0, next);
         },
         8},
        {"links into the index and to the reserved record",
         [&](MapBytes& m) {
             // The fourth argument is the height and the fifth the ground floor. 0x1000 points
             // inside the index and kIndexSize at the record before record one. (10, 12) holds a
             // wall that links to 0x40.
             m.SetCell(10, 10, 4, 0x1000, 3);
             m.SetCell(10, 11, 4, kIndexSize, 3);
             m.SetCell(10, 12, 0, m.Add(wall, 0x40));
         },
         0},
        {"misaligned link",
         [&](MapBytes& m) {
             const uint32_t a = m.Add(wall);
             m.Add(floor);
             // The link points 30 bytes into a record, off any record boundary, and the case
             // expects one storey from it.
             m.SetCell(10, 10, 0, a + 30);
         },
         1},
        {"empty storeys on top",
         [&](MapBytes& m) { m.SetCell(10, 10, 0, m.Add(wall, m.Add(empty, m.Add(empty)))); },
         1},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempFolder folder;
        MapBytes bytes;
        c.build(bytes);
        const auto direct = folder.Path() / "NM3.MAP", packed = folder.Path() / "packed.MAP";
        WriteFile(direct, bytes.bytes);
        // DefragmentMap must finish with kDefragmentDone even on these damaged inputs.
        ASSERT_EQ(sectorpack::DefragmentMap(direct.c_str(), packed.c_str()), sectorpack::kDefragmentDone);
        MapStore a, b;
        ASSERT_EQ(a.Open(direct.string()), LoadResult::kLoaded);
        ASSERT_EQ(b.Open(packed.string()), LoadResult::kLoaded);
        EXPECT_EQ(a.StoreyCount(10, 10), c.storeysAt10);
        ExpectSameMap(a, b);
    }
}

// A file one byte short of the index gives kShort. The store then has no cells and refuses
// setters. A file that does not exist gives kMissing.
TEST(MapStoreDamagedFiles, ShortFileLeavesTheMapEmpty) {
    testing_support::TempFolder folder;
    WriteFile(folder.Path() / "NM1.MAP", Bytes(kIndexSize - 1, 0));
    MapStore store;
    EXPECT_EQ(store.Open((folder.Path() / "NM1.MAP").string()), LoadResult::kShort);
    EXPECT_FALSE(store.Loaded());
    EXPECT_EQ(store.Cell(1, 1), nullptr);
    EXPECT_FALSE(store.SetHeight(1, 1, 3));
    EXPECT_EQ(store.Open((folder.Path() / "none.MAP").string()), LoadResult::kMissing);
}

// Each test creates a fresh map file. File() reads it back from disk, so the checks see the bytes
// that were actually written.
class MapStoreSetters : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(store.Create(path.string()), LoadResult::kLoaded); }
    Bytes File() const { return ReadFile(path); }

    Tables tables;
    testing_support::TempFolder folder;
    // Members are built in declaration order. folder comes before path because path's initializer
    // calls folder.Path().
    std::filesystem::path path = folder.Path() / "NM5.MAP";
    MapStore store;
};

// The first storey grows the file by two records: an all-zero one at kIndexSize and the wall at
// record one. The wall's variant 2 sits at byte 19 and its id 3 at byte 20. First() counts in
// records, so it gives 1.
TEST_F(MapStoreSetters, NewFileIsTheBareIndexAndTheFirstRecordLandsAtOne) {
    EXPECT_EQ(File().size(), kIndexSize);
    ASSERT_TRUE(store.SetWall(7, 9, 0, 3, 2));
    const Bytes file = File();
    ASSERT_EQ(file.size(), kIndexSize + 2 * kRecordSize);
    EXPECT_EQ(Bytes(file.begin() + kIndexSize, file.begin() + kIndexSize + kRecordSize), Bytes(kRecordSize, 0));
    EXPECT_EQ(GetU32(file, CellAt(7, 9)), RecordAt(1));
    EXPECT_EQ(file[RecordAt(1) + 19], 2);
    EXPECT_EQ(GetU16(file, RecordAt(1) + 20), 3);
    EXPECT_EQ(store.Cell(7, 9)->First(), 1u);
}

// The top four bits of the cell word hold the height. 20 is held at 15 and -1 at 0. After the
// wall, the word is the kept 9 in those bits over the record offset.
TEST_F(MapStoreSetters, HeightIsClampedAndSurvivesAWall) {
    const std::vector<std::pair<int, int>> heights = {{20, 15}, {-1, 0}, {9, 9}};
    for (const auto& [given, stored] : heights) {
        ASSERT_TRUE(store.SetHeight(4, 4, given));
        EXPECT_EQ(GetU32(File(), CellAt(4, 4)) >> 28, static_cast<uint32_t>(stored));
    }
    ASSERT_TRUE(store.SetWall(4, 4, 0, 1, 0));
    EXPECT_EQ(GetU32(File(), CellAt(4, 4)), 9u << 28 | RecordAt(1));
    EXPECT_EQ(store.Cell(4, 4)->Height(), 9);
}

// A floor at level 3 is the floor above storey 2. The chain therefore grows to three records, with
// an empty middle one, and ends with a zero link. The file ends at RecordAt(4).
TEST_F(MapStoreSetters, FloorAtLevelThreeExtendsTheChain) {
    ASSERT_TRUE(store.SetWall(2, 3, 0, 1, 0));
    ASSERT_TRUE(store.SetFloor(2, 3, 3, 0x4005));
    const Bytes file = File();
    ASSERT_EQ(file.size(), RecordAt(4));
    EXPECT_EQ(GetU32(file, RecordAt(1)), RecordAt(2));
    EXPECT_EQ(GetU32(file, RecordAt(2)), RecordAt(3));
    EXPECT_EQ(GetU32(file, RecordAt(3)), 0u);
    EXPECT_EQ(GetU16(file, RecordAt(2) + 20), 0);
    EXPECT_EQ(GetU16(file, RecordAt(3) + 22), 0x4005);
    EXPECT_EQ(store.Level(2, 3, 2)->floorAbove, 0x4005);
    EXPECT_EQ(store.StoreyCount(2, 3), 3);
}

// Level 0's floor and overlay floor live in the cell word area, at +4 and +6, and an overlay above
// level 0 is refused. The level-1 wall and property and the level-2 floor all share the second
// record: property at +4..+10, variant at +19, wall at +20, floor at +22.
TEST_F(MapStoreSetters, EachSetterWritesOnlyItsOwnFields) {
    world::PropertyBytes warp{'W', 1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(store.SetFloor(6, 6, 0, 7));
    ASSERT_TRUE(store.SetOverlayFloor(6, 6, 0, 8));
    ASSERT_FALSE(store.SetOverlayFloor(6, 6, 1, 9));
    ASSERT_TRUE(store.SetWall(6, 6, 1, 2, 5));
    ASSERT_TRUE(store.SetProperty(6, 6, 1, warp));
    ASSERT_TRUE(store.SetFloor(6, 6, 2, 3));
    const Bytes file = File();
    EXPECT_EQ(GetU16(file, CellAt(6, 6) + 4), 7);
    EXPECT_EQ(GetU16(file, CellAt(6, 6) + 6), 8);
    const size_t level1 = RecordAt(2);
    EXPECT_EQ(Bytes(file.begin() + level1 + 4, file.begin() + level1 + 11), Bytes({'W', 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(file[level1 + 19], 5);
    EXPECT_EQ(GetU16(file, level1 + 20), 2);
    EXPECT_EQ(GetU16(file, level1 + 22), 3);
    // Clearing zeroes the property's kind byte and leaves the wall id beside it.
    ASSERT_TRUE(store.ClearProperty(6, 6, 1));
    EXPECT_EQ(File()[level1 + 4], 0);
    EXPECT_EQ(GetU16(File(), level1 + 20), 2);

    // What was written reads back from the file alike.
    MapStore again;
    ASSERT_EQ(again.Open(path.string()), LoadResult::kLoaded);
    ExpectSameMap(store, again);
}

// Column -1 or 512, wall level 8 and floor level 9 are refused without changing one byte. Record 0
// and a record not yet written both give null.
TEST_F(MapStoreSetters, OffMapAndOutOfRangeChangeNothing) {
    const Bytes before = File();
    EXPECT_FALSE(store.SetHeight(-1, 0, 3));
    EXPECT_FALSE(store.SetWall(512, 0, 0, 1, 0));
    EXPECT_FALSE(store.SetWall(0, 0, 8, 1, 0));
    EXPECT_FALSE(store.SetFloor(0, 0, 9, 1));
    EXPECT_EQ(File(), before);
    EXPECT_EQ(store.Cell(0, 512), nullptr);
    EXPECT_EQ(store.RecordByIndex(0), nullptr);
    EXPECT_EQ(store.RecordByIndex(1), nullptr);
}

// The file holds a two-record loop. Adding level 2 must give three distinct storeys and nothing at
// level 3.
TEST_F(MapStoreSetters, WritingALoopingChainBreaksTheLoop) {
    MapBytes bytes;
    const uint32_t a = bytes.Add({0, 0, 0, 1, 0}), b = bytes.Add({0, 0, 0, 2, 0}, a);
    bytes.SetNext(a, b);
    bytes.SetCell(1, 1, 0, a);
    WriteFile(path, bytes.bytes);
    ASSERT_EQ(store.Open(path.string()), LoadResult::kLoaded);
    ASSERT_TRUE(store.SetWall(1, 1, 2, 3, 0));
    EXPECT_EQ(store.Level(1, 1, 0)->wallId, 1);
    EXPECT_EQ(store.Level(1, 1, 1)->wallId, 2);
    EXPECT_EQ(store.Level(1, 1, 2)->wallId, 3);
    EXPECT_EQ(store.Level(1, 1, 3), nullptr);
}

// A limit of 6 record slots. Twelve rewrites of the same tile would pile up old storeys, so the
// count staying at 6 or below shows that compaction ran in between.
TEST_F(MapStoreSetters, AppendsNearTheOffsetLimitCompactFirstThenRefuse) {
    store.SetRecordSlotLimit(6);
    // Replacing a sector leaves old storeys behind; rewriting the same tile piles them up.
    world::SectorContents sector;
    sector.map = 5;
    sector.sector = 0;
    sector.cells[0].word = 1;
    LevelRecord record;
    record.wallId = 1;
    sector.cells[0].levels = {record};
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(store.ReplaceSector(sector)) << i;
    EXPECT_LE(store.RecordCount(), 6u);
    EXPECT_EQ(store.Level(0, 0, 0)->wallId, 1);
    // Five storeys on another tile still fit after compaction; a sixth does not.
    for (int k = 0; k < 4; ++k) ASSERT_TRUE(store.SetWall(1, 1, k, 2, 0)) << k;
    // The refused append must leave the file byte for byte as it was.
    const Bytes before = File();
    EXPECT_FALSE(store.SetWall(1, 1, 4, 2, 0));
    EXPECT_EQ(File(), before);
    EXPECT_EQ(store.Level(1, 1, 4), nullptr);
    // The mask drops the height bits. Compaction moved tile (0, 0)'s record to the first slot.
    EXPECT_EQ(GetU32(File(), CellAt(0, 0)) & 0x0FFFFFFF, RecordAt(1));
}

// Stack height is the highest storey with a usable floor. A wall alone gives 0, and a floor id
// past the table or an empty top storey does not count. Eight walls with a floor at level 7 give
// 7.
TEST_F(MapStoreSetters, StackHeightsCountUpToTheHighestStoreyInUse) {
    ASSERT_TRUE(store.SetWall(3, 3, 0, 1, 0));
    EXPECT_EQ(store.StackHeight(3, 3), 0);
    ASSERT_TRUE(store.SetFloor(3, 3, 1, 2));
    EXPECT_EQ(store.StackHeight(3, 3), 1);
    ASSERT_TRUE(store.SetFloor(3, 3, 1, 999));  // beyond the floor table: not a floor to stand on
    EXPECT_EQ(store.StackHeight(3, 3), 0);
    ASSERT_TRUE(store.SetWall(3, 3, 4, 0, 7));    // an empty storey on top counts for nothing
    EXPECT_EQ(store.StackHeight(3, 3), 0);
    for (int k = 0; k < 8; ++k) ASSERT_TRUE(store.SetWall(4, 3, k, 1, 0));
    ASSERT_TRUE(store.SetFloor(4, 3, 8 - 1, 1));
    EXPECT_EQ(store.StackHeight(4, 3), 7);
    EXPECT_EQ(store.StackHeight(5, 3), 0);
}

TEST_F(MapStoreSetters, RoofCutOff) {
    // Wall 1 is opaque (flag 0x02 clear), wall 2 see-through.
    ASSERT_TRUE(store.SetWall(10, 10, 0, 2, 0));
    ASSERT_TRUE(store.SetWall(10, 10, 2, 1, 0));
    ASSERT_TRUE(store.SetFloor(10, 10, 4, 3));
    struct Case {
        int map, z, expected;
    };
    // Map 3 gives the level of the first storey at or above z that holds an opaque wall or a
    // floor: 1, 2, 3, and 255 when none is left. Map 2 starts counting from 0 at z 0.
    for (const Case& c : std::vector<Case>{{3, 0, 1}, {3, 2, 2}, {3, 3, 3}, {3, 4, 255}, {2, 0, 0}, {2, 3, 3}}) {
        EXPECT_EQ(store.RoofCutOff(c.map, 10, 10, c.z), c.expected) << c.map << " " << c.z;
    }
    EXPECT_EQ(store.RoofCutOff(3, 20, 20, 1), 255);
    // The test expects an overlay floor at (0, 511) to change the result at the empty (20, 20)
    // from 255 to 1.
    ASSERT_TRUE(store.SetOverlayFloor(0, 511, 0, 1));
    EXPECT_EQ(store.RoofCutOff(3, 20, 20, 1), 1);
}

TEST_F(MapStoreSetters, TerrainFactorsAndGroundKind) {
    // 0x4003 sets bit 14 above the floor id 3. Level 0 then stands at height 2 with speed 1.2,
    // level 1 at height 4 and level 2 at 0. The ground kind matches the id 3, and an untouched
    // tile gives 0.
    ASSERT_TRUE(store.SetFloor(8, 8, 0, 0x4003));
    ASSERT_TRUE(store.SetFloor(8, 8, 1, 5));
    EXPECT_EQ(store.TerrainFactorsAt(8, 8, 0).groundHeight, 2);
    EXPECT_FLOAT_EQ(store.TerrainFactorsAt(8, 8, 0).speedFactor, 1.2f);
    EXPECT_EQ(store.TerrainFactorsAt(8, 8, 1).groundHeight, 4);
    EXPECT_EQ(store.TerrainFactorsAt(8, 8, 2).groundHeight, 0);
    EXPECT_EQ(store.GroundKind(8, 8), 3);
    EXPECT_EQ(store.GroundKind(9, 9), 0);
}

}  // namespace
