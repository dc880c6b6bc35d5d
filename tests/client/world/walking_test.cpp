// The own character's movement control: the tile under the pointer, path searches on small grid
// fixtures, the merging of straight steps, both direction rules and the line of fire as tables; then
// acting on an entity (player, talkable, monster x Tab x NoAttack x timers x can-strike) against the
// real entity list with the requests recorded, and a walk around a wall on a real map store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/client_state.h"
#include "data/game_data.h"
#include "temp_folder.h"
#include "world/entities/entity_list.h"
#include "world/entities/entity_state.h"
#include "world/entities/passability.h"
#include "world/entities/view.h"
#include "world/walking/movement_control.h"
#include "world/walking/path_search.h"
#include "world/world_client.h"

namespace world::walking {
namespace {

using Bytes = std::vector<uint8_t>;

// A grid from rows of text around the own cell: '.' open, '#' blocked, '+' a step up, '-' a step
// down, '~' a slow floor (speed factor 0.5). Row 0 of the text is window row `top`, column 0 is
// window column `left`; everything outside the text is open.
Grid GridFrom(const std::vector<std::string>& rows, int32_t left, int32_t top) {
    Grid grid;
    // Every cell is reset before the text is applied, so cells the text does not cover are open,
    // cost 1 and flat, whatever a Grid holds when constructed.
    for (Cell& cell : grid) cell = Cell{false, 1.0f, 0};
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            // Text column c and text row r land on window column left + c and window row top + r.
            Cell& cell = grid[CellIndex(left + static_cast<int32_t>(c), top + static_cast<int32_t>(r))];
            switch (rows[r][c]) {
                case '#': cell.blocked = true; break;
                case '+': cell.levelStep = 1; break;
                case '-': cell.levelStep = -1; break;
                // A speed factor of 0.5 is stored as its reciprocal, a cost of 2 per cell.
                case '~': cell.cost = 2.0f; break;
                default: break;
            }
        }
    return grid;
}

// Where a plan leads from (column, row).
std::pair<int32_t, int32_t> Walk(int32_t column, int32_t row, const std::vector<int32_t>& plan) {
    // The level flags are masked off each code before its offset is looked up, so a stair step
    // moves like the flat step it carries.
    for (int32_t code : plan) {
        const Offset offset = MoveDirOffset(code & kMoveDirMask);
        column += offset.dx;
        row += offset.dy;
    }
    return {column, row};
}

// Each case gives a pointer point, scroll and level offsets and the expected tile; the view origin
// tile (100, 100) lies at screen (320, 160). In these cases 64 pixels to the right add one to x
// and take one from y, so (384, 160) gives (101, 99), and 32 pixels down add one to both, so (320,
// 192) gives (101, 101).
TEST(TileUnderPointer, RoundsTowardMinusInfinity) {
    struct Case {
        int32_t px, py, sx, sy, sz;
        int32_t x, y;
    } cases[] = {
        {320, 160, 0, 0, 0, 100, 100},    // the view origin tile
        {319, 160, 0, 0, 0, 100, 100},    // H rounds toward zero: -1 / 2 = 0
        {320, 159, 0, 0, 0, 99, 99},      // T = -1 lies in the tile before
        {256, 160, 0, 0, 0, 99, 101},     // half a tile left: x - 1, y + 1
        {384, 160, 0, 0, 0, 101, 99},
        {320, 192, 0, 0, 0, 101, 101},
        {320, 160, 0, 0, 32, 101, 101},   // the level offset adds to T
        {320, 160, 0, 32, 0, 99, 99},
        {0, 160, -65536, 0, 0, 95, 105},  // F is taken as 16 bits: 65216 becomes -320
    };
    for (const Case& c : cases) {
        const Tile tile = TileUnderPointer(c.px, c.py, c.sx, c.sy, c.sz, 100, 100);
        EXPECT_EQ(tile.x, c.x) << c.px << "," << c.py;
        EXPECT_EQ(tile.y, c.y) << c.px << "," << c.py;
    }
}

// Every fixture is placed at window (14, 14) and every search starts on the own cell (17, 17).
TEST(PathSearch, FindsDetoursAndGivesUpAtTheWindowAndTheSweeps) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;  // placed with its top-left cell at window (14, 14)
        int32_t destinationColumn, destinationRow;
        bool found;
        size_t maxSteps;  // the plan's length at most (0: not checked)
    } cases[] = {
        {"straight", {}, 22, 17, true, 5},
        {"diagonal", {}, 20, 20, true, 3},
        {"around a wall",
         {"......",
          "......",
          "....#.",
          "....#.",
          "....#.",
          "......"},
         20, 17, true, 5},
        {"enclosed", {"#####", "#...#", "#...#", "#...#", "#####"}, 22, 17, false, 0},
        {"the destination itself blocked", {"......", "......", "......", "......", "......", "....#."}, 18, 19, false, 0},
        {"outside the window", {}, 59, 17, false, 0},
        {"beyond the last sweep", {}, 56, 17, false, 0},
        {"just within the sweeps", {}, 52, 17, true, 35},
    };
    // The last three cases bound the search: a destination 35 columns east (52) is reached in at
    // most 35 steps, 39 columns east (56) is past the last sweep, and column 59 is outside the
    // window.
    for (const Case& c : cases) {
        const Grid grid = GridFrom(c.rows, 14, 14);
        const SearchResult result = SearchPath(grid, 17, 17, c.destinationColumn, c.destinationRow);
        ASSERT_EQ(result.found, c.found) << c.what;
        // Cases that expect no path only check that nothing was found.
        if (!c.found) continue;
        EXPECT_EQ(Walk(17, 17, result.plan), std::make_pair(c.destinationColumn, c.destinationRow)) << c.what;
        // For example, the straight case walks 17 to 22 along one row, so it must not take more
        // than 5 steps; the wall case has column 18 blocked on rows 16 to 18 and must get round it
        // in 5.
        if (c.maxSteps != 0) EXPECT_LE(result.plan.size(), c.maxSteps) << c.what;
        // Never through a blocked cell.
        int32_t column = 17, row = 17;
        // Replays the plan cell by cell, so the destination itself is checked too.
        for (int32_t code : result.plan) {
            const Offset offset = MoveDirOffset(code & kMoveDirMask);
            column += offset.dx;
            row += offset.dy;
            EXPECT_FALSE(grid[CellIndex(column, row)].blocked) << c.what << " at " << column << "," << row;
        }
    }
    // A slow floor is walked around when the way around costs less.
    const Grid slow = GridFrom({"...", "~~~", "..."}, 18, 16);
    const SearchResult around = SearchPath(slow, 17, 17, 21, 17);
    ASSERT_TRUE(around.found);
    int32_t column = 17, row = 17;
    for (int32_t code : around.plan) {
        const Offset offset = MoveDirOffset(code & kMoveDirMask);
        column += offset.dx;
        row += offset.dy;
        // Until column 21 is reached, every cell stepped on must lie off the slow row 17.
        if (column != 21) EXPECT_NE(row, 17) << "stepped on the slow floor at " << column;
    }
}

