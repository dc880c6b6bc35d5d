// The sector forms: fixtures for both compressed forms, payloads cut anywhere, and every kind of
// damaged link; the upload builders against a store.
#include <gtest/gtest.h>

#include "world/sector_codec.h"
#include "world_fixtures.h"

namespace {

using namespace world_test;
using world::DecodeForm3;
using world::DecodeForm7;
using world::ParsePlainSector;
using world::SectorContents;

// A plain payload has a three-byte header and then 256 cells of eight bytes (3 + 256 × 8 = 2051),
// so level records start here, each 24 bytes long.
constexpr size_t kRecords = world::kPlainRecordsAt;  // 2051

// The header is the map byte and then the sector number as a little-endian 16-bit value, the same
// three bytes the upload builders must produce.
Bytes Header(uint8_t map, uint16_t sector) { return Bytes{map, static_cast<uint8_t>(sector), static_cast<uint8_t>(sector >> 8)}; }

void Append16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Append32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A plain payload: cell 0 with two storeys, cell 5 with one.
Bytes PlainSample() {
    Bytes p = Header(3, 528);
    p.resize(kRecords, 0);
    // Cell 0's 32-bit word has 2 in its top four bits, and its low bits link to the first record
    // at kRecords.
    PutU32(p, 3, 2u << 28 | static_cast<uint32_t>(kRecords));
    // The cell's ground floor sits at byte 4 and its overlay at byte 6; the plain sample sets only
    // the ground.
    PutU16(p, 3 + 4, 11);
    // Cell 5 links straight to the third record (kRecords + 48), with nothing in the top four
    // bits.
    PutU32(p, 3 + 5 * 8, static_cast<uint32_t>(kRecords + 48));
    // Three 24-byte records follow the cells: records 0 and 1 form cell 0's chain, and record 2 is
    // cell 5's only one.
    p.resize(kRecords + 72, 0);
    // A record's first four bytes link to the next record, so record 0 points at record 1; a zero
    // link ends the chain.
    PutU32(p, kRecords, static_cast<uint32_t>(kRecords + 24));
    // Bytes 20-21 of a record hold the wall id, read back as levels[0].wallId == 4.
    PutU16(p, kRecords + 20, 4);
    // Byte 4 is the record's kind, read back through Kind().
    p[kRecords + 24 + 4] = 'z';
    // Bytes 22-23 hold the floor above, read back as floorAbove == 9 on cell 5.
    PutU16(p, kRecords + 48 + 22, 9);
    return p;
}

TEST(SectorCodec, PlainSampleReadsWhole) {
    SectorContents sector;
    std::string problem;
    ASSERT_TRUE(ParsePlainSector(PlainSample(), &sector, &problem)) << problem;
    EXPECT_EQ(sector.map, 3);
    EXPECT_EQ(sector.sector, 528);
    ASSERT_EQ(sector.cells[0].levels.size(), 2u);
    EXPECT_EQ(sector.cells[0].levels[0].wallId, 4);
    // next reads 1 on a level whose record links onward.
    EXPECT_EQ(sector.cells[0].levels[0].next, 1u);
    EXPECT_EQ(sector.cells[0].levels[1].Kind(), 'z');
    EXPECT_EQ(sector.cells[5].levels[0].floorAbove, 9);
    EXPECT_TRUE(sector.cells[1].levels.empty());
}

// Each case damages one field of an otherwise valid sample, so a refusal can come only from that
// field; every refusal must also fill in the problem text.
TEST(SectorCodec, DamagedPlainPayloadsAreRefused) {
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
    };
    const std::vector<Case> cases = {
        {"empty", [](Bytes& p) { p.clear(); }},
        {"sector above 1023", [](Bytes& p) { PutU16(p, 1, 1024); }},
        {"link into the cells", [](Bytes& p) { PutU32(p, 3, 100); }},
        {"link past the payload", [](Bytes& p) { PutU32(p, 3, static_cast<uint32_t>(p.size())); }},
        {"link between records", [](Bytes& p) { PutU32(p, 3, static_cast<uint32_t>(kRecords + 1)); }},
        {"next past the payload", [](Bytes& p) { PutU32(p, kRecords + 24, static_cast<uint32_t>(kRecords + 72)); }},
        {"looping chain", [](Bytes& p) { PutU32(p, kRecords + 24, static_cast<uint32_t>(kRecords)); }},
        {"chain looping on itself", [](Bytes& p) { PutU32(p, kRecords + 48, static_cast<uint32_t>(kRecords + 48)); }},
    };
    // Each case starts from a fresh sample, so the damage of one case never carries into the next.
    for (const Case& c : cases) {
        Bytes payload = PlainSample();
        c.damage(payload);
        SectorContents sector;
        std::string problem;
        EXPECT_FALSE(ParsePlainSector(payload, &sector, &problem)) << c.name;
        EXPECT_FALSE(problem.empty()) << c.name;
    }
    // Cut anywhere: every shorter payload is refused.
    const Bytes whole = PlainSample();
    // Every prefix, from zero bytes up to one short of the whole, must fail, including cuts inside
    // the header, the cells and the last record. The problem pointer may be null.
    for (size_t length = 0; length < whole.size(); ++length) {
        SectorContents sector;
        EXPECT_FALSE(ParsePlainSector(std::span(whole.data(), length), &sector, nullptr)) << length;
    }
}

