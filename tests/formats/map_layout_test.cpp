// The map file's link rules, and the chain limit that keeps every reader of a damaged (looping)
// chain from walking it forever.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "formats/byte_fields.h"
#include "formats/map_layout.h"

namespace {

using namespace formats;

// A map file: the tile index, the reserved record, then `records` more.
struct MapBytes {
    std::vector<uint8_t> bytes;
    // Zeroed, so every cell and next link starts at 0, which names no record.
    explicit MapBytes(size_t records) : bytes(kMapIndexSize + (1 + records) * kLevelRecordSize, 0) {}
    // Offset of a record in the file. Record 0, the reserved one, starts right at the end of the
    // tile index.
    static uint32_t Link(size_t record) { return static_cast<uint32_t>(kMapIndexSize + record * kLevelRecordSize); }
    void SetCell(size_t tile, uint32_t link, uint32_t height = 0) {
        // Packs the height into the top four bits (height << 28) above the link. Height 15 sets
        // all four bits.
        StoreU32(bytes.data() + tile * kMapCellSize + kCellLinkField, (height << 28) | link);
    }
    void SetNext(size_t record, uint32_t link) { StoreU32(bytes.data() + Link(record) + kRecordNextField, link); }
    // The view is dereferenced unchecked, so the bytes must hold at least the whole tile index.
    MapFileView View() const { return *MapFileView::Over(bytes); }
};

TEST(MapLayout, LayoutSizes) {
    EXPECT_EQ(kMapIndexSize, 0x200000u);
    EXPECT_EQ(kLevelRecordSize, 24u);
    EXPECT_EQ(kRecordPayloadField + kRecordPayloadSize, kLevelRecordSize);
    // MapTile(1, 0) is kMapSide, so x is the coordinate multiplied by the side length.
    EXPECT_EQ(MapTile(1, 0), kMapSide);  // x-major
    // One byte short of the index is refused; exactly the index, with no records, is accepted.
    EXPECT_FALSE(MapFileView::Over(std::vector<uint8_t>(kMapIndexSize - 1)));
    EXPECT_TRUE(MapFileView::Over(std::vector<uint8_t>(kMapIndexSize)));
}

TEST(MapLayout, LinksNameARecordOnlyWhereTheGameFindsOne) {
    MapBytes map(3);
    // Dropping the last byte leaves record 3 incomplete.
    map.bytes.resize(map.bytes.size() - 1);  // the third record is cut off
    const MapFileView view = map.View();
    // Only whole records count: the reserved slot plus records 1 and 2.
    EXPECT_EQ(view.RecordCount(), 3u);  // the reserved slot and two whole records
    struct Case {
        const char* name;
        uint32_t link;
        long record;  // -1: none
    };
    // A link names a record only past the reserved slot and inside a whole record. A link into the
    // middle of a record resolves to its start: Link(2) + 5 gives record 2.
    const Case cases[] = {
        {"zero", 0, -1},
        {"inside the tile index", 0x1000, -1},
        {"the reserved slot", MapBytes::Link(0), -1},
        {"first record", MapBytes::Link(1), 1},
        {"inside a record reads that record", MapBytes::Link(2) + 5, 2},
        {"the cut-off record", MapBytes::Link(3), -1},
        {"beyond the end", 0x0FFFFFF0, -1},
    };
    for (const Case& c : cases) {
        const uint8_t* record = view.Follow(c.link);
        if (c.record < 0) {
            EXPECT_EQ(record, nullptr) << c.name;
        } else {
            EXPECT_EQ(record, map.bytes.data() + MapBytes::Link(static_cast<size_t>(c.record))) << c.name;
        }
    }
}

// Every chain is cut at kMapChainLimit, whether it loops or is just long.
TEST(MapLayout, ChainsStopAfterTheLimit) {
    struct Case {
        const char* name;
        size_t records;
        void (*link)(MapBytes&);
        size_t length;
    };
    const Case cases[] = {
        {"empty cell", 1, [](MapBytes&) {}, 0},
        {"three storeys", 3,
         [](MapBytes& m) {
             // Height 15 fills the top bits, and the chain is still followed from the link bits
             // alone.
             m.SetCell(0, MapBytes::Link(1), 15);  // the height bits are no part of the link
             m.SetNext(1, MapBytes::Link(2));
             m.SetNext(2, MapBytes::Link(3));
         },
         3},
        {"a record linking itself", 1,
         [](MapBytes& m) {
             m.SetCell(0, MapBytes::Link(1));
             m.SetNext(1, MapBytes::Link(1));
         },
         kMapChainLimit},
        {"two records linking each other", 2,
         [](MapBytes& m) {
             m.SetCell(0, MapBytes::Link(1));
             m.SetNext(1, MapBytes::Link(2));
             m.SetNext(2, MapBytes::Link(1));
         },
         kMapChainLimit},
        {"a straight chain longer than any tile", 12,
         [](MapBytes& m) {
             m.SetCell(0, MapBytes::Link(1));
             for (size_t r = 1; r < 12; ++r) m.SetNext(r, MapBytes::Link(r + 1));
         },
         kMapChainLimit},
    };
    for (const Case& c : cases) {
        MapBytes map(c.records);
        c.link(map);
        // The output array holds exactly kMapChainLimit entries, which Chain must not exceed.
        const uint8_t* storeys[kMapChainLimit];
        EXPECT_EQ(map.View().Chain(0, storeys), c.length) << c.name;
    }
    EXPECT_EQ(kMapChainLimit, 8u);
}

}  // namespace