TEST(PathSearch, LevelStepsCarryTheirFlagsAndAreNotMergedWithFlatSteps) {
    // One step up onto (18, 17), then on to (19, 16).
    const Grid grid = GridFrom({"...", ".+.", "..."}, 17, 16);
    // Blocking these five cells closes every other two-step route from (17, 17) to (19, 16), so
    // the search has to climb the stair.
    Grid blocked = grid;
    blocked[CellIndex(18, 16)].blocked = true;  // keep the path through the stair
    blocked[CellIndex(19, 17)].blocked = true;
    blocked[CellIndex(17, 16)].blocked = true;
    blocked[CellIndex(19, 18)].blocked = true;
    blocked[CellIndex(18, 18)].blocked = true;
    const SearchResult result = SearchPath(blocked, 17, 17, 19, 16);
    ASSERT_TRUE(result.found);
    ASSERT_EQ(result.plan.size(), 2u);
    // Moving east onto the stair is direction 2, carrying the up flag; the step on to (19, 16) is
    // north-east, direction 8, with no flag.
    EXPECT_EQ(result.plan[0], 2 | kLevelUpFlag);
    EXPECT_EQ(result.plan[1], 8);
}

TEST(PathSearch, StraightStepsAtRightAnglesMergeFromTheDestinationsEnd) {
    struct Case {
        std::vector<int32_t> plan, merged;
    } cases[] = {
        {{1, 3}, {5}},
        {{3, 1}, {5}},
        {{1, 4}, {7}},
        {{2, 3}, {8}},
        {{4, 2}, {6}},
        {{1, 3, 1}, {1, 5}},
        {{1, 3, 1, 3}, {5, 5}},
        {{1, 2}, {1, 2}},
        {{5, 3}, {5, 3}},
        {{1 | kLevelUpFlag, 3}, {1 | kLevelUpFlag, 3}},
        {{1 | kLevelDownFlag, 3 | kLevelDownFlag}, {5 | kLevelDownFlag}},
        {{}, {}},
        {{4}, {4}},
    };
    // In these cases two straight steps at right angles become one diagonal, e.g. west 1 and north
    // 3 give north-west 5; pairing starts at the plan's end, so {1, 3, 1} keeps its first 1.
    // Opposite or diagonal neighbours stay apart, as do steps whose level flags differ; equal
    // flags are kept on the merged step.
    for (Case& c : cases) {
        std::vector<int32_t> plan = c.plan;
        MergeDiagonals(plan);
        EXPECT_EQ(plan, c.merged);
    }
}

