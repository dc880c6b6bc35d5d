// Random sectors through the test peer's encoders and the client's decoders: every form the peer
// sends reads back as the plain form it started from.
#include <gtest/gtest.h>

#include <random>

#include "testserver/peer_sectors.h"
#include "world/sector_codec.h"
#include "world_fixtures.h"

namespace {

using namespace world_test;

// Cells and storeys alike (links may differ: the compressed forms renumber records).
void ExpectSameSector(const world::SectorContents& a, const world::SectorContents& b) {
    // Height is compared in the top four bits, and the rest of each cell word only as zero or
    // nonzero, so differing record links do not fail the test.
    EXPECT_EQ(a.map, b.map);
    EXPECT_EQ(a.sector, b.sector);
    for (size_t c = 0; c < a.cells.size(); ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(a.cells[c].word >> 28, b.cells[c].word >> 28);
        EXPECT_EQ(a.cells[c].word != 0, b.cells[c].word != 0);
        EXPECT_EQ(a.cells[c].groundFloor, b.cells[c].groundFloor);
        EXPECT_EQ(a.cells[c].overlayFloor, b.cells[c].overlayFloor);
        EXPECT_EQ(a.cells[c].levels, b.cells[c].levels);
    }
}

Bytes RandomMap(std::mt19937& random, int sector, bool variants, int density) {
    MapBytes map;
    const int x0 = (sector >> 5 & 31) * 16, y0 = (sector & 31) * 16;
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    static constexpr uint8_t kKinds[] = {'*', 'L', 'z', 'y', 'x', 'H', 'G', 's', 'W', '!', '&', 'B', 'S'};
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 16; ++column) {
            // One tile in four has no ground floor, and the others take ids 1..6. Bits 14..15
            // carry a random variant only when variants is set.
            const uint16_t ground = static_cast<uint16_t>(pick(4) == 0 ? 0 : 1 + pick(6)) |
                                    static_cast<uint16_t>(variants ? pick(4) << 14 : 0);
            const uint16_t overlay = static_cast<uint16_t>(pick(3) == 0 ? 1 + pick(6) : 0);
            const uint32_t height = static_cast<uint32_t>(pick(3) == 0 ? pick(16) : 0);
            // A tile gets 0..8 storeys when pick(10) < density. Density 0 gives none, and 10 gives
            // storeys on every tile.
            const int storeys = pick(10) < density ? pick(9) : 0;
            uint32_t next = 0;
            // Storeys are added from the top down, each linking to the one added before it, so
            // next ends as the bottom storey's offset.
            for (int k = storeys - 1; k >= 0; --k) {
                Storey s;
                if (pick(2) == 0) s.wall = static_cast<uint16_t>(1 + pick(6));
                s.variant = static_cast<uint8_t>(s.wall != 0 && pick(2) == 0 ? pick(8) : 0);
                if (pick(2) == 0) s.floorAbove = static_cast<uint16_t>((1 + pick(6)) | (variants ? pick(4) << 14 : 0));
                if (pick(3) == 0) {
                    s.kind = kKinds[pick(sizeof kKinds)];
                    s.parameter = static_cast<uint8_t>(pick(256));
                }
                next = map.Add(s, next);
                if (s.kind != 0 && pick(2) == 0) {
                    // Longer parameters, as scripts and warps have.
                    for (int i = 6; i < 6 + pick(13); ++i) map.bytes[next + static_cast<uint32_t>(i)] = static_cast<uint8_t>(pick(256));
                }
            }
            map.SetCell(x0 + row, y0 + column, height, next, ground, overlay);
        }
    }
    return map.bytes;
}

TEST(PeerRoundTrip, RandomSectorsInEveryFormReadAsTheirPlainForm) {
    std::mt19937 random(1234);
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(round);
        // Rounds alternate with and without variants, and density cycles through 0..10.
        const int sector = static_cast<int>(random() % 1024);
        const bool variants = round % 2 == 0;
        const Bytes file = RandomMap(random, sector, variants, round % 11);
        const Bytes plain = testserver::PeerPlainSector(file, 3, sector);
        world::SectorContents expected;
        std::string problem;
        ASSERT_TRUE(world::ParsePlainSector(plain, &expected, &problem)) << problem;
        // message[0] names the form the peer actually used. The body after the three-byte header
        // is decoded by that form and must parse to the same sector.
        for (int form : {1, 3, 7, 0}) {
            SCOPED_TRACE(form);
            int used = 0;
            const Bytes message = testserver::PeerSectorMessage(plain, 7, form, &used);
            ASSERT_FALSE(message.empty());
            ASSERT_LE(message.size(), testserver::kLargestServerPayload);
            EXPECT_EQ(message[0], used);
            // Form 3 must be honoured when asked for, with no variants, and when the plain sector
            // plus its header fits in one payload.
            if (form == 3 && !variants && plain.size() + 3 <= testserver::kLargestServerPayload) {
                EXPECT_EQ(used, 3);
            }
            const std::span<const uint8_t> body(message.data() + 3, message.size() - 3);
            Bytes decoded;
            if (used == 3) {
                ASSERT_TRUE(world::DecodeForm3(body, &decoded, &problem)) << problem;
            } else if (used == 7) {
                ASSERT_TRUE(world::DecodeForm7(body, &decoded, &problem)) << problem;
            } else if (used == 1) {
                decoded.assign(body.begin(), body.end());
            }
            world::SectorContents got;
            ASSERT_TRUE(world::ParsePlainSector(decoded, &got, &problem)) << problem;
            ExpectSameSector(expected, got);
        }
    }
}

// Eight property storeys on each of the 256 tiles push the plain sector past one payload. Asked
// for form 1, the peer sends form 7 at under a quarter of the plain size.
TEST(PeerRoundTrip, ADenseSectorTooBigForOnePacketGoesCompressed) {
    std::mt19937 random(99);
    MapBytes map;
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column) {
            uint32_t next = 0;
            for (int k = 0; k < 8; ++k) next = map.Add({'W', static_cast<uint8_t>(k), 1, 2, 3}, next);
            map.SetCell(row, column, 1, next, 2, 0);
        }
    const Bytes plain = testserver::PeerPlainSector(map.bytes, 3, 0);
    EXPECT_GT(plain.size(), testserver::kLargestServerPayload);
    int used = 0;
    const Bytes message = testserver::PeerSectorMessage(plain, 1, 1, &used);
    EXPECT_EQ(used, 7);
    EXPECT_LT(message.size(), plain.size() / 4);
}

}  // namespace