// Ten chained records are read as only the first eight, without refusing the payload.
TEST(SectorCodec, ChainsEndAfterEightRecords) {
    Bytes p = Header(3, 1);
    p.resize(kRecords + 10 * 24, 0);
    PutU32(p, 3, static_cast<uint32_t>(kRecords));
    for (uint32_t i = 0; i < 10; ++i) {
        // Record i links to record i + 1, and the tenth record's link of 0 closes the chain.
        PutU32(p, kRecords + 24 * i, i + 1 < 10 ? static_cast<uint32_t>(kRecords + 24 * (i + 1)) : 0);
        PutU16(p, kRecords + 24 * i + 20, static_cast<uint16_t>(i + 1));
    }
    SectorContents sector;
    ASSERT_TRUE(ParsePlainSector(p, &sector, nullptr));
    ASSERT_EQ(sector.cells[0].levels.size(), 8u);
    // The eighth level keeps wall 8 and still shows next == 1, because its record links on to a
    // ninth that is never read.
    EXPECT_EQ(sector.cells[0].levels[7].wallId, 8);
    EXPECT_EQ(sector.cells[0].levels[7].next, 1u);
}

// Form 3: cell 0 with the word 0xC005 (ground 5, overlay and link follow), the rest bare.
Bytes Form3Sample() {
    Bytes f = Header(3, 7);
    // The two top bits of a cell word say what follows it: for 0xC005 an overlay (6) and then a
    // 32-bit link.
    Append16(f, 0xC005);
    Append16(f, 6);
    // The link is copied as cell 0's plain word, top four bits included, and points at the single
    // raw record.
    Append32(f, 1u << 28 | static_cast<uint32_t>(kRecords));
    Append16(f, 0x4002);  // ground 2 only (bits 14-15 = 1 would mean a link follows)
    // The 32-bit link that follows is 0, and the decoder writes it as cell 1's plain word.
    Append32(f, 0);
    Append16(f, 0x8003);  // ground 3 and an overlay
    Append16(f, 4);
    // The other 253 cells are each a bare zero word, so the decoded cell table is complete.
    for (int c = 3; c < 256; ++c) Append16(f, 0);
    // Records are appended raw at 24 bytes each; only the wall id (7) is set, to check the copy.
    Bytes record(24, 0);
    PutU16(record, 20, 7);
    f.insert(f.end(), record.begin(), record.end());
    return f;
}

TEST(SectorCodec, Form3Fixture) {
    Bytes plain;
    std::string problem;
    ASSERT_TRUE(DecodeForm3(Form3Sample(), &plain, &problem)) << problem;
    // The decoded size is the cell table plus the one raw record.
    ASSERT_EQ(plain.size(), kRecords + 24);
    EXPECT_EQ(GetU32(plain, 3), 1u << 28 | static_cast<uint32_t>(kRecords));
    EXPECT_EQ(GetU16(plain, 3 + 4), 5);
    EXPECT_EQ(GetU16(plain, 3 + 6), 6);
    EXPECT_EQ(GetU16(plain, 3 + 8 + 4), 2);
    EXPECT_EQ(GetU32(plain, 3 + 8), 0u);
    EXPECT_EQ(GetU16(plain, 3 + 16 + 4), 3);
    EXPECT_EQ(GetU16(plain, 3 + 16 + 6), 4);
    EXPECT_EQ(GetU16(plain, kRecords + 20), 7);
    SectorContents sector;
    EXPECT_TRUE(ParsePlainSector(plain, &sector, nullptr));
}

// Form 7: cell 0 with an overlay and storeys, cell 1 repeating it with height 3 (0x31), the rest
// bare; records: 0x16 (floor above, wall, one more follows), a repeat, a warp (0xF6).
Bytes Form7Sample() {
    Bytes f = Header(3, 9);
    // Cell 0's flag byte 0x06 is followed by its ground (12) and overlay (13) as 16-bit values,
    // and it starts a chain of records.
    f.push_back(0x06);
    Append16(f, 12);
    Append16(f, 13);
    // 0x31 reuses cell 0's floors for cell 1 and sets its height to 3.
    f.push_back(0x31);
    for (int c = 2; c < 256; ++c) {
        f.push_back(0x00);
        // A bare cell is a zero flag byte and a 16-bit ground, so cell c gets ground c.
        Append16(f, static_cast<uint16_t>(c));
    }
    // Record flag 0x16 is followed by the floor above (21) and then the wall (22).
    f.push_back(0x16);
    Append16(f, 21);
    Append16(f, 22);
    // 0x01 is the repeat that fills slot 1 for cell 1.
    f.push_back(0x01);
    f.push_back(0x08);
    // After the 0x08 record byte, 0xF6 gives a warp with the six parameter bytes that follow.
    f.push_back(0xF6);
    for (uint8_t b : {1, 2, 3, 4, 5, 6}) f.push_back(b);
    return f;
}

