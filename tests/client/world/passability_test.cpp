// The two walking checks on a small map: doors, the property kinds that block, height-step walls,
// missing storeys, the view window and the occupancy of figures.
#include <gtest/gtest.h>

#include "world/entities/passability.h"
#include "world_fixtures.h"

namespace world {
namespace {

namespace flag = client::data::wall_flag;

// Wall ids of the fixture.
enum : uint16_t {
    kPlainWall = 1,
    kWalkableWall = 2,
    kStepWallLow = 3,    // height steps, step value 1 for variant 0
    kStepWallHigh = 4,   // height steps, step value 3 for variant 0
    kDoorUntilOpen = 5,  // door that blocks until fully open
    kDoorWhileOpen = 6,  // door that blocks while open at all
};

class PassabilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& walls = client::data::g_gameData.walls;
        walls.assign(6, client::data::Wall{});
        walls[kWalkableWall - 1].flags = flag::kWalkable;
        walls[kStepWallLow - 1].flags = flag::kHeightSteps;
        walls[kStepWallLow - 1].stepValues = 1u << 16;
        walls[kStepWallHigh - 1].flags = flag::kHeightSteps;
        walls[kStepWallHigh - 1].stepValues = 3u << 16;
        walls[kDoorUntilOpen - 1].flags = flag::kDoor | flag::kBlocksUntilOpen | flag::kWalkable;
        walls[kDoorWhileOpen - 1].flags = flag::kDoor | flag::kBlocksWhileOpen | flag::kWalkable;
        ASSERT_EQ(store.Create((folder.Path() / "NM1.MAP").string()), LoadResult::kLoaded);
        in.store = &store;
        in.viewX = 100;
        in.viewY = 100;
        in.guild = 3;
        in.house = 9;
        own.x = 100;
        own.y = 100;
        in.own = &own;
        in.doorOpenness = [](int, int, int) { return g_openness; };
        g_openness = 0.0f;
    }
    void TearDown() override { client::data::g_gameData.walls.clear(); }

    void Property(int x, int y, int z, uint8_t kind, uint8_t value) {
        PropertyBytes bytes{};
        bytes[0] = kind;
        bytes[1] = value;
        ASSERT_TRUE(store.SetProperty(x, y, z, bytes));
    }

    static inline float g_openness = 0.0f;
    testing_support::TempFolder folder;
    MapStore store;
    Entity own;
    PassabilityInputs in;
};

TEST_F(PassabilityTest, WallsAndDoorsByTheTwoChecks) {
    struct Case {
        const char* what;
        uint16_t wall;
        float openness;
        bool step, terrain;
    } cases[] = {
        {"no wall", 0, 0.0f, false, false},
        {"plain wall", kPlainWall, 0.0f, true, true},
        {"walkable wall", kWalkableWall, 0.0f, false, false},
        {"height steps below the top", kStepWallLow, 0.0f, false, false},
        {"height steps at the top", kStepWallHigh, 0.0f, true, false},
        {"door closed, blocks until open", kDoorUntilOpen, 0.0f, true, true},
        {"door half open, blocks until open", kDoorUntilOpen, 0.5f, true, true},
        {"door open, blocks until open", kDoorUntilOpen, 1.0f, false, false},
        {"door closed, blocks while open", kDoorWhileOpen, 0.0f, false, false},
        {"door ajar, blocks while open", kDoorWhileOpen, 0.1f, true, true},
        {"wall id past the table", 40, 0.0f, false, false},
    };
    int x = 101;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(store.SetWall(x, 102, 0, c.wall, 0));
        g_openness = c.openness;
        EXPECT_EQ(StepBlocked(in, x, 102, 0), c.step);
        EXPECT_EQ(TerrainBlocked(in, x, 102, 0), c.terrain);
        ++x;
    }
}

TEST_F(PassabilityTest, PropertiesDecideBeforeTheWall) {
    struct Case {
        const char* what;
        uint8_t kind, value;
        int16_t karma;
        bool blocked;
    } cases[] = {
        {"x set", 'x', 1, 0, true},
        {"x clear over a plain wall", 'x', 0, 0, false},
        {"good gate, good player", 'y', 1, 11, true},
        {"good gate, neutral player", 'y', 1, 10, false},
        {"evil gate, evil player", 'y', 0, -11, true},
        {"evil gate, neutral player", 'y', 0, -10, false},
        {"other guild", 'G', 4, 0, true},
        {"own guild falls to the wall", 'G', 3, 0, true},
        {"other house", 'H', 8, 0, true},
    };
    int x = 101;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Property(x, 103, 0, c.kind, c.value);
        ASSERT_TRUE(store.SetWall(x, 103, 0, kPlainWall, 0));
        own.karma = c.karma;
        EXPECT_EQ(StepBlocked(in, x, 103, 0), c.blocked);
        EXPECT_EQ(TerrainBlocked(in, x, 103, 0), c.blocked);
        ++x;
    }
    // Without an own character the alignment gates let everyone through.
    Property(120, 103, 0, 'y', 1);
    in.own = nullptr;
    EXPECT_FALSE(StepBlocked(in, 120, 103, 0));
}

TEST_F(PassabilityTest, MapEdgesWindowAndMissingStoreys) {
    EXPECT_TRUE(StepBlocked(in, -1, 100, 0));
    EXPECT_TRUE(TerrainBlocked(in, 100, 512, 0));
    // The window reaches 17 tiles before and 41 after the origin.
    EXPECT_FALSE(StepBlocked(in, 83, 141, 0));
    EXPECT_TRUE(StepBlocked(in, 82, 100, 0));
    EXPECT_TRUE(StepBlocked(in, 100, 142, 0));
    // No storey: free on the ground, above it only when the chain reaches below.
    EXPECT_FALSE(StepBlocked(in, 105, 105, 0));
    EXPECT_TRUE(StepBlocked(in, 105, 105, 2));
    ASSERT_TRUE(store.SetWall(105, 105, 0, kWalkableWall, 0));
    EXPECT_FALSE(StepBlocked(in, 105, 105, 2));
    EXPECT_TRUE(StepBlocked(in, 105, 105, 3));
    EXPECT_FALSE(TerrainBlocked(in, 105, 105, 5));
    // The origin tile is free to the path search whatever stands there.
    ASSERT_TRUE(store.SetWall(100, 100, 0, kPlainWall, 0));
    EXPECT_FALSE(TerrainBlocked(in, 100, 100, 0));
}

TEST_F(PassabilityTest, FiguresTakeTheirTileExceptOwnAndGoal) {
    DrawLists draw;
    draw.Begin(100, 100);
    Entity figure;
    figure.x = 102;
    figure.y = 100;
    draw.Enter(figure, kFigureWeight);
    Entity item;
    item.kind = kGroundItem;
    item.x = 103;
    item.y = 100;
    draw.Enter(item, kGroundPictureItemWeight);
    in.draw = &draw;
    EXPECT_TRUE(StepBlocked(in, 102, 100, 0));
    EXPECT_FALSE(StepBlocked(in, 103, 100, 0));
    EXPECT_FALSE(TerrainBlocked(in, 102, 100, 0));
    in.goal = MovementGoal{true, 102, 100, 0};
    EXPECT_FALSE(StepBlocked(in, 102, 100, 0));
    // The own tile stays free even when a figure shares it.
    in.goal = MovementGoal{};
    figure.x = 100;
    draw.Begin(100, 100);
    draw.Enter(figure, kFigureWeight);
    EXPECT_FALSE(StepBlocked(in, 100, 100, 0));
}

}  // namespace
}  // namespace world
