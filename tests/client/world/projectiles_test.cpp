// Projectiles from their messages to their end: records, repeats, bad types, flight, walls, impact,
// and frames or jumps past the 128-frame tables.
#include <gtest/gtest.h>

#include <vector>

#include "data/game_data.h"
#include "temp_folder.h"
#include "world/lighting/projectiles.h"

namespace {

using world::lighting::Projectiles;

// Fixture that fills the global game data with four projectile types. Messages name types from 1,
// so type 1 is bolt, 2 is broken, 3 is runaway and 4 is badJump. It also creates a one-wall map
// file in a temporary folder and records every sound the projectiles play.
class ProjectileTest : public ::testing::Test {
protected:
    void SetUp() override {
        using namespace client::data;
        Projectile bolt;
        bolt.tempo = 50;  // one frame per time unit
        bolt.imageGroup = 10;
        bolt.imageNumber = 1;
        bolt.impactFrame = 4;
        // A factor of 10 on frames 0-5 is what makes a speed-10 record step 10 pixels: 10 × 10 ×
        // 0.1.
        for (int f = 0; f < 6; ++f) bolt.speedFactor[static_cast<size_t>(f)] = 10;
        bolt.nextRule[3] = kJumpToFrame;  // frames 0-3 loop
        bolt.jumpTarget[3] = 0;
        // Frame 1 plays sound 44, so one step after creation a full record's projectile reports 44
        // once.
        bolt.sound[1] = 44;
        // Read back as view.lightRadius 1.5, which is 150 / 100.
        bolt.lightRadius[0] = 150;
        Projectile broken;  // tempo 0: skipped
        Projectile runaway = bolt;  // runs off the end of its table
        runaway.nextRule[3] = kNextFrame;
        // With no jump anywhere in the table, the frame counter climbs towards 128 until the
        // projectile is dropped.
        for (size_t f = 0; f < kFramesPerSequence; ++f) runaway.nextRule[f] = kNextFrame;
        Projectile badJump = bolt;
        // A jump target beyond the 128-frame table, which must end the projectile rather than
        // index past it.
        badJump.jumpTarget[3] = 200;
        g_gameData.projectiles = {bolt, broken, runaway, badJump};
        Wall wall;
        g_gameData.walls = {wall};
        // The map must load, or every Step below would run against an empty store.
        ASSERT_EQ(store_.Create((folder_.Path() / "NM1.MAP").string()), world::LoadResult::kLoaded);
        flying_.SetSound([this](int sound, int, int) { sounds_.push_back(sound); });
    }
    void TearDown() override { client::data::ClearGameData(); }

    // speed, packed15 x, packed15 y, level, direction, type.
    static std::vector<uint8_t> Record(int speed, int x, int y, int direction, int type) {
        std::vector<uint8_t> r{static_cast<uint8_t>(speed)};
        for (int v : {x, y}) {
            if (v < 128) {
                r.push_back(static_cast<uint8_t>(0x80 | v));
            } else {
                r.push_back(static_cast<uint8_t>(v >> 8));
                r.push_back(static_cast<uint8_t>(v));
            }
        }
        r.insert(r.end(), {0, static_cast<uint8_t>(direction), static_cast<uint8_t>(type)});
        return r;
    }