TEST(SectorCodec, Form7Fixture) {
    Bytes plain;
    std::string problem;
    ASSERT_TRUE(DecodeForm7(Form7Sample(), &plain, &problem)) << problem;
    ASSERT_EQ(plain.size(), kRecords + 3 * 24);
    EXPECT_EQ(GetU32(plain, 3), static_cast<uint32_t>(kRecords));
    EXPECT_EQ(GetU16(plain, 3 + 4), 12);
    EXPECT_EQ(GetU16(plain, 3 + 6), 13);
    // Cell 1 carries height 3 in its top four bits and links to slot 1, the repeated record, while
    // keeping cell 0's ground and overlay.
    EXPECT_EQ(GetU32(plain, 3 + 8), 3u << 28 | static_cast<uint32_t>(kRecords + 24));
    EXPECT_EQ(GetU16(plain, 3 + 8 + 4), 12);
    EXPECT_EQ(GetU16(plain, 3 + 8 + 6), 13);
    // Cell 2 is bare: its word is 0 and it keeps only its ground.
    EXPECT_EQ(GetU32(plain, 3 + 16), 0u);
    EXPECT_EQ(GetU16(plain, 3 + 16 + 4), 2);
    // Slot 0: floor 21, wall 22 variant 0, next = slot 2.
    EXPECT_EQ(GetU32(plain, kRecords), static_cast<uint32_t>(kRecords + 48));
    EXPECT_EQ(GetU16(plain, kRecords + 22), 21);
    EXPECT_EQ(GetU16(plain, kRecords + 20), 22);
    // Slot 1 repeats it, without a further record.
    EXPECT_EQ(GetU32(plain, kRecords + 24), 0u);
    EXPECT_EQ(GetU16(plain, kRecords + 24 + 20), 22);
    // Slot 2: the warp.
    EXPECT_EQ(plain[kRecords + 48 + 4], 'W');
    // The warp's six parameters land at bytes 5-10 of its record, in order.
    EXPECT_EQ(Bytes(plain.begin() + kRecords + 48 + 5, plain.begin() + kRecords + 48 + 11), Bytes({1, 2, 3, 4, 5, 6}));
    SectorContents sector;
    EXPECT_TRUE(ParsePlainSector(plain, &sector, nullptr));
}

TEST(SectorCodec, Form7WallVariantsAndPropertyKinds) {
    Bytes f = Header(0, 0);
    f.push_back(0x04);
    Append16(f, 1);
    for (int c = 1; c < 256; ++c) {
        f.push_back(0x00);
        Append16(f, 0);
    }
    // The two top bits give the wall variant (3) without a variant byte, and 0x04 announces
    // another record.
    f.push_back(0x10 | 0xC0 | 0x04);  // wall, variant 3 from the flag bits, more follows
    Append16(f, 5);
    // 0x20 makes a variant byte (9) follow the wall, and 0x08 a property whose count byte 0x0F has
    // no built-in kind, so a kind byte ('s') comes next.
    f.push_back(0x30 | 0x08);         // wall with its own variant byte, and a property by kind byte
    Append16(f, 6);
    f.push_back(9);
    f.push_back(0x0F);                // 15 parameters count as 14
    f.push_back('s');
    for (int i = 0; i < 14; ++i) f.push_back(static_cast<uint8_t>('a' + i));
    Bytes plain;
    std::string problem;
    ASSERT_TRUE(DecodeForm7(f, &plain, &problem)) << problem;
    // The variant lands at byte 19 of the record.
    EXPECT_EQ(plain[kRecords + 19], 3);
    EXPECT_EQ(plain[kRecords + 24 + 19], 9);
    EXPECT_EQ(plain[kRecords + 24 + 4], 's');
    // Parameters run from byte 5 to byte 18, so the 14th parameter is the last one a record can
    // hold.
    EXPECT_EQ(plain[kRecords + 24 + 18], 'a' + 13);
}