TEST(Directions, TableAndAngleRules) {
    // Facing 0 is west, 1 east, 2 north, 3 south, 4 north-west, 5 south-east, 6 south-west and 7
    // north-east; the zero offset gives 0.
    const int32_t table[3][3] = {{4, 2, 7}, {0, 0, 1}, {6, 3, 5}};  // [dy + 1][dx + 1]
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) EXPECT_EQ(TableFacing(dx, dy), table[dy + 1][dx + 1]) << dx << "," << dy;
    struct Case {
        int32_t dx, dy, facing;
    } cases[] = {{3, 3, 5}, {-2, -2, 4}, {5, 0, 1}, {-5, 0, 0}, {0, -4, 2}, {0, 4, 3},
                 {2, -1, 7}, {-1, 2, 6}, {4, -4, 7}, {-4, 4, 6}, {1, 9, 3}, {-9, -1, 0}};
    // The angle rule picks the nearest of the eight directions, e.g. (2, -1) is about 27 degrees
    // off the row, nearer the diagonal's 45 than 0, so facing 7.
    for (const Case& c : cases) EXPECT_EQ(AngleFacing(c.dx, c.dy, 0), c.facing) << c.dx << "," << c.dy;
    // With no offset at all the facing passed in is returned unchanged.
    EXPECT_EQ(AngleFacing(0, 0, 6), 6);
}

TEST(Directions, MoveDirsAndKeySteps) {
    // Move direction d is facing d - 1, so direction 1 is west and 8 north-east; 0 is not a move
    // direction.
    for (int32_t dir = 1; dir <= 8; ++dir) {
        const Offset offset = MoveDirOffset(dir);
        EXPECT_EQ(MoveDirOf(offset.dx, offset.dy), dir);
        EXPECT_EQ(TableFacing(offset.dx, offset.dy), dir - 1);
    }
    struct Case {
        uint8_t bits;
        bool acts;
        int32_t dx, dy, facing;
    } cases[] = {
        {0x80, true, -1, 1, 6}, {0x40, true, 1, -1, 7}, {0x20, true, -1, -1, 4}, {0x10, true, 1, 1, 5},
        {0x08, true, -1, 0, 0}, {0xA0, true, -1, 0, 0}, {0x04, true, 1, 0, 1},   {0x50, true, 1, 0, 1},
        {0x02, true, 0, -1, 2}, {0x60, true, 0, -1, 2}, {0x01, true, 0, 1, 3},   {0x90, true, 0, 1, 3},
        {0xC0, false, 0, 0, 0}, {0x30, false, 0, 0, 0}, {0x88, false, 0, 0, 0},  {0x00, false, 0, 0, 0},
    };
    // In these cases each single bit is one of the eight steps, two diagonal bits sharing an axis
    // give the straight step along it (0xA0 is west), and pairs that cancel, a diagonal mixed with
    // a straight bit, or no bits give no step.
    for (const Case& c : cases) {
        KeyStep step;
        ASSERT_EQ(KeyStepOf(c.bits, &step), c.acts) << int(c.bits);
        if (!c.acts) continue;
        EXPECT_EQ(step.dx, c.dx) << int(c.bits);
        EXPECT_EQ(step.dy, c.dy) << int(c.bits);
        EXPECT_EQ(step.facing, c.facing) << int(c.bits);
    }
}

