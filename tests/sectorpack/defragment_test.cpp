// Compacting map files: the exact bytes of a compacted map built by hand, which storeys stay,
// damaged links and chains, and failures that must leave the target as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../storage/scratch_folder.h"
#include "platform/library.h"
#include "sectorpack/defragment.h"

namespace {

using Bytes = std::vector<uint8_t>;

// 512 × 512 cells of 8 bytes each, as Cell lays them out: 512 * 512 * 8 = 2,097,152 bytes, with no
// header before the first cell.
constexpr uint32_t kIndexSize = 0x200000;
// Layout as Add writes it: next link in bytes 0–3, kind at 4, the two parameters at 5 and 6,
// filler 7–18, wall variant at 19, wall at 20–21 and floor above at 22–23.
constexpr uint32_t kRecordSize = 24;

// Little-endian; only the low 16 bits of v are stored.
void SetU16(Bytes& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void SetU32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
// The top byte is widened to uint32_t before the shift, because a byte of 0x80 or more promoted to
// int would overflow when shifted by 24.
uint32_t GetU32(const Bytes& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// What a level record holds besides its link.
struct Storey {
    uint8_t kind = 0;
    uint8_t parameter0 = 0, parameter1 = 0;
    uint8_t wallVariant = 0;
    uint16_t wall = 0;
    uint16_t floorAbove = 0;
};

// An all-zero storey: Add also leaves the filler zero for kind 0, so its record is zero apart from
// its link.
const Storey kEmpty{};

// A map file: the tile index followed by the reserved record and whatever records the test adds.
struct MapFile {
    // The reserved record at kIndexSize stays zero, so the first record added lands at kIndexSize
    // + kRecordSize = 0x200018, which is also the first offset in a compacted map.
    Bytes bytes = Bytes(kIndexSize + kRecordSize, 0);

    // X-major: Cell(0, 1) is 8 and Cell(1, 0) is 4096, so tile (0, 1) comes before tile (1, 0) in
    // the index.
    static size_t Cell(uint32_t x, uint32_t y) { return (static_cast<size_t>(x) * 512 + y) * 8; }

    // Height and link are ORed without masking, so height must fit in 4 bits (0–15) and link in 28
    // bits, or they overlap.
    void SetCell(uint32_t x, uint32_t y, uint32_t height, uint32_t link, uint16_t floor1 = 0, uint16_t floor2 = 0) {
        SetU32(bytes, Cell(x, y), height << 28 | link);
        SetU16(bytes, Cell(x, y) + 4, floor1);
        SetU16(bytes, Cell(x, y) + 6, floor2);
    }
    // The returned offset is the record's byte position in the file, which is exactly the value a
    // cell or a next field stores as a link.
    uint32_t Add(const Storey& s, uint32_t next = 0) {
        const uint32_t offset = static_cast<uint32_t>(bytes.size());
        bytes.resize(bytes.size() + kRecordSize, 0);
        SetU32(bytes, offset, next);
        bytes[offset + 4] = s.kind;
        bytes[offset + 5] = s.parameter0;
        bytes[offset + 6] = s.parameter1;
        // Non-empty storeys get filler bytes 0x37 to 0x42, so a byte-for-byte comparison sees
        // whether the whole record was copied.
        for (int i = 7; i < 19; ++i) bytes[offset + i] = static_cast<uint8_t>(s.kind ? 0x30 + i : 0);
        bytes[offset + 19] = s.wallVariant;
        SetU16(bytes, offset + 20, s.wall);
        SetU16(bytes, offset + 22, s.floorAbove);
        return offset;
    }
    // A chain of storeys, bottom first; returns the link for the cell.
    uint32_t Chain(const std::vector<Storey>& storeys) {
        // Records are appended bottom first; each one's next field is then pointed at the
        // following record, and the last keeps next 0.
        std::vector<uint32_t> offsets;
        for (const Storey& s : storeys) offsets.push_back(Add(s));
        for (size_t i = 0; i + 1 < offsets.size(); ++i) SetU32(bytes, offsets[i], offsets[i + 1]);
        return offsets.empty() ? 0 : offsets[0];
    }
    // Overwrites only the next field, so tests can build links that dangle, point backwards or
    // loop.
    void Link(uint32_t recordOffset, uint32_t next) { SetU32(bytes, recordOffset, next); }
};

// Number of storeys the compacted chain of a tile holds, following its links in the output.
size_t ChainLength(const Bytes& map, uint32_t x, uint32_t y) {
    size_t length = 0;
    // The top 4 bits hold the height, so they are masked off before following the link.
    for (uint32_t link = GetU32(map, MapFile::Cell(x, y)) & 0x0FFFFFFF; link != 0; link = GetU32(map, link)) {
        EXPECT_GE(link, kIndexSize + kRecordSize);
        EXPECT_LE(link + kRecordSize, map.size());
        // Every link should start past the reserved record and fit in the file. The cap of 300 and
        // the bounds break end the loop on a cycle or a bad link, so a wrong output fails the test
        // instead of hanging or reading out of range.
        if (++length > 300 || link + kRecordSize > map.size()) break;
    }
    return length;
}

// Each test gets its own scratch folder with a source named NM1.MAP and a target named packed.map.
class Defragment : public ::testing::Test {
protected:
    ScratchFolder folder;
    std::string source = folder.File("NM1.MAP");
    std::string target = folder.File("packed.map");

    // Expects success (0) and returns the whole compacted file for comparison.
    Bytes Pack(const MapFile& map) {
        WriteBytes(source, map.bytes);
        EXPECT_EQ(sectorpack::DefragmentMap(source.c_str(), target.c_str()), 0);
        return ReadBytes(target);
    }
};

TEST_F(Defragment, CompactedMapByteForByte) {
    MapFile map;
    // Garbage first: a record no cell reaches.
    map.Add(Storey{'W', 1, 2, 3, 4, 5});
    // Tile (0, 1): a wall below, an empty storey, a floor above on top; stored top first, so
    // the compacted chain is reordered bottom first.
    const uint32_t top = map.Add(Storey{0, 0, 0, 0, 0, 0x4007});
    // Source offsets: the garbage record at 0x200018, top at +24, middle at +48, bottom at +72.
    // The next links run bottom → middle → top, which is the reverse of file order.
    const uint32_t middle = map.Add(kEmpty, top);
    const uint32_t bottom = map.Add(Storey{0, 0, 0, 2, 9, 0}, middle);
    // Height 3 sits in the top nibble; both floor fields should be copied unchanged.
    map.SetCell(0, 1, 3, bottom, 0x8011, 0x0022);
    // Tile (1, 0): a warp, then two empty storeys that are dropped.
    map.SetCell(1, 0, 15, map.Chain({Storey{'W', 0x10, 0x20}, kEmpty, kEmpty}), 5, 0);
    // Tile (511, 511): only floors and a height.
    map.SetCell(511, 511, 7, 0, 0xFFFF, 0xC001);

    // Output written by hand: the index has only three cells set, the reserved record is zero, and
    // chains follow in cell order. (0, 1) at cell offset 8 precedes (1, 0) at 4096.
    Bytes expected(kIndexSize + kRecordSize, 0);
    const uint32_t first = kIndexSize + kRecordSize;
    SetU32(expected, MapFile::Cell(0, 1), 3u << 28 | first);
    SetU16(expected, MapFile::Cell(0, 1) + 4, 0x8011);
    SetU16(expected, MapFile::Cell(0, 1) + 6, 0x0022);
    // The warp chain of (1, 0) starts after the three records of (0, 1), at first + 72; its two
    // empty storeys leave no records.
    SetU32(expected, MapFile::Cell(1, 0), 15u << 28 | (first + 3 * kRecordSize));
    SetU16(expected, MapFile::Cell(1, 0) + 4, 5);
    // No link here, so the low 28 bits stay zero and only the height and floors are set.
    SetU32(expected, MapFile::Cell(511, 511), 7u << 28);
    SetU16(expected, MapFile::Cell(511, 511) + 4, 0xFFFF);
    SetU16(expected, MapFile::Cell(511, 511) + 6, 0xC001);
    // Copies a source record as it is and rewrites only its next field, so every other byte must
    // come through unchanged.
    auto append = [&](uint32_t next, uint32_t fromOffset) {
        const size_t at = expected.size();
        expected.insert(expected.end(), map.bytes.begin() + fromOffset, map.bytes.begin() + fromOffset + kRecordSize);
        SetU32(expected, at, next);
    };
    append(first + kRecordSize, bottom);
    append(first + 2 * kRecordSize, middle);
    append(0, top);
    // The warp's source offset is read back from the cell, with its height of 15 masked off.
    append(0, GetU32(map.bytes, MapFile::Cell(1, 0)) & 0x0FFFFFFF);
    // Reserved record plus 3 + 1 storeys gives 5 records: 0x200000 + 120 bytes.
    ASSERT_EQ(expected.size(), kIndexSize + 5u * kRecordSize);

    EXPECT_EQ(Pack(map), expected);
}

TEST_F(Defragment, KeepsStoreysUpToTheHighestThatMatters) {
    // Expected counts show the rule: the chain keeps everything up to its highest storey with a
    // non-zero kind, wall or floor above, including empty storeys below it. Kind '&' with
    // parameter0 zero and a wall variant alone count as empty.
    const Storey wall{0, 0, 0, 1, 7, 0};
    const Storey floorAbove{0, 0, 0, 0, 0, 3};
    const Storey property{'*'};
    const Storey secondWall{'&', 4, 0};
    const Storey secondWallWithoutId{'&', 0, 0, 9};  // a variant, but no wall: draws nothing
    const Storey variantOnly{0, 0, 0, 5};
    const struct {
        const char* name;
        std::vector<Storey> chain;
        size_t kept;
    } cases[] = {
        {"top two storeys empty", {wall, kEmpty, kEmpty}, 1},
        {"empty middle under a meaningful top", {wall, kEmpty, property}, 3},
        {"only a second wall without id", {secondWallWithoutId}, 0},
        {"second wall with an id", {kEmpty, secondWall}, 2},
        {"floor above alone", {kEmpty, kEmpty, floorAbove}, 3},
        {"a wall variant alone", {variantOnly}, 0},
        {"all empty", {kEmpty, kEmpty, kEmpty, kEmpty}, 0},
    };
    for (const auto& c : cases) {
        MapFile map;
        // Height 4 and floors 0x1234 / 0x5678 must survive however much of the chain is dropped.
        map.SetCell(10, 20, 4, map.Chain(c.chain), 0x1234, 0x5678);
        const Bytes packed = Pack(map);
        EXPECT_EQ(ChainLength(packed, 10, 20), c.kept) << c.name;
        // Size checks that nothing beyond the index, the reserved record and the kept storeys is
        // written.
        EXPECT_EQ(packed.size(), kIndexSize + kRecordSize * (1 + c.kept)) << c.name;
        EXPECT_EQ(GetU32(packed, MapFile::Cell(10, 20)) >> 28, 4u) << c.name;
        // Reads both 16-bit floor fields as one little-endian word: floor1 low, floor2 high.
        EXPECT_EQ(GetU32(packed, MapFile::Cell(10, 20) + 4), 0x56781234u) << c.name;
    }
}

TEST_F(Defragment, MapWithoutStoreysBecomesIndexAndReservedRecord) {
    MapFile map;
    map.Chain({kEmpty, kEmpty});  // unreached
    // The unreached chain and the all-empty chain both leave nothing, while the cell keeps its
    // height of 2.
    map.SetCell(3, 3, 2, map.Chain({kEmpty}), 1, 1);
    const Bytes packed = Pack(map);
    ASSERT_EQ(packed.size(), kIndexSize + kRecordSize);
    // Checks every one of the 262,144 cells, so no link to a dropped record can survive anywhere.
    for (size_t cell = 0; cell < kIndexSize; cell += 8) ASSERT_EQ(GetU32(packed, cell) & 0x0FFFFFFF, 0u) << cell;
    EXPECT_EQ(GetU32(packed, MapFile::Cell(3, 3)), 2u << 28);
}

TEST_F(Defragment, DamagedLinksEndTheChainWhereTheGameWouldStop) {
    struct Case {
        const char* name;
        size_t kept;
        void (*build)(MapFile&);
    };
    // Each case damages the chain of cell (0, 0); kept is how many storeys must still come
    // through.
    const Case cases[] = {
        {"link beyond the end", 0, [](MapFile& m) { m.SetCell(0, 0, 0, 0x0FFFFFF0); }},
        {"link into the tile index", 0, [](MapFile& m) { m.SetCell(0, 0, 0, 0x1000); }},
        {"link to the reserved record", 0,
         [](MapFile& m) {
             // Offset kIndexSize is the reserved record itself; it is given a link of 0 and a
             // non-zero wall byte.
             m.Link(kIndexSize, 0);
             m.bytes[kIndexSize + 20] = 1;  // even a reserved record with a wall is no storey
             m.SetCell(0, 0, 0, kIndexSize);
         }},
        {"next beyond the end", 1,
         [](MapFile& m) {
             const uint32_t r = m.Add(Storey{0, 0, 0, 0, 1, 0});
             // One good storey whose next link points past the file: that storey stays and the
             // chain ends there.
             m.Link(r, 0x0FFFFFF0);
             m.SetCell(0, 0, 0, r);
         }},
        {"last record cut off", 1,
         [](MapFile& m) {
             const uint32_t r = m.Chain({Storey{0, 0, 0, 0, 1, 0}, Storey{0, 0, 0, 0, 1, 0}});
             m.SetCell(0, 0, 0, r);
             // Dropping the file's last byte leaves the second record incomplete, so only the
             // first counts.
             m.bytes.resize(m.bytes.size() - 1);
         }},
        {"straight chain longer than any tile is cut at 8", 8,
         [](MapFile& m) {
             m.SetCell(0, 0, 0, m.Chain(std::vector<Storey>(12, Storey{0, 0, 0, 0, 1, 0})));
         }},
        {"link inside a record reads that record", 2,
         [](MapFile& m) {
             const uint32_t r = m.Chain({Storey{0, 0, 0, 0, 1, 0}, Storey{0, 0, 0, 0, 1, 0}});
             // Read literally, 24 bytes from r + 5 give a zero next field and a zero wall, which
             // are empty-storey bytes. Keeping two storeys means the offset is taken as the record
             // that contains it.
             m.SetCell(0, 0, 0, r + 5);
         }},
        {"chain looping on itself is cut at 8", 8,
         [](MapFile& m) {
             const uint32_t r = m.Add(Storey{0, 0, 0, 0, 1, 0});
             // A record linked to itself repeats until the 8-storey cut, giving 8 copies.
             m.Link(r, r);
             m.SetCell(0, 0, 0, r);
         }},
    };
    for (const Case& c : cases) {
        MapFile map;
        c.build(map);
        const Bytes packed = Pack(map);
        EXPECT_EQ(ChainLength(packed, 0, 0), c.kept) << c.name;
        // The size check shows that a dropped link adds no records.
        EXPECT_EQ(packed.size(), kIndexSize + kRecordSize * (1 + c.kept)) << c.name;
    }
}

TEST_F(Defragment, SourceThatCannotBeReadWritesNoTarget) {
    // Three kinds of unreadable source all return -1: a missing file, a file one byte shorter than
    // the index, and a null path.
    EXPECT_EQ(sectorpack::DefragmentMap(folder.File("missing.map").c_str(), target.c_str()), -1);
    WriteBytes(source, Bytes(kIndexSize - 1, 0));
    EXPECT_EQ(sectorpack::DefragmentMap(source.c_str(), target.c_str()), -1);
    EXPECT_EQ(sectorpack::DefragmentMap(nullptr, target.c_str()), -1);
    // None of these failures may create the target.
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(Defragment, FailedWriteReportsAndLeavesNoPartialFile) {
    MapFile map;
    map.SetCell(1, 1, 0, map.Chain({Storey{0, 0, 0, 0, 1, 0}}));
    WriteBytes(source, map.bytes);
    // A target in a folder that does not exist is a write failure, reported as -2 rather than -1.
    EXPECT_EQ(sectorpack::DefragmentMap(source.c_str(), folder.File("no/such/folder/out.map").c_str()), -2);

    // A target that cannot be replaced (here a folder in its place) stays as it was.
    const std::string blocked = folder.File("blocked.map");
    std::filesystem::create_directories(blocked + "/inside");
    EXPECT_EQ(sectorpack::DefragmentMap(source.c_str(), blocked.c_str()), -2);
    EXPECT_TRUE(std::filesystem::is_directory(blocked + "/inside"));
    size_t files = 0;
    // Counts regular files in the folder; only NM1.MAP may be there, so no temporary or partial
    // output is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) files += entry.is_regular_file();
    EXPECT_EQ(files, 1u);  // the source alone
}

TEST_F(Defragment, SourceMayBeTheTarget) {
    MapFile map;
    map.Add(Storey{'W'});  // unreached, dropped
    map.SetCell(2, 3, 1, map.Chain({Storey{0, 0, 0, 0, 1, 0}, kEmpty}));
    // Pack writes to packed.map; compacting the source onto itself must give the same bytes.
    const Bytes expected = Pack(map);
    EXPECT_EQ(sectorpack::DefragmentMap(source.c_str(), source.c_str()), 0);
    EXPECT_EQ(ReadBytes(source), expected);
    // Compacting a compacted map changes nothing.
    EXPECT_EQ(sectorpack::DefragmentMap(source.c_str(), source.c_str()), 0);
    // The map is already compacted, so a second pass must give identical bytes.
    EXPECT_EQ(ReadBytes(source), expected);
}

TEST_F(Defragment, WindowsStyleNamesFindTheSource) {
    MapFile map;
    map.SetCell(0, 0, 0, map.Chain({Storey{0, 0, 0, 0, 1, 0}}));
    WriteBytes(source, map.bytes);
    // A 3-byte target already exists, so replacing it shows up as a change in size.
    WriteBytes(target, {1, 2, 3});
    const std::string windowsSource = folder.Path().string() + "\\nm1.map";
    const std::string windowsTarget = folder.Path().string() + "\\Packed.MAP";
    // Both names use backslashes and a different letter case from the files on disk.
    EXPECT_EQ(sectorpack::DefragmentMap(windowsSource.c_str(), windowsTarget.c_str()), 0);
    // The target exists under another case: it is replaced, not joined by a second file.
    EXPECT_EQ(ReadBytes(target).size(), kIndexSize + 2u * kRecordSize);
    // The index, the reserved record and the one storey make kIndexSize + 48 bytes.
    EXPECT_FALSE(std::filesystem::exists(folder.File("Packed.MAP")));
}

TEST_F(Defragment, EveryTileLoopingStillFitsTheLinkRange) {
    // Every tile reaching one looping storey: with chains cut at 8 storeys the compacted map holds
    // 8 records per tile, far inside the 28-bit offsets a cell can hold, and nothing is refused.
    MapFile map;
    const uint32_t loop = map.Add(Storey{0, 0, 0, 0, 1, 0});
    map.Link(loop, loop);
    for (uint32_t x = 0; x < 512; ++x)
        for (uint32_t y = 0; y < 512; ++y) map.SetCell(x, y, 0, loop);
    const Bytes packed = Pack(map);
    // 8 × 262,144 = 2,097,152 storeys plus the reserved record. The last record starts at 0x200000
    // + 24 × 2,097,152 = 52,428,800, well below the 2^28 = 268,435,456 that a 28-bit link can
    // reach.
    EXPECT_EQ(packed.size(), kIndexSize + kRecordSize * (1 + 8u * 512 * 512));
    EXPECT_EQ(ChainLength(packed, 0, 0), 8u);
    EXPECT_EQ(ChainLength(packed, 511, 511), 8u);
}

TEST(SectorPackExports, DefragmentBindsByItsDecoratedName) {
    const char* folder = std::getenv("QUORIN_GAME_DIR");
    ASSERT_NE(folder, nullptr);
    // Loads the built library from the folder named by QUORIN_GAME_DIR, so the test needs that
    // variable set.
    platform::Library* library = platform::LoadLibrary(std::string(folder) + "/SectorPack.so");
    ASSERT_NE(library, nullptr) << platform::LibraryError();
    using Entry = int32_t (*)(char*, char*);
    // The entry is bound only by its decorated name; Entry gives the signature it is called with.
    auto defragment = platform::BindEntryAs<Entry>(library, "?DefragmentMap@@YAHPAD0@Z");
    ASSERT_NE(defragment, nullptr);
    // Writable char arrays, because the entry takes char*; both paths lie in a folder that does
    // not exist, so it must return -1.
    char missing[] = "/nonexistent/quorin/NM0.MAP";
    char target[] = "/nonexistent/quorin/out.map";
    EXPECT_EQ(defragment(missing, target), -1);
    platform::FreeLibrary(library);
}

}  // namespace
