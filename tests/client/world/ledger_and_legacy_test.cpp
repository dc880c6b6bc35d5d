// The sector ledger's fields and the conversion of the older map files.
#include <gtest/gtest.h>

#include "platform/profile.h"
#include "world/legacy_map.h"
#include "world/sector_ledger.h"
#include "world_fixtures.h"

namespace {

using namespace world_test;
using world::SectorLedger;

// The cases show a row is read in six-character fields: field n covers characters 6n to 6n+5.
// Digits are read until the first non-digit, so "42x" gives 42. A field that starts with a blank
// or a letter, or lies past the row's end, reads kNoRevision. With 186 blanks the 9 opens field
// 31; with 191 blanks it is the field's last character, so the field starts blank.
TEST(SectorLedger, FieldsOfARow) {
    struct Case {
        std::string row;
        int field, revision;
    };
    const std::vector<Case> cases = {
        {"0", 0, 0},
        {"0", 1, world::kNoRevision},
        {"12    7     ", 1, 7},
        {"      7     ", 0, world::kNoRevision},
        {"abc   7     ", 0, world::kNoRevision},
        {"42x   ", 0, 42},
        {"123456", 0, 123456},
        {std::string(191, ' ') + "9", 31, world::kNoRevision},
        {std::string(186, ' ') + "9", 31, 9},
    };
    for (const Case& c : cases) EXPECT_EQ(SectorLedger::FieldRevision(c.row, c.field), c.revision) << c.row;
}

// Sector numbers are row times 32 plus field. Sector 32 is therefore field 0 of row 1, and it
// reads 0 like sector 0 of row 0.
TEST(SectorLedger, MissingRowsReadAsZeroAndAreWrittenBack) {
    testing_support::TempFolder folder;
    const SectorLedger ledger((folder.Path() / "mapdata.csm").string());
    EXPECT_EQ(ledger.Revision(3, 0), 0);
    EXPECT_EQ(ledger.Revision(3, 1), world::kNoRevision);
    // The "missing" default would come back if no row existed. Reading "0" shows that the lookup
    // wrote the row to the file.
    EXPECT_EQ(platform::ProfileGetString("map3", "sector_x_0", std::string("missing"), ledger.Path()), "0");
    const auto all = ledger.Revisions(3);
    EXPECT_EQ(all[32], 0);
    EXPECT_EQ(all[33], world::kNoRevision);
}

// Sectors 527 and 528 are fields 15 and 16 of row 16, at characters 90 to 101. Each value is
// left-aligned and padded with blanks, and the row is padded to 32 fields of 6, which is 192
// characters. Sector 1024 lies past 32 rows of 32, so recording it fails.
TEST(SectorLedger, RecordingKeepsTheOtherFields) {
    testing_support::TempFolder folder;
    const SectorLedger ledger((folder.Path() / "mapdata.csm").string());
    ASSERT_TRUE(ledger.Reset(3));
    // Sector 0 of the column (field 0) unknown, so the row starts with blanks: it must read back.
    ASSERT_TRUE(platform::ProfileWriteString("map3", "sector_x_16", "", ledger.Path()));
    ASSERT_TRUE(ledger.Record(3, 16 * 32 + 15, 5));
    ASSERT_TRUE(ledger.Record(3, 16 * 32 + 16, 12345));
    EXPECT_EQ(ledger.Revision(3, 16 * 32 + 15), 5);
    EXPECT_EQ(ledger.Revision(3, 16 * 32 + 16), 12345);
    EXPECT_EQ(ledger.Revision(3, 16 * 32 + 0), world::kNoRevision);
    const std::string row = ledger.Row(3, 16);
    EXPECT_EQ(row.size(), 192u);
    EXPECT_EQ(row.substr(90, 12), "5     12345 ");
    ASSERT_TRUE(ledger.Record(3, 16 * 32 + 15, 6));
    EXPECT_EQ(ledger.Revision(3, 16 * 32 + 16), 12345);
    EXPECT_FALSE(ledger.Record(3, 1024, 1));
    EXPECT_EQ(ledger.Revision(3, 1024), world::kNoRevision);
}

// The row is "7     8", then a zero byte, then "    9". Fields 0 and 1 read 7 and 8, and field 6
// is blank. Recording field 6 must keep both values, and the rewritten row holds no zero byte.
TEST(SectorLedger, ZeroBytesAndShortValuesReadAsBlanks) {
    testing_support::TempFolder folder;
    const auto path = folder.Path() / "mapdata.csm";
    std::string text = "[map4]\nsector_x_2=7     8";
    text += '\0';
    text += "    9\n";
    WriteFile(path, Bytes(text.begin(), text.end()));
    const SectorLedger ledger(path.string());
    EXPECT_EQ(ledger.Revision(4, 64), 7);
    EXPECT_EQ(ledger.Revision(4, 65), 8);
    EXPECT_EQ(ledger.Revision(4, 70), world::kNoRevision);
    ASSERT_TRUE(ledger.Record(4, 70, 3));
    EXPECT_EQ(ledger.Revision(4, 64), 7);
    EXPECT_EQ(ledger.Revision(4, 65), 8);
    EXPECT_EQ(ledger.Revision(4, 70), 3);
    EXPECT_EQ(ledger.Row(4, 2).find('\0'), std::string::npos);
}

// The older form: two planes of 25-byte records.
struct LegacyBytes {
    Bytes bytes;
    explicit LegacyBytes(size_t size) : bytes(size, 0) {}
    // Returns the start of a record. Each plane holds x-major records, so x steps by 512 records
    // and y by one. Plane 1 follows plane 0.
    uint8_t* P(int plane, int x, int y) {
        return bytes.data() + static_cast<size_t>(plane) * world::kLegacyPlaneSize +
               (static_cast<size_t>(x) * 512 + static_cast<size_t>(y)) * world::kLegacyRecordSize;
    }
};

// Byte 2 holds the ground floor minus one (4 reads as floor 5), and an untouched cell reads floor
// 1. Bytes 5 and 6 are the wall and its variant, and byte 17 begins a property. Plane 1's byte 2
// becomes level 0's floorAbove. A warp on plane 1 alone makes two storeys. A ground second wall
// together with plane 1 walls makes three storeys: level 1 takes the ground's second wall, and
// level 2 takes plane 1's second wall.
TEST(LegacyMap, ConvertsTilesAfterTheReservedRecord) {
    const Tables tables;
    testing_support::TempFolder folder;
    LegacyBytes legacy(2 * world::kLegacyPlaneSize);
    legacy.P(0, 0, 0)[2] = 4;   // ground floor 5
    legacy.P(0, 0, 0)[5] = 2;   // a wall at the ground
    legacy.P(0, 0, 0)[6] = 1;
    legacy.P(1, 0, 0)[2] = 3;   // floor of level 1
    legacy.P(0, 0, 1)[17] = 'B';
    legacy.P(1, 0, 2)[17] = 'W';  // only a first-storey warp: the ground storey must link to it
    for (int i = 0; i < 6; ++i) legacy.P(1, 0, 2)[18 + i] = static_cast<uint8_t>(i + 1);
    legacy.P(0, 0, 3)[17] = 'S';  // a guild marker
    legacy.P(0, 0, 3)[18] = 0x07;
    legacy.P(0, 0, 3)[19] = 0x02;
    legacy.P(0, 0, 3)[9] = 3;
    legacy.P(0, 0, 4)[11] = 9;    // a ground second wall and a first-storey wall: the former wins
    legacy.P(0, 0, 4)[16] = 4;
    legacy.P(1, 0, 4)[5] = 8;
    legacy.P(1, 0, 4)[11] = 6;    // and a second storey
    legacy.P(1, 0, 4)[16] = 2;
    WriteFile(folder.Path() / "M2.MAP", legacy.bytes);
    const auto target = folder.Path() / "NM2.MAP";
    ASSERT_TRUE(world::ConvertLegacyMap((folder.Path() / "M2.MAP").string(), target.string()));
    const Bytes file = ReadFile(target);
    // Cell (0,0) points at record 1. Record 0 is all zero bytes.
    EXPECT_EQ(GetU32(file, CellAt(0, 0)), RecordAt(1));
    EXPECT_EQ(Bytes(file.begin() + kIndexSize, file.begin() + kIndexSize + kRecordSize), Bytes(kRecordSize, 0));

    world::MapStore store;
    ASSERT_EQ(store.Open(target.string()), world::LoadResult::kLoaded);
    EXPECT_EQ(store.Cell(0, 0)->groundFloor, 5);
    EXPECT_EQ(store.Cell(9, 9)->groundFloor, 1);
    EXPECT_EQ(store.Level(0, 0, 0)->wallId, 2);
    EXPECT_EQ(store.Level(0, 0, 0)->wallVariant, 1);
    EXPECT_EQ(store.Level(0, 0, 0)->floorAbove, 3);
    EXPECT_EQ(store.Level(0, 1, 0)->property, (world::PropertyBytes{'B', 1}));
    ASSERT_EQ(store.StoreyCount(0, 2), 2);
    EXPECT_EQ(store.Level(0, 2, 1)->property, (world::PropertyBytes{'W', 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(store.Level(0, 3, 0)->property, (world::PropertyBytes{'G', 7}));
    ASSERT_EQ(store.StoreyCount(0, 4), 3);
    EXPECT_EQ(store.Level(0, 4, 1)->wallId, 9);
    EXPECT_EQ(store.Level(0, 4, 1)->wallVariant, 4);
    EXPECT_EQ(store.Level(0, 4, 2)->wallId, 6);
    EXPECT_EQ(store.Level(0, 4, 2)->wallVariant, 2);
}

// Four bytes still hold byte 2, so the floor reads 2, but byte 5 is cut off, so no storey is made.
// A missing source returns false and creates no target file.
TEST(LegacyMap, ShortAndMissingFiles) {
    testing_support::TempFolder folder;
    LegacyBytes legacy(100);
    legacy.P(0, 0, 0)[2] = 1;
    legacy.P(0, 0, 0)[5] = 1;
    legacy.bytes.resize(4);  // cut inside the first record, before its wall
    WriteFile(folder.Path() / "M7.MAP", legacy.bytes);
    const auto target = folder.Path() / "NM7.MAP";
    ASSERT_TRUE(world::ConvertLegacyMap((folder.Path() / "M7.MAP").string(), target.string()));
    world::MapStore store;
    ASSERT_EQ(store.Open(target.string()), world::LoadResult::kLoaded);
    EXPECT_EQ(store.Cell(0, 0)->groundFloor, 2);
    EXPECT_EQ(store.StoreyCount(0, 0), 0);
    EXPECT_FALSE(world::ConvertLegacyMap((folder.Path() / "M8.MAP").string(), (folder.Path() / "NM8.MAP").string()));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "NM8.MAP"));
}

}  // namespace