TEST(LineOfFire, BlockedByTerrainBetweenButNotAtTheShooter) {
    struct Wall {
        int32_t column, row;
    };
    struct Case {
        const char* what;
        int32_t a, c;
        std::vector<Wall> walls;
        LineOfFire result;
    } cases[] = {
        {"open", 22, 17, {}, LineOfFire::kClear},
        {"wall between", 22, 17, {{19, 17}}, LineOfFire::kBlocked},
        {"wall at the shooter", 22, 17, {{17, 17}}, LineOfFire::kClear},
        {"wall beside the line", 22, 17, {{19, 18}}, LineOfFire::kClear},
        {"wall at the target", 22, 17, {{22, 17}}, LineOfFire::kClear},
        {"diagonal wall", 21, 21, {{19, 19}}, LineOfFire::kBlocked},
        {"outside", 59, 17, {}, LineOfFire::kOutside},
        {"outside before", -1, 17, {}, LineOfFire::kOutside},
    };
    // The target is given as (a, c); the shooter stands on the own cell (17, 17). Walls on the
    // shooter's cell or the target's cell do not block, and columns -1 and 59 are reported as
    // outside.
    for (const Case& c : cases) {
        // The case is const, so its walls are copied to hand the callback a non-const context
        // pointer.
        std::vector<Wall> walls = c.walls;
        const LineOfFire result = TraceLineOfFire(
            c.a, c.c,
            [](void* context, int32_t column, int32_t row) {
                for (const Wall& wall : *static_cast<std::vector<Wall>*>(context))
                    if (wall.column == column && wall.row == row) return true;
                return false;
            },
            &walls);
        EXPECT_EQ(result, c.result) << c.what;
    }
}

// The real entity list, view and map store with the requests recorded.
class ActingTest : public ::testing::Test {
protected:
    // Every global the movement code reads is reset, so no test sees timers, orders or entities
    // left by another; the view and its anchor tile are both put on (100, 100).
    void SetUp() override {
        TheEntities().Clear();
        ResetMovement();
        TheEntityState() = EntityState();
        TheMovementSlots() = MovementSlots();
        TheView() = ViewState();
        TheView().x = 100;
        TheView().y = 100;
        TheView().SetAnchorTile(100, 100);
        sent.clear();
        lines.clear();
        now = 10000;
        tab = false;
        client::g_client.player = client::PlayerSettings();
        EntityServices& services = TheEntityServices();
        // Each request is recorded as its channel byte followed by the payload, the same layout as
        // a case's expected request.
        services.send = [](uint8_t channel, const uint8_t* payload, size_t length) {
            Bytes packet{channel};
            packet.insert(packet.end(), payload, payload + length);
            sent.push_back(packet);
            return true;
        };
        // The clock reads the static now, so a test advances time by adding to it.
        services.now = [] { return now; };
        services.random = [] { return 0; };
        MovementSlots& slots = TheMovementSlots();
        slots.statusLine = [](const std::string& text) { lines.push_back(text); };
        slots.tabHeld = [] { return tab; };
        auto& monsters = client::data::g_gameData.monsters;
        // Two monster types; the second, type 2, is given talk values and is the talkable one in
        // the cases.
        monsters.assign(2, client::data::MonsterType{});
        monsters[1].talkA = 3;  // monster type 2 talks
        monsters[1].talkB = 4;
        own = TheEntities().CreateCharacter(7);
        TheEntities().SetOwn(own);
        Place(*own, 100, 100);
    }
    void TearDown() override {
        TheEntities().Clear();
        TheEntityServices() = EntityServices();
        TheMovementSlots() = MovementSlots();
        client::data::g_gameData.monsters.clear();
        client::g_client.player = client::PlayerSettings();
        ResetMovement();
    }
    // Position and target are set equal so the entity stands still on its tile rather than being
    // mid-step.
    static void Place(Entity& e, int32_t x, int32_t y) {
        e.x = e.targetX = x;
        e.y = e.targetY = y;
        e.level = e.targetLevel = 0;
    }
    Entity* Character(int32_t id, int32_t x, int32_t y, int32_t monsterType = 1) {
        Entity* e = TheEntities().CreateCharacter(id);
        Place(*e, x, y);
        // The monster type is kept in itemLook.
        e->itemLook = monsterType;
        return e;
    }

    // The service and slot lambdas capture nothing, so what they record and read lives in these
    // statics.
    static inline std::vector<Bytes> sent;
    static inline std::vector<std::string> lines;
    static inline uint32_t now = 0;
    static inline bool tab = false;
    Entity* own = nullptr;
};