TEST(SectorCodec, CompressedFormsCutAnywhereOrShortOfRecordsAreRefused) {
    const Bytes form7 = Form7Sample(), form3 = Form3Sample();
    // A prefix may decode, but then the plain result must still fail to parse; at least one of the
    // two steps has to refuse.
    for (size_t length = 0; length < form7.size(); ++length) {
        Bytes plain;
        std::string problem;
        const bool decoded = DecodeForm7(std::span(form7.data(), length), &plain, &problem);
        SectorContents sector;
        EXPECT_FALSE(decoded && ParsePlainSector(plain, &sector, nullptr)) << "form 7 cut at " << length;
    }
    for (size_t length = 0; length < form3.size(); ++length) {
        Bytes plain;
        const bool decoded = DecodeForm3(std::span(form3.data(), length), &plain, nullptr);
        SectorContents sector;
        EXPECT_FALSE(decoded && ParsePlainSector(plain, &sector, nullptr)) << "form 3 cut at " << length;
    }
    Bytes announcing = Form7Sample();
    // Dropping the last nine bytes leaves a record announced with no bytes behind it, and the
    // problem text must name it.
    announcing.resize(announcing.size() - 9);  // the warp record missing altogether
    Bytes plain;
    std::string problem;
    EXPECT_FALSE(DecodeForm7(announcing, &plain, &problem));
    EXPECT_NE(problem.find("more level records"), std::string::npos);
    Bytes high = Form7Sample();
    // Sector 2000 is past 1023, and both decoders refuse it.
    PutU16(high, 1, 2000);
    EXPECT_FALSE(DecodeForm7(high, &plain, nullptr));
    EXPECT_FALSE(DecodeForm3(high, &plain, nullptr));
}

TEST(SectorCodec, UploadBuildersDescribeTheStore) {
    const Tables tables(8, 4, 0x00, 0x04 | 0x01);
    testing_support::TempFolder folder;
    world::MapStore store;
    ASSERT_EQ(store.Create((folder.Path() / "NM3.MAP").string()), world::LoadResult::kLoaded);
    // Sector 33: tiles x 16-31, y 16-31.
    ASSERT_TRUE(store.SetFloor(16, 16, 0, 3));
    ASSERT_TRUE(store.SetHeight(16, 16, 2));
    ASSERT_TRUE(store.SetWall(16, 16, 0, 1, 0));
    // A floor on level 1 is sent as level 0's floorAbove rather than as a level of its own.
    ASSERT_TRUE(store.SetFloor(16, 16, 1, 4));
    // A wall on level 1 alone still makes cell 1 send two records: an empty level 0 ahead of it.
    ASSERT_TRUE(store.SetWall(16, 17, 1, 2, 0));
    ASSERT_TRUE(store.SetProperty(16, 18, 0, world::PropertyBytes{'z', 1}));
    ASSERT_TRUE(store.SetProperty(16, 19, 0, world::PropertyBytes{'x', 1}));
    ASSERT_TRUE(store.SetWall(16, 20, 2, 0, 0));  // empty storeys only: not sent

    // Cells 0-3 send 1 + 2 + 1 + 1 records, which is the 5 × 24 bytes checked below.
    const Bytes payload = world::BuildSectorPayload(store, 3, 33);
    SectorContents sector;
    std::string problem;
    ASSERT_TRUE(ParsePlainSector(payload, &sector, &problem)) << problem;
    EXPECT_EQ(sector.map, 3);
    EXPECT_EQ(sector.sector, 33);
    // The height set on (16,16) shows up in the top four bits of the cell word.
    EXPECT_EQ(sector.cells[0].word >> 28, 2u);
    EXPECT_EQ(sector.cells[0].groundFloor, 3);
    ASSERT_EQ(sector.cells[0].levels.size(), 1u);
    EXPECT_EQ(sector.cells[0].levels[0].floorAbove, 4);
    EXPECT_EQ(sector.cells[1].levels.size(), 2u);
    EXPECT_TRUE(sector.cells[4].levels.empty());
    EXPECT_EQ(payload.size(), kRecords + 5 * 24);

    const Bytes block = world::BuildAttributeBlock(store, 3, 33);
    ASSERT_EQ(block.size(), world::kAttributeBlockBytes);
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 3), Header(3, 33));
    // The block is the header followed by eight bytes per cell, one for each level 0-7.
    auto at = [&](int column, int level) { return block[3 + static_cast<size_t>(column * 8 + level)]; };
    EXPECT_EQ(at(0, 0), 0x80 | 1);  // ground floor; wall 1 is not walkable
    EXPECT_EQ(at(0, 1), 0x80);      // the floor above level 0
    EXPECT_EQ(at(1, 1), 7);
    EXPECT_EQ(at(2, 0), 3);         // lava
    EXPECT_EQ(at(3, 0), 1);         // wall override, blocked
    EXPECT_EQ(at(5, 0), 0);
    EXPECT_EQ(world::BuildSectorHeader(3, 33), Header(3, 33));
}

}  // namespace