    testing_support::TempFolder folder_;
    world::MapStore store_;
    Projectiles flying_;
    std::vector<int> sounds_;
};

TEST_F(ProjectileTest, MessagesMakeProjectilesAndSkipWhatTheyCannotUse) {
    std::vector<uint8_t> message = Record(6, 200, 300, 0, 1);
    for (int type : {2, 9, 0}) {
        const auto skipped = Record(6, 200, 300, 0, type);
        message.insert(message.end(), skipped.begin(), skipped.end());
    }
    message.push_back(0x80);  // the last full record again: type 0, skipped too
    // Skipped types do not fail the message; only type 1 yields a projectile.
    ASSERT_TRUE(flying_.OnMessage(message.data(), message.size()));
    ASSERT_EQ(flying_.All().size(), 1u);
    EXPECT_EQ(flying_.All().front().view.x, 200);
    EXPECT_EQ(flying_.All().front().view.y, 300);
    EXPECT_EQ(flying_.All().front().view.look, 1);
    EXPECT_DOUBLE_EQ(flying_.All().front().view.lightRadius, 1.5);

    const auto shortOne = Record(6, 1, 2, 0, 1);  // 6 bytes
    // A message that is only 6 bytes long is refused outright.
    EXPECT_FALSE(flying_.OnMessage(shortOne.data(), shortOne.size()));
    std::vector<uint8_t> cut = Record(6, 200, 300, 0, 1);
    cut.insert(cut.end(), {6, 0x01});  // a second record cut in its x
    // Cleared so that the count below covers only this message.
    flying_.Clear();
    // The trailing two-byte fragment is dropped, and the whole record before it still counts.
    EXPECT_TRUE(flying_.OnMessage(cut.data(), cut.size()));
    EXPECT_EQ(flying_.All().size(), 1u);
}

TEST_F(ProjectileTest, RepeatsFlySilently) {
    std::vector<uint8_t> message = Record(6, 200, 300, 0, 1);
    // The one-byte 0x80 repeats the record before it, giving a second projectile at the same
    // place.
    message.push_back(0x80);
    ASSERT_TRUE(flying_.OnMessage(message.data(), message.size()));
    ASSERT_EQ(flying_.All().size(), 2u);
    flying_.Step(1.0, &store_, 200, 300);
    EXPECT_EQ(sounds_, std::vector<int>{44}) << "only the full record's projectile plays frame 1's sound";
}

TEST_F(ProjectileTest, FliesAcrossTilesAndBurstsOnAWall) {
    const auto message = Record(10, 200, 300, 0, 1);  // direction 0: +screen x
    flying_.OnMessage(message.data(), message.size());
    flying_.Step(1.0, &store_, 200, 300);
    auto& p = flying_.All().front();
    EXPECT_DOUBLE_EQ(p.view.stepX, 10.0) << "speed 10 x frame speed 10 x 0.1";
    // Seven steps of 10 pixels make 70, past the 64 pixels of one tile. Direction 0 therefore
    // moves map x up by one and map y down by one.
    for (int i = 0; i < 6; ++i) flying_.Step(1.0, &store_, 200, 300);
    EXPECT_EQ(p.view.x, 201) << "past 64 pixels: one tile on";
    EXPECT_EQ(p.view.y, 299);
    // A wall on the next tile along the same diagonal, 202, 298.
    store_.SetWall(202, 298, 0, 1, 0);
    // Stops as soon as the impact frame 4 is reached, so the projectile is checked where it burst.
    for (int i = 0; i < 7 && p.frame < 4; ++i) flying_.Step(1.0, &store_, 200, 300);
    EXPECT_EQ(p.view.x, 202);
    EXPECT_GE(p.frame, 4) << "the impact frame at the wall";
}

TEST_F(ProjectileTest, FramesAndJumpsPastTheTableEndTheProjectile) {
    for (int type : {3, 4}) {
        SCOPED_TRACE(type);
        flying_.Clear();
        // Speed 0 keeps it in place, so only the frame table can end it.
        const auto message = Record(0, 200, 300, 0, type);
        flying_.OnMessage(message.data(), message.size());
        for (int i = 0; i < 300 && !flying_.All().empty(); ++i) {
            // The frame index must stay below 128 for as long as the projectile is still listed.
            ASSERT_LT(flying_.All().front().frame, 128);
            flying_.Step(1.0, &store_, 200, 300);
        }
        EXPECT_TRUE(flying_.All().empty());
    }
}

TEST_F(ProjectileTest, LeavingTheReachEndsIt) {
    const auto message = Record(100, 200, 300, 0, 1);
    flying_.OnMessage(message.data(), message.size());
    // With a null store no wall can stop it; at 100 per step it leaves the reach of the view point
    // 200, 300 and is removed.
    for (int i = 0; i < 100 && !flying_.All().empty(); ++i) flying_.Step(1.0, nullptr, 200, 300);
    EXPECT_TRUE(flying_.All().empty());
}

}  // namespace