// In these cases ids from 8192 up are monsters and the request carries the id minus 8192 (8197
// gives 5); 12 is a player, and 20000 is treated as neither. Tab turns a strike on a player into a
// mark on channel 32 and gives a monster nothing.
TEST_F(ActingTest, EachKindOfEntityGetsItsRequestOrNothing) {
    struct Case {
        const char* what;
        int32_t id;
        int32_t monsterType;
        bool tabHeld, noAttack, ownStepping;
        Bytes request;  // channel first; empty: nothing is sent
        bool villainy;
    } cases[] = {
        {"player", 12, 1, false, false, false, {8, 12, 1}, false},
        {"player, NoAttack", 12, 1, false, true, false, {}, true},
        {"player while stepping", 12, 1, false, false, true, {}, false},
        {"player with Tab", 12, 1, true, false, false, {32, 12}, false},
        {"player with Tab, NoAttack", 12, 1, true, true, false, {}, true},
        {"monster", 8192 + 5, 1, false, false, false, {10, 5, 0, 1}, false},
        {"monster, NoAttack", 8192 + 5, 1, false, true, false, {}, true},
        {"monster while stepping", 8192 + 5, 1, false, false, true, {}, false},
        {"monster with Tab", 8192 + 5, 1, true, false, false, {}, false},
        {"talkable monster", 8192 + 300, 2, false, false, false, {46, 0x2C, 1}, false},
        {"talkable monster, NoAttack", 8192 + 300, 2, false, true, false, {}, true},
        {"talkable monster while stepping", 8192 + 300, 2, false, false, true, {46, 0x2C, 1}, false},
        {"no player and no monster", 20000, 1, false, false, false, {}, false},
    };
    // The own character and movement are rebuilt for each case so no timer or animation from the
    // previous case carries over.
    for (const Case& c : cases) {
        TheEntities().Clear();
        own = TheEntities().CreateCharacter(7);
        TheEntities().SetOwn(own);
        Place(*own, 100, 100);
        // Facing 1 is east, towards the target placed on the next tile at (101, 100).
        own->facing = 1;
        // A non-zero stepX puts the own character mid-step, which stops strikes but not talking.
        own->stepX = c.ownStepping ? 4.0f : 0.0f;
        ResetMovement();
        sent.clear();
        lines.clear();
        tab = c.tabHeld;
        client::g_client.player.noAttack = c.noAttack ? 1 : 0;
        const Entity* target = Character(c.id, 101, 100, c.monsterType);
        ActOnEntity(*target);
        if (c.request.empty()) {
            EXPECT_TRUE(sent.empty()) << c.what;
        } else {
            ASSERT_EQ(sent.size(), 1u) << c.what;
            EXPECT_EQ(sent[0], c.request) << c.what;
        }
        // The villainy line appears exactly when NoAttack refuses the request.
        EXPECT_EQ(!lines.empty() && lines[0] == kVillainyLine, c.villainy) << c.what;
        // A strike starts the own punch or kick.
        const bool struck = !c.request.empty() && (c.request[0] == 8 || c.request[0] == 10);
        // Only strikes, channels 8 and 10, set the own character animating.
        EXPECT_EQ(own->animating != 0, struck) << c.what;
    }
}

TEST_F(ActingTest, TimersLetOneTalkAndOneMarkThroughEveryTwoAndAHalfSeconds) {
    // A type 2 monster on the diagonal neighbour, so every accepted call is a talk request.
    const Entity* shopkeeper = Character(8192 + 3, 101, 101, 2);
    ActOnEntity(*shopkeeper);
    // 2499 ms after the first talk is still too soon; 2500 is enough.
    now += 2499;
    ActOnEntity(*shopkeeper);
    EXPECT_EQ(sent.size(), 1u);
    now += 1;
    ActOnEntity(*shopkeeper);
    EXPECT_EQ(sent.size(), 2u);

    // The mark timer restarts even when a later check refuses.
    sent.clear();
    tab = true;
    const Entity* player = Character(40, 99, 100);
    // Animating makes this mark fail, yet the mark timer is restarted, so the next call at once is
    // refused as well.
    own->animating = 1;
    ActOnEntity(*player);
    own->animating = 0;
    ActOnEntity(*player);
    EXPECT_TRUE(sent.empty());
    now += 2500;
    ActOnEntity(*player);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Bytes{32, 40}));

    // Nothing while frozen, nor on the own tile.
    sent.clear();
    tab = false;
    // A positive freeze time refuses the act; the next target stands on the own tile (100, 100)
    // and is refused too.
    TheEntityState().freezeTime = 3.0f;
    ActOnEntity(*player);
    TheEntityState().freezeTime = 0.0f;
    const Entity* underfoot = Character(41, 100, 100);
    ActOnEntity(*underfoot);
    EXPECT_TRUE(sent.empty());
}

TEST_F(ActingTest, CanStrikeFollowsTheAnimationState) {
    struct Case {
        const char* what;
        int32_t look;
        float stepX, liftNow;
        int32_t animating;
        const char* animName;
        bool animEnded;
        uint32_t animMode;
        int32_t animSub;
        bool canStrike;
    } cases[] = {
        {"standing", 0, 0, 0, 0, "stand", false, 1, 1, true},
        {"stepping", 0, 2, 0, 0, "walk", false, 2, 2, false},
        {"lifting", 0, 0, 5, 0, "stand", false, 1, 1, false},
        {"punching", 0, 0, 0, 0, "Punch", false, 3, 3, false},
        {"punch ended, still in state 3", 0, 0, 0, 0, "punch", true, 3, 3, false},
        {"kick ended, back to 1", 0, 0, 0, 0, "KICK", true, 1, 1, true},
        {"into combat", 0, 0, 0, 0, "stand2combat", false, 1, 1, false},
        {"in transition", 0, 0, 0, 0, "stand", false, 1 | (1u << 24), 1, false},
        {"state requested", 0, 0, 0, 0, "stand", false, 1, 2, false},
        {"creature", 4, 0, 0, 0, "stand", false, 3, 0, true},
        {"creature animating", 4, 0, 0, 1, "stand", false, 0, 0, false},
    };
    // In these cases the animation names compare without regard to case; a person can strike only
    // when standing in state 1 with no pending state, no transition bit (1 << 24), no step and no
    // lift. A creature look skips these checks and only has to be not animating.
    for (const Case& c : cases) {
        Entity e;
        e.look = c.look;
        e.stepX = c.stepX;
        e.liftNow = c.liftNow;
        e.animating = c.animating;
        e.animName = c.animName;
        e.animEnded = c.animEnded;
        e.animMode = c.animMode;
        e.animSub = c.animSub;
        EXPECT_EQ(CanStrike(e), c.canStrike) << c.what;
    }
    // The body rule: a creature body attacks with three attack frames or more.
    auto& bodies = client::data::g_gameData.bodies;
    bodies.assign(2, client::data::Body{});
    bodies[0].attackFrames = 2;
    bodies[1].attackFrames = 3;
    own->look = 1;
    EXPECT_FALSE(BodyAllowsAttacks());
    own->look = 2;
    EXPECT_TRUE(BodyAllowsAttacks());
    own->look = 3;
    EXPECT_FALSE(BodyAllowsAttacks());
    own->look = 0;
    EXPECT_TRUE(BodyAllowsAttacks());
    bodies.clear();
}

// A pointer frame at a screen point, its tile as the drawing would place it round the origin (100, 100).
PointerFrame At(int32_t x, int32_t y) {
    PointerFrame frame;
    frame.x = x;
    frame.y = y;
    // Zero scroll and zero level, so the tile matches what TileUnderPointer gives for the bare
    // screen point.
    const Tile tile = TileUnderPointer(x, y, 0, 0, 0, 100, 100);
    frame.tileX = tile.x;
    frame.tileY = tile.y;
    return frame;
}

TEST_F(ActingTest, PressesAndHeldButtonsSetTheWalk) {
    // A press over a window never acts on the world.
    PointerFrame over = At(320, 192);
    over.windowTookPointer = true;
    over.leftHeld = over.leftDown = true;
    PointerInWorld(over);
    EXPECT_FALSE(TheMovement().order.walking);

    // (320, 192) is the tile (101, 101), as in the pointer table.
    PointerFrame press = At(320, 192);
    press.leftHeld = press.leftDown = true;
    PointerInWorld(press);
    EXPECT_TRUE(TheMovement().order.walking);
    EXPECT_EQ(TheMovement().order.destinationX, 101);
    EXPECT_EQ(TheMovement().order.destinationY, 101);

    // Below the world view the tile stays.
    PointerFrame low = At(320, 400);
    low.leftHeld = true;
    PointerInWorld(low);
    EXPECT_EQ(TheMovement().order.destinationX, 101);

    // An approach to a monster is kept while the held pointer stays within two tiles of it.
    Entity* monster = Character(8192 + 9, 104, 100);
    HoverSelect(*monster, false);
    ASSERT_TRUE(TheMovement().order.hasTarget);
    TheMovement().order.destinationX = 104;
    TheMovement().order.destinationY = 100;
    // 128 pixels right is two tiles along the screen row, adding 2 to x and taking 2 from y.
    PointerFrame held = At(320 + 128, 160);  // the tile (102, 98): within two of (104, 100) on both axes
    held.leftHeld = true;
    PointerInWorld(held);
    EXPECT_TRUE(TheMovement().order.hasTarget);
    held = At(320 - 96, 160);  // the tile (98, 101): farther
    held.leftHeld = true;
    PointerInWorld(held);
    EXPECT_FALSE(TheMovement().order.hasTarget);
    EXPECT_TRUE(TheMovement().order.walking);

    // A new right press sets the right-click location and, on the hover winner, its entity.
    PointerFrame right = At(320, 160);
    right.rightHeld = right.rightDown = true;
    // The location is set by PointerInWorld and the entity by the hover pass that follows it, in
    // that order.
    PointerInWorld(right);
    HoverSelect(*monster, false);
    EXPECT_TRUE(TheMovement().rightClick.set);
    EXPECT_EQ(TheMovement().rightClick.x, 100);
    EXPECT_TRUE(TheMovement().rightClick.hasEntity);
    EXPECT_EQ(TheMovement().rightClick.entityId, 8192 + 9);
}

TEST_F(ActingTest, WalksAroundAWallToTheMonsterAndStrikes) {
    testing_support::TempFolder folder;
    MapStore& store = TheWorld().Store();
    ASSERT_EQ(store.Create((folder.Path() / "NM1.MAP").string()), LoadResult::kLoaded);
    auto& walls = client::data::g_gameData.walls;
    walls.assign(1, client::data::Wall{});
    // A wall across column 102 from row 97 to 103 stands between the own character at (100, 100)
    // and the monster at (104, 100).
    for (int y = 97; y <= 103; ++y) ASSERT_TRUE(store.SetWall(102, y, 0, 1, 0));
    Entity* monster = Character(8192 + 4, 104, 100);
    // An approach order on the monster with the act action, as a click on it would leave.
    TheMovement().order.walking = true;
    TheMovement().order.hasTarget = true;
    TheMovement().order.targetKind = kCharacter;
    TheMovement().order.targetId = monster->id;
    TheMovement().order.action = kActAction;

    // Each frame takes one step; the frame pass is played by moving the own character onto its target.
    for (int frame = 0; frame < 40 && sent.empty(); ++frame) {
        MovementFrame(0, false, 1.0f);
        EXPECT_FALSE(own->targetX == 102 && own->targetY >= 97 && own->targetY <= 103)
            << "walked into the wall at " << own->targetX << "," << own->targetY;
        own->x = own->targetX;
        own->y = own->targetY;
    }
    ASSERT_EQ(sent.size(), 1u);
    // Channel 10 is the monster strike, sent only once the walk has brought the own character
    // within a tile and ended the order.
    EXPECT_EQ(sent[0][0], 10);
    EXPECT_LE(std::abs(own->x - 104), 1);
    EXPECT_FALSE(TheMovement().order.walking);
    walls.clear();
    store.Close();
}

TEST_F(ActingTest, KeyboardStepsTurnOnlyWhenBlockedAndHoldPosition) {
    // Bits 0x20 step north-west to (99, 99) with facing 4.
    MovementFrame(0x20, false, 1.0f);
    EXPECT_EQ(own->targetX, 99);
    EXPECT_EQ(own->targetY, 99);
    EXPECT_EQ(own->facing, 4u);
    Place(*own, 100, 100);
    // With the second argument set the character turns to face north-east but keeps its tile.
    MovementFrame(0x40, true, 1.0f);
    EXPECT_EQ(own->targetX, 100);
    EXPECT_EQ(own->facing, 7u);
    // Beyond the anchor's reach the character only turns.
    TheView().SetAnchorTile(73, 100);
    MovementFrame(0x04, false, 1.0f);
    EXPECT_EQ(own->targetX, 100);
    EXPECT_EQ(own->facing, 1u);
}

}  // namespace
}  // namespace world::walking
