// The world drawing as the display sees it: scenes on a small map compared call for call, the draw
// lists' order and placement, the creature blends and the figure's layers per facing, hover scoring.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "scene_recorder.h"
#include "world/lighting/map_effects.h"
#include "world/entities/entity_list.h"
#include "world/render/draw_lists.h"
#include "world/render/entity_views.h"

namespace scene_test {
namespace {

using world::render::EntityView;
using world::render::kCharacter;
using world::render::kGroundItem;
using world::render::kCorpse;

// A single shared buffer: each DoorState call overwrites it, so the returned pointer holds only
// the latest door message.
uint8_t DoorMessage[8];
// Packs an 8-byte door message: 3, the level, y as little-endian 16 bits, x as little-endian 16
// bits, then the instant and open flags.
const uint8_t* DoorState(int x, int y, int level, bool instant, bool open) {
    const uint8_t bytes[8] = {3, static_cast<uint8_t>(level), static_cast<uint8_t>(y), static_cast<uint8_t>(y >> 8),
                              static_cast<uint8_t>(x), static_cast<uint8_t>(x >> 8), static_cast<uint8_t>(instant), static_cast<uint8_t>(open)};
    std::copy(bytes, bytes + 8, DoorMessage);
    return DoorMessage;
}

// One scene case: a description, a callback that edits the store and scene before the origin is
// set, and the exact list of drawing calls expected.
struct SceneCase {
    const char* what;
    std::function<void(world::MapStore&, world::render::WorldScene&)> build;
    std::vector<Call> expected;
};

TEST_F(SceneTest, ScenesDrawExactlyTheseCalls) {
    const int x = kCentreX, y = kCentreY;
    const SceneCase cases[] = {
        {"an empty map draws only void floors", [](auto&, auto&) {}, {}},
        {"a floor of the table at the origin",
         [](auto& s, auto&) { s.SetFloor(kOriginX, kOriginY, 0, 1 | 2 << 14); },
         {Blit(x, y - 32, 64, 32, 128, 0, 1, 1, 1, 0)}},
        {"a raised tile is drawn 16 pixels higher per step",
         [](auto& s, auto&) {
             s.SetFloor(kOriginX, kOriginY, 0, 1);
             s.SetHeight(kOriginX, kOriginY, 3);
         },
         {Blit(x, y - 48 - 32, 64, 32, 0, 0, 1, 1, 1, 0)}},
        {"a floor id beyond the table is 32 high in its variant column",
         [](auto& s, auto&) { s.SetFloor(kOriginX, kOriginY, 0, 50 | 2 << 14); },
         {Blit(x, y - 32, 64, 32, 128, 0, 1, 50, 1, 0)}},
        {"a taller floor and an overlay",
         [](auto& s, auto&) {
             s.SetFloor(kOriginX, kOriginY, 0, 3);
             s.SetOverlayFloor(kOriginX, kOriginY, 0, 1 | 1 << 14);
         },
         {Blit(x, y - 48, 64, 48, 0, 0, 1, 3, 1, 0), Blit(x, y - 32, 64, 32, 64, 0, 1, 1, 1, 0)}},
        {"a wall, the floor above it and the storey above",
         [](auto& s, auto&) {
             s.SetFloor(kOriginX, kOriginY, 0, 1);
             s.SetWall(kOriginX, kOriginY, 0, 1, 1);
             s.SetFloor(kOriginX, kOriginY, 1, 1);
             s.SetWall(kOriginX, kOriginY, 1, 3, 0);
         },
         {Blit(x, y - 32, 64, 32, 0, 0, 1, 1, 1, 0), Blit(x, y - 128, 64, 128, 64, 0, 3, 1, 1, 0),
          Blit(x, y - 96 - 32, 64, 32, 0, 0, 1, 1, 1, 0), Blit(x - 48 + 32, y - 96 - 64, 96, 64, 0, 0, 3, 3, 1, 0)}},
        {"the roof cut-off at the view level keeps the wall and drops what is above",
         [](auto& s, auto& scene) {
             s.SetFloor(kOriginX, kOriginY, 0, 1);
             s.SetWall(kOriginX, kOriginY, 0, 1, 0);
             s.SetFloor(kOriginX, kOriginY, 1, 1);
             s.SetWall(kOriginX, kOriginY, 1, 3, 0);
             // A cut-off at the view level drops the whole of level 1, while the level-0 floor and
             // wall still draw.
             scene.View().roofCutOff = 0;
         },
         {Blit(x, y - 32, 64, 32, 0, 0, 1, 1, 1, 0), Blit(x, y - 128, 64, 128, 0, 0, 3, 1, 1, 0)}},
        {"a wall beyond the table draws nothing, a second wall by property does",
         [](auto& s, auto&) {
             s.SetWall(kOriginX, kOriginY, 0, 40, 0);
             world::PropertyBytes p{};
             p[0] = '&';
             p[1] = 3;
             p[3] = 1;
             // A '&' property places wall 3 as a second wall. p[3] = 1 picks its column, which for
             // a 96-wide wall gives source x 96.
             s.SetProperty(kOriginX, kOriginY, 0, p);
         },
         {Blit(x - 48 + 32, y - 64, 96, 64, 96, 0, 3, 3, 1, 0)}},
        {"a door half open shows its middle row",
         [](auto& s, auto& scene) {
             s.SetWall(kOriginX, kOriginY, 0, 2, 0);
             scene.Doors().OnDoorState(DoorState(kOriginX, kOriginY, 0, true, false), 8, 3);
             // The first message shuts the door at once; the second starts it opening over time.
             scene.Doors().OnDoorState(DoorState(kOriginX, kOriginY, 0, false, true), 8, 3);
             // Seven time units into the opening give row 2, source y 2 × 128.
             scene.Doors().Step(7);
         },
         {Blit(x, y - 128, 64, 128, 0, 2 * 128, 3, 2, 1, 0)}},
        {"a door wide open shows its last row, not the one past it",
         [](auto& s, auto& scene) {
             s.SetWall(kOriginX, kOriginY, 0, 2, 0);
             // An instant open lands on row 3, the last one, never on a row past the door's
             // picture.
             scene.Doors().OnDoorState(DoorState(kOriginX, kOriginY, 0, true, true), 8, 3);
         },
         {Blit(x, y - 128, 64, 128, 0, 3 * 128, 3, 2, 1, 0)}},
        {"the hidden floor id hides floors up to it",
         [](auto& s, auto& scene) {
             s.SetFloor(kOriginX, kOriginY, 0, 1);
             s.SetOverlayFloor(kOriginX, kOriginY, 0, 2);
             // Hiding floor ids up to 1 removes the base floor 1, while the overlay floor 2 still
             // draws.
             scene.View().hiddenFloor = 1;
         },
         {Blit(x, y - 32, 64, 32, 0, 0, 1, 2, 1, 0)}},
    };
    for (const SceneCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture is reset by hand for each case, so every case starts from an empty store and
        // a fresh scene.
        SetUp();
        c.build(store_, scene_);
        scene_.SetOrigin(&store_, kOriginX, kOriginY, 0);
        Frame();
        EXPECT_EQ(Drawn(), c.expected);
        TearDown();
    }
}

TEST_F(SceneTest, EmptyMapVisitsEveryTileInReachOnce) {
    // Calls() also holds one entry per tile visited, even where nothing is drawn, so its size
    // counts the visits.
    Frame();
    // 90 diagonals from 1 to 90 tiles; those ending above the view (screen y not below -32) and
    // tiles beyond x -383..1023 are skipped.
    size_t expected = 0;
    int X0 = 288, Y0 = -352;
    for (int d = 1; d <= 90; ++d, X0 -= 32, Y0 += 16) {
        // Diagonal d starts at Y0 = -352 + 16(d - 1). Diagonals 1-21 reach at most -32 and are
        // skipped, so counting starts with diagonal 22 at -16.
        if (Y0 <= -32) continue;
        for (int n = 0; n < d; ++n)
            if (X0 + 64 * n >= -383 && X0 + 64 * n <= 1023) ++expected;
    }
    EXPECT_EQ(Calls().size(), expected);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(SceneTest, ViewLevelTwoShiftsTheGridAndSkipsHighDiagonals) {
    store_.SetFloor(kOriginX, kOriginY, 0, 1);
    store_.SetFloor(kOriginX, kOriginY, 2, 1);  // the floor above level 1
    scene_.SetOrigin(&store_, kOriginX, kOriginY, 2);
    Frame();
    // The origin's tile lies on diagonal 47 at tile 23; its ground at y 384, level 2 at y 192.
    EXPECT_EQ(Drawn(), (std::vector<Call>{Blit(kCentreX, 384 - 32, 64, 32, 0, 0, 1, 1, 1, 0),
                                          Blit(kCentreX, 384 - 192 - 32, 64, 32, 0, 0, 1, 1, 1, 0)}));
    // Level 2 lifts the grid by 192 pixels, so the level-0 limit of -32 becomes -224.
    for (const Call& c : Calls()) EXPECT_GT(c.values[1] + 32, -224) << "a diagonal above the view was drawn";
}

TEST_F(SceneTest, AnimatedFloorsStepWithThePhase) {
    store_.SetFloor(kOriginX, kOriginY, 0, 2);
    in_.t = 10;  // phase 4: step (3 & (4 >> 1)) = 2
    Frame();
    // Step 2 moves the picture two 64-pixel columns, to source x 128.
    EXPECT_EQ(Drawn(), std::vector<Call>{Blit(kCentreX, kCentreY - 32, 64, 32, 128, 0, 1, 2, 1, 0)});
}

// Begin puts the origin tile 100, 100 in cell 17, 17. An entity stepping forward is entered in the
// cell it moves towards and offset back by whole half-tiles; zero or negative steps leave it in
// place. For example, step 20, 0 goes to cell 18, 16 with drawDX -64.
TEST(DrawLists, PlacementOffsetsPutSteppingEntitiesInTheCellDrawnLast) {
    struct Case {
        double stepX, stepY;
        int di, dj, drawDX, drawDY;
    } const cases[] = {
        {0, 0, 0, 0, 0, 0},    {20, 0, 1, -1, -64, 0}, {20, 10, 1, 0, -32, -16},
        {-20, 10, 0, 1, 32, -16}, {0, 10, 1, 1, 0, -32}, {-20, 0, 0, 0, 0, 0}, {0, -10, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        world::render::DrawLists lists;
        lists.Begin(100, 100, 0);
        EntityView e;
        e.kind = kCharacter;
        e.x = 100, e.y = 100;
        e.stepX = c.stepX, e.stepY = c.stepY;
        ASSERT_TRUE(lists.Enter(&e, 0));
        SCOPED_TRACE(testing::Message() << "step " << c.stepX << ", " << c.stepY);
        // Exactly one entry in the expected cell proves the entity landed there and nowhere else.
        EXPECT_EQ(lists.Cell(17 + c.di, 17 + c.dj).count, 1);
        EXPECT_EQ(e.drawDX, c.drawDX);
        EXPECT_EQ(e.drawDY, c.drawDY);
    }
}

TEST(DrawLists, OrderByPriorityLaterFirstWithinOneAndGridEdges) {
    world::render::DrawLists lists;
    lists.Begin(100, 100, 0);
    EntityView figure1, figure2, item, corpse;
    figure1.kind = figure2.kind = kCharacter;
    item.kind = kGroundItem;
    corpse.kind = kCorpse;
    for (EntityView* e : {&figure1, &item, &figure2, &corpse}) {
        e->x = e->y = 100;
        // OccupancyWeight gives each entity its share of the cell's occupancy; the four together
        // make 50 here.
        lists.Enter(e, world::render::OccupancyWeight(*e, true));
    }
    const auto& cell = lists.Cell(17, 17);
    ASSERT_EQ(cell.count, 4);
    // Corpses, then ground items, then figures, and within one kind the later entry comes first.
    EXPECT_EQ(cell.entries[0].entity, &corpse);
    EXPECT_EQ(cell.entries[1].entity, &item);
    EXPECT_EQ(cell.entries[2].entity, &figure2);
    EXPECT_EQ(cell.entries[3].entity, &figure1);
    EXPECT_EQ(lists.OccupancyAt(100, 100), 50);
    EXPECT_TRUE(lists.BlockedAt(100, 100));

    // Columns and rows run 0-89: the tile at cell 89 is in, the one at cell 90 is out.
    EntityView edge, past;
    // 100 + 89 - 17 maps to column 89, the last one in the grid; one more tile falls outside.
    edge.x = 100 + 89 - 17, edge.y = 100;
    past.x = 100 + 90 - 17, past.y = 100;
    EXPECT_TRUE(lists.Enter(&edge, 0));
    EXPECT_FALSE(lists.Enter(&past, 0));
    past.x = 100, past.y = 100 + 90 - 17;
    EXPECT_FALSE(lists.Enter(&past, 0));

    lists.Mark(100, 100);
    // A fresh mark reads 4.
    EXPECT_EQ(lists.MarkAt(100, 100), 4);
    lists.Begin(100, 100, 0);
    // Begin counts each mark down by one and clears the occupancy.
    EXPECT_EQ(lists.MarkAt(100, 100), 3);
    EXPECT_EQ(lists.OccupancyAt(100, 100), 0);
    // Every cell the last frame filled is empty again, wherever the new frame's origin lies.
    EXPECT_EQ(lists.Cell(17, 17).count, 0);
    EXPECT_EQ(lists.Cell(89, 17).count, 0);
    lists.Enter(&figure1, 25);
    // A different origin makes sure the clearing follows the cells the last frame filled, not the
    // new frame's window.
    lists.Begin(130, 70, 0);
    for (int i = 0; i < world::render::kGridSide; ++i)
        for (int j = 0; j < world::render::kGridSide; ++j) ASSERT_EQ(lists.Cell(i, j).count + lists.Cell(i, j).occupancy, 0);
}

TEST_F(SceneTest, CreatureBlendModes) {
    EntityView monster;
    monster.kind = kCharacter;
    monster.x = kOriginX, monster.y = kOriginY;
    monster.body = 1;
    in_.entities = {&monster};
    // The tint blend passes this colour as the draw value.
    const uint32_t colour = 0x102030;
    struct Case {
        int blend;
        int mode;
        int64_t value;
        bool drawn;
    } const cases[] = {{0, 1, 0, true},  {1, 8, colour, true}, {2, 2, 0, true}, {3, 16, 0, true},
                       {4, 4, 128, true}, {5, 0, 0, false}};
    // The entity point: (288, 192 - 32); an 80 x 60 body stands at (ex - 40 + 32, ey - 60 + 16).
    const int ex = kCentreX, ey = kCentreY - 32;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blend);
        monster.monsterType = c.blend + 1;
        Frame();
        std::vector<Call> expected;
        // The 80 × 60 body is centred over the tile's middle (+32) with its foot 16 pixels below
        // the entity point.
        if (c.drawn) expected.push_back(Blit(ex - 40 + 32, ey - 60 + 16, 80, 60, 0, 0, 4, 1, c.mode, c.value));
        EXPECT_EQ(Drawn(), expected);
    }
    // The hue-cycling tint turns the colour as time passes.
    monster.monsterType = 7;
    in_.t = 1;
    Frame();
    ASSERT_EQ(Drawn().size(), 1u);
    const int64_t first = Drawn()[0].values[9];
    EXPECT_EQ(Drawn()[0].values[8], 8);
    // A second frame alone changes the value, so the hue moves with the scene's own time.
    Frame();
    EXPECT_NE(Drawn()[0].values[9], first);
}

// The sheet animation keeps the column and the direction row in pixels; the picture is cut there
// (a walking wolf facing south-west, its third column and fourth row; a corpse on its death column).
TEST_F(SceneTest, CreaturesAreCutFromTheirSheetColumnAndRow) {
    EntityView monster;
    monster.kind = kCharacter;
    monster.x = kOriginX, monster.y = kOriginY;
    monster.body = 1;  // 80 x 60
    monster.monsterType = 1;
    in_.entities = {&monster};
    const int ex = kCentreX, ey = kCentreY - 32;
    for (const auto& [kind, sheetX, sheetY] : {std::tuple{kCharacter, 160, 180}, std::tuple{kCorpse, 560, 60}}) {
        monster.kind = kind;
        monster.sheetX = sheetX;
        monster.sheetY = sheetY;
        // A facing of 5 that differs from the sheet row shows that only sheetY chooses the row.
        monster.facing = 5;  // the row comes from the sheet animation, not the facing
        Frame();
        EXPECT_EQ(Drawn(), std::vector<Call>{Blit(ex - 40 + 32, ey - 60 + 16, 80, 60, sheetX, sheetY, 4, 1, 1, 0)}) << kind;
    }
}

TEST_F(SceneTest, CreatureShadowStretchAndParentalSwitches) {
    // These overrides apply to monster type 1, which is then drawn 40 × 30 by stretching its 80 ×
    // 60 source.
    client::data::g_gameData.monsters[0].widthOverride = 40;
    client::data::g_gameData.monsters[0].heightOverride = 30;
    EntityView shadowed, stretched, player, own;
    shadowed.kind = stretched.kind = player.kind = own.kind = kCharacter;
    shadowed.x = kOriginX + 1, shadowed.y = kOriginY - 1;
    shadowed.body = 2;
    shadowed.monsterType = 2;  // blend 1
    stretched.x = kOriginX, stretched.y = kOriginY;
    stretched.body = 1;
    stretched.monsterType = 1;
    player.x = kOriginX - 1, player.y = kOriginY + 1;
    own.x = own.y = kOriginX;
    own.own = true;
    in_.entities = {&shadowed, &stretched, &player, &own};
    Frame();
    const int ex = kCentreX, ey = kCentreY - 32;
    std::vector<Call> drawn = Drawn();
    auto count = [&](const std::string& entry) { return std::count_if(drawn.begin(), drawn.end(), [&](const Call& c) { return c.entry == entry; }); };
    EXPECT_EQ(count("StretchBlit"), 1);
    EXPECT_EQ(count("DrawPC2"), 2);  // two figures, one body layer each
    const Call stretch = *std::find_if(drawn.begin(), drawn.end(), [](const Call& c) { return c.entry == "StretchBlit"; });
    // The stretch keeps the body's centring rule: ex - 20 + 32 across and ey - 30 + 16 down.
    EXPECT_EQ(stretch, (Call{"StretchBlit", {ex - 20 + 32, ey - 30 + 16, 40, 30, 0, 0, 80, 60, 4, 1, 1}, ""}));
    // The shadow (mode 64) comes right before the tinted body.
    auto shadow = std::find_if(drawn.begin(), drawn.end(), [](const Call& c) { return c.entry == "Blit" && c.values[8] == 64; });
    ASSERT_NE(shadow, drawn.end());
    ASSERT_NE(shadow + 1, drawn.end());
    // The shadow belongs to the blend-1 creature, so the next call is its tinted body in mode 8.
    EXPECT_EQ((shadow + 1)->values[8], 8);

    scene_.Settings().noMonsters = true;
    // One switch hides creatures and the other hides other players; the own figure is drawn under
    // both.
    scene_.Settings().noPlayers = true;
    Frame();
    drawn = Drawn();
    ASSERT_EQ(drawn.size(), 1u) << "only the own figure is left";
    EXPECT_EQ(drawn[0].entry, "DrawPC2");
    EXPECT_EQ(drawn[0].values[0], ex - 96);
}

TEST_F(SceneTest, FigureLayersInTheOrderOfEachFacing) {
    using client::data::ItemType;
    // Worn pictures: weapon 3, armour 2 (cape 7), shield 6, gauntlets 1, boots 4, helmet 5.
    ItemType blank;
    client::data::g_gameData.items.assign(6, blank);
    const int pictures[6] = {3, 2, 6, 1, 4, 5};
    // Items are numbered from 1, so worn value k + 1 refers to items[k] and its worn picture.
    for (int k = 0; k < 6; ++k) client::data::g_gameData.items[static_cast<size_t>(k)].wornPicture = static_cast<uint8_t>(pictures[k]);
    client::data::g_gameData.items[1].capePicture = 7;
    EntityView figure;
    figure.kind = kCharacter;
    figure.x = kOriginX, figure.y = kOriginY;
    figure.own = true;
    for (int k = 0; k < 6; ++k) figure.worn[static_cast<size_t>(k)] = k + 1;
    in_.entities = {&figure};
    // Named by picture: W weapon, B body, G gauntlets, A armour, b boots, C cape, H helmet, S shield.
    auto name = [](const Call& c) {
        // Layers that use picture group 0 are the body; every other layer is named by its picture
        // number.
        if (c.values[2] == 0) return 'B';
        switch (c.values[3]) {
            case 3: return 'W';
            case 2: return 'A';
            case 6: return 'S';
            case 1: return 'G';
            case 4: return 'b';
            case 5: return 'H';
            case 7: return 'C';
        }
        return '?';
    };
    // For example, facing 3 draws the body first and the shield last, with the weapon between the
    // cape and the helmet.
    const char* orders[8] = {"WBGAbCHS", "SBGAbCHW", "SBWGAbCH", "BGAbCWHS", "SBWGAbCH", "BGAbCHWS", "WBGAbCHS", "SBGAbCHW"};
    for (int facing = 0; facing < 8; ++facing) {
        figure.facing = facing;
        figure.spriteDirection = facing;
        Frame();
        std::string order;
        for (const Call& c : Drawn()) {
            ASSERT_EQ(c.entry, "DrawPC2");
            // Every layer takes the standing animation for the facing, for example standDIR3.
            EXPECT_EQ(c.text, "standDIR" + std::to_string(facing));
            order += name(c);
        }
        EXPECT_EQ(order, orders[facing]) << "facing " << facing;
    }
    // Boots under the armour when the armour says so.
    client::data::g_gameData.items[1].bootsUnderArmour = 1;
    figure.facing = 3;
    Frame();
    std::string order;
    for (const Call& c : Drawn()) order += name(c);
    // The flag moves the boots (b) ahead of the armour (A), and the rest of facing 3's order stays
    // as it was.
    EXPECT_EQ(order, "BGbACWHS");
}

TEST_F(SceneTest, HoverPrefersLowerScoresAndLaterTiesAndSkipsShadowCopies) {
    client::data::g_gameData.itemPictures.clear();
    EntityView item, near, far, copy;
    item.kind = kGroundItem;
    item.id = 1;
    item.x = kOriginX, item.y = kOriginY;
    near.kind = kCharacter;
    near.id = 2;
    near.body = 1;
    near.monsterType = 1;
    near.x = kOriginX, near.y = kOriginY;
    far = near;
    far.id = 3;
    copy.kind = kCharacter;
    // A shadow copy shares the creature's tile and sits under the pointer, yet it must never be
    // chosen.
    copy.body = world::render::kShadowCopyBody;
    copy.own = true;
    copy.id = 4;
    copy.x = kOriginX, copy.y = kOriginY;
    in_.entities = {&item, &near, &copy};
    // The pointer over the tile's centre, inside the item picture and the creature's.
    in_.pointerX = kCentreX + 32;
    in_.pointerY = kCentreY - 40;
    Frame();
    EXPECT_EQ(scene_.LastHover().id, 2) << "a creature (10) beats a ground item (14)";
    EXPECT_EQ(scene_.LastHover().score, 10);
    // Moving the own position five tiles away raises both scores by 25.
    in_.ownX = kOriginX + 5;  // now everything is far: 35 for the creature, 39 for the item
    Frame();
    EXPECT_EQ(scene_.LastHover().score, 35);
    in_.pointerX = 0, in_.pointerY = 0;
    Frame();
    EXPECT_EQ(scene_.LastHover().entity, nullptr);
    // With nothing under the pointer there is no entity and the score is kNoHover.
    EXPECT_EQ(scene_.LastHover().score, world::render::kNoHover);
}

TEST_F(SceneTest, AttachedEffectsDrawBehindAndInFrontOfTheirEntity) {
    using client::data::Effect;
    Effect aura;  // drawn behind too; frame 0 glides towards frame 1
    aura.drawnBehind = 1;
    aura.picture[0] = 5, aura.picture[1] = 6;
    // Offsets are stored with 128 added. With a glide of 0.5 the aura lands halfway between +4 and
    // +8 across, which is +6, and halfway between -8 and -16 down, which is -12.
    aura.offsetX[0] = 128 + 4, aura.offsetX[1] = 128 + 8;
    aura.offsetY[0] = 128 - 8, aura.offsetY[1] = 128 - 16;
    Effect glow;  // in front only, translucent
    glow.picture[0] = 7;
    glow.blendCode[0] = 1;
    glow.offsetX[0] = glow.offsetY[0] = 128;
    // Blend code 9 has no mode, so an effect with it is skipped.
    Effect broken = glow;  // a blend code beyond the list draws nothing
    broken.blendCode[0] = 9;
    client::data::g_gameData.effects = {aura, glow, broken};

    EntityView creature;
    creature.kind = kCharacter;
    creature.body = 1;
    creature.x = kOriginX, creature.y = kOriginY;
    // In the back list the glow is skipped because it is not drawn behind. The broken effect and
    // the effect number 9, which is past the table, add nothing.
    creature.effectsBack = {{0, 0, 0.5}, {1, 0, 0}, {2, 0, 0}, {9, 0, 0}};
    // The frame-127 aura in the front list adds no call.
    creature.effectsFront = {{0, 0, 0.5}, {1, 0, 0}, {2, 0, 0}, {0, 127, 0}};
    in_.entities = {&creature};
    const int ex = kCentreX, ey = kCentreY - 32;
    const Call body = Blit(ex - 40 + 32, ey - 60 + 16, 80, 60, 0, 0, 4, 1, 1, 0);
    const Call auraCall = Blit(ex + 6, ey + 16 - 64 - 12, 64, 64, 0, 0, world::render::kEffectGroup, 5, 1, 0);
    // Blend code 1 draws in mode 4 with value 128.
    const Call glowCall = Blit(ex, ey + 16 - 64, 64, 64, 0, 0, world::render::kEffectGroup, 7, 4, 128);

    const struct {
        const char* what;
        int animationMode;
        bool noMonsters;
        std::vector<Call> expected;
    } cases[] = {
        {"behind, the body, in front", 0, false, {auraCall, body, auraCall, glowCall}},
        {"an entity gone from view keeps its body but not its effects", 5, false, {body}},
        {"a creature hidden by the switch takes its effects with it", 0, true, {}},
    };
    for (const auto& c : cases) {
        creature.animationMode = c.animationMode;
        scene_.Settings().noMonsters = c.noMonsters;
        Frame();
        EXPECT_EQ(Drawn(), c.expected) << c.what;
    }
}

// Records a text call. Marked text is byte 3, then a little-endian 16-bit attribute, then UTF-16LE
// units up to a zero unit; it is kept as "<attribute>" plus the low byte of each unit. For example
// 03 02 01 gives "<258>". Always reports success.
int32_t RecordText(const char* text, int32_t x, int32_t y, int32_t w, int32_t h, int32_t slot, int32_t across, int32_t down,
                   int32_t wrap, int32_t colour) {
    // A marked text: the marker, the attribute, then UTF-16 units up to a zero unit.
    std::string copy;
    if (static_cast<uint8_t>(text[0]) == 3) {
        copy = "<" + std::to_string(static_cast<uint8_t>(text[1]) | static_cast<uint8_t>(text[2]) << 8) + ">";
        for (size_t i = 3; text[i] != 0 || text[i + 1] != 0; i += 2) copy.push_back(text[i]);
    } else {
        copy = text;
    }
    Calls().push_back({"Text", {x, y, w, h, slot, across, down, wrap, colour}, copy});
    return 1;
}
// Records that the light pass ran and reports 0.
int32_t RecordProcess(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
    Calls().push_back({"LightPass", {}, ""});
    return 0;
}

TEST_F(SceneTest, BubblesGoOverTheirSpeakers) {
    // Said through the chat: the figure of player 7 keeps it as a marked UTF-16 text; nobody else
    // takes it.
    world::EntityList list;
    world::Entity* speaker = list.CreateCharacter(7);
    speaker->x = kOriginX, speaker->y = kOriginY;
    // 0x0102 is the attribute and 240 the bubble's lifetime.
    EXPECT_TRUE(world::render::GiveBubble(list, 7, 0x0102, u"Rowan: hi", 240.0f));
    EXPECT_FALSE(world::render::GiveBubble(list, 8, 0, u"Amo: hi", 240.0f)) << "no figure 8 on the map";
    ASSERT_TRUE(speaker->bubble.has_value());
    // The stored bubble starts with the marker 3, the attribute's low and high bytes, then 'R' as
    // a UTF-16LE unit.
    EXPECT_EQ(speaker->bubble->substr(0, 5), std::string("\x03\x02\x01R\0", 5));
    EXPECT_FLOAT_EQ(speaker->bubbleTime, 240.0f);

    scene_.Calls().drawText = RecordText;
    scene_.Calls().lbProcess = RecordProcess;
    EntityView talker, hiddenTalker;
    // The view is rebuilt from the entity so that it carries the new bubble.
    world::render::ViewOf(*speaker, false, &talker);
    hiddenTalker = talker;
    hiddenTalker.x = kOriginX + 1;
    hiddenTalker.body = world::render::kShadowCopyBody;  // someone else's hidden figure says nothing
    in_.entities = {&talker, &hiddenTalker};
    Frame();
    scene_.Lights(in_);
    const int ex = kCentreX, ey = kCentreY - 32;
    std::vector<Call> texts;
    for (const Call& c : Calls())
        if (c.entry == "Text" || c.entry == "LightPass") texts.push_back(c);
    // Drawn once the world is lit, centred over the tile, wrapped to 200 pixels, its last line
    // 100 pixels above the entity point.
    const std::vector<Call> expected = {
        {"Text", {ex + 32 - 100, ey - 200, 200, 100, 0, 0, 1, 1, 0xFFFFFF}, "Rowan: hi"},
    };
    EXPECT_EQ(texts, expected) << "no light pass without a lattice; the bubble still shows, as 8-bit text the driver wraps";
    // Text beyond 8 bits stays marked for the charset's font.
    ASSERT_TRUE(world::render::GiveBubble(list, 7, 0x0102, u"Amo: \u304B", 240.0f));
    world::render::ViewOf(*speaker, false, &talker);
    Frame();
    scene_.Lights(in_);
    const auto said = std::find_if(Calls().begin(), Calls().end(), [](const Call& c) { return c.entry == "Text"; });
    ASSERT_NE(said, Calls().end());
    EXPECT_EQ(said->text, "<258>Amo: K") << "the unit 0x304B shows as its low byte in the recorder";
    Frame();
    scene_.Settings().noPlayers = true;
    Frame();
    scene_.Lights(in_);
    EXPECT_TRUE(std::none_of(Calls().begin(), Calls().end(), [](const Call& c) { return c.entry == "Text"; }))
        << "a figure the switch hides says nothing over the view";
}

TEST_F(SceneTest, RainSplashesAreScriptedAnimationsOnTopOfTheStack) {
    client::data::g_gameData.animations.assign(16, client::data::Animation{});
    store_.SetWall(kOriginX, kOriginY, 0, 1, 0);  // a wall under a roof: the splash lands on the roof
    store_.SetFloor(kOriginX, kOriginY, 1, 1);
    world::EntityList list;
    // A wall at level 0 with a floor on level 1 makes the splash land on level 1.
    world::Entity* onWall = world::render::AddSplash(list, &store_, kOriginX, kOriginY, 13, 150);
    ASSERT_NE(onWall, nullptr);
    EXPECT_EQ(onWall->kind, world::kScriptedAnimation);
    EXPECT_EQ(onWall->look, 13);
    EXPECT_FLOAT_EQ(onWall->delay, 150.0f);
    EXPECT_EQ(std::make_tuple(onWall->x, onWall->y, onWall->level), std::make_tuple(kOriginX, kOriginY, 1));
    // Waiting for its start it shows nothing; then its first frame.
    client::data::g_gameData.animations[13].width[0] = 32;
    client::data::g_gameData.animations[13].height[0] = 16;
    EntityView view;
    world::render::ViewOf(*onWall, false, &view);
    // A delay still running leaves the view with zero width.
    EXPECT_EQ(view.width, 0);
    onWall->delay = 0;
    world::render::ViewOf(*onWall, false, &view);
    EXPECT_EQ(std::make_pair(view.width, view.height), std::make_pair(32, 16));
    onWall->delay = 150;
    world::Entity* onGround = world::render::AddSplash(list, &store_, kOriginX + 1, kOriginY, 14, 100);
    ASSERT_NE(onGround, nullptr);
    EXPECT_EQ(onGround->level, 0);
    EXPECT_NE(onGround->id, onWall->id);
    const struct {
        const char* what;
        const world::MapStore* store;
        int x, animation;
    } refused[] = {{"off the map", &store_, -1, 13}, {"beyond the animation table", &store_, kOriginX, 16}, {"no map loaded", nullptr, kOriginX, 13}};
    for (const auto& r : refused) EXPECT_EQ(world::render::AddSplash(list, r.store, r.x, kOriginY, r.animation, 100), nullptr) << r.what;
    // Only the two accepted splashes were added.
    EXPECT_EQ(list.Count(), 2u);

    // Heavy splashing weather puts splashes 13-15 within 25 tiles of the view origin.
    world::lighting::Sky& sky = scene_.TheSky();
    world::lighting::SkyActions actions;
    // The sky's splash action adds the splash straight into the list, so the weather's effect can
    // be counted there.
    actions.splash = [&](int x, int y, int animation, int delay) { world::render::AddSplash(list, &store_, x, y, animation, delay); };
    sky.SetActions(actions);
    const uint8_t weather[] = {world::lighting::kWeatherSplashes, 0xFF, 0x7F};
    ASSERT_TRUE(sky.TheWeather().OnWeather(weather, sizeof weather));
    for (int frame = 0; frame < 20; ++frame) sky.StepWeather(1.0, 0, kOriginX, kOriginY, scene_.Particles());
    // More than one splash per step over 20 steps.
    EXPECT_GT(list.Count(), 20u);
    list.ForEach([&](const world::Entity& e) {
        EXPECT_LE(std::abs(e.x - kOriginX), 25);
        EXPECT_LE(std::abs(e.y - kOriginY), 25);
        EXPECT_TRUE(e.look >= 13 && e.look <= 15) << e.look;
        EXPECT_TRUE(e.delay >= 100 && e.delay <= 400) << e.delay;
    });
}

// Records a filled box with its place, size and colour, and reports 0.
int32_t RecordBox(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
    Calls().push_back({"Box", {x, y, w, h, colour}, ""});
    return 0;
}

TEST_F(SceneTest, TheHoveredEntityShowsItsLabelAndHealth) {
    scene_.Calls().drawText = RecordText;
    scene_.Calls().filledBox = RecordBox;
    client::data::g_gameData.itemPictures.clear();
    EntityView creature, item;
    creature.kind = kCharacter;
    creature.id = 8200;
    creature.body = 1;  // 80 x 60
    creature.x = kOriginX, creature.y = kOriginY;
    creature.name = "Wolf";
    creature.alignment = "Enemy";
    item.kind = kGroundItem;
    item.id = 1;
    item.x = kOriginX, item.y = kOriginY;
    item.name = "Apple";
    in_.pointerX = kCentreX + 32;
    in_.pointerY = kCentreY - 40;
    const int ex = kCentreX, ey = kCentreY - 32;
    // Creature labels stack upward from the top of the 80 × 60 picture, ey - 60 + 16.
    const int cx = ex + 32, top = ey - 60 + 16;  // the creature picture's top centre
    // Each text line is 200 wide and 14 high, centred on x with its bottom at y.
    auto text = [](int x, int y, const char* line) { return Call{"Text", {x - 100, y - 14, 200, 14, 0, 0, 1, 0, 0xFFFFFF}, line}; };
    const struct {
        const char* what;
        std::vector<EntityView*> entities;
        int hp, hpMax;
        std::string title;
        bool labelOn;
        std::vector<Call> expected;
    } cases[] = {
        {"a monster's health runs to 127; name over alignment", {&item, &creature}, 64, 0, "", true,
         {Call{"Box", {cx - 20, top - 8, 40, 4, 0x300808}, ""}, Call{"Box", {cx - 20, top - 8, 20, 4, 0xD02020}, ""},
          text(cx, top - 12, "Enemy"), text(cx, top - 26, "Wolf")}},
        {"a character out of its own maximum, with a title; nothing filled at 0", {&creature}, 0, 50, "the Brave", true,
         {Call{"Box", {cx - 20, top - 8, 40, 4, 0x300808}, ""}, text(cx, top - 12, "Enemy"), text(cx, top - 26, "the Brave"),
          text(cx, top - 40, "Wolf")}},
        {"an item has no bar", {&item}, 0, 0, "", true, {text(cx, ey + 16 - 48 - 4, "Apple")}},
        {"the label switched off", {&item, &creature}, 64, 0, "", false, {}},
    };
    for (const auto& c : cases) {
        creature.hp = c.hp;
        creature.hpMax = c.hpMax;
        creature.title = c.title;
        scene_.Settings().hoverLabel = c.labelOn;
        in_.entities = c.entities;
        Frame();
        // Cleared after the frame, so only what Lights draws is compared.
        Calls().clear();
        scene_.Lights(in_);
        EXPECT_EQ(Calls(), c.expected) << c.what;
    }
}

TEST_F(SceneTest, TileUnderThePointer) {
    const struct {
        int sx, sy, dx, dy;
    } cases[] = {{320, 176, 0, 0}, {320 + 32, 176 + 16, 1, 0}, {320 - 32, 176 + 16, 0, 1}, {320, 176 - 32, -1, -1},
                 {320, 176 + 32, 1, 1}};
    for (const auto& c : cases) {
        int x = -1, y = -1;
        scene_.TileAt(c.sx, c.sy, &x, &y);
        EXPECT_EQ(x, kOriginX + c.dx) << c.sx << "," << c.sy;
        EXPECT_EQ(y, kOriginY + c.dy) << c.sx << "," << c.sy;
    }
}

TEST_F(SceneTest, ScriptsLightsAndTheInvalidLightLine) {
    std::vector<std::string> lines;
    scene_.SetLineSink([&](const std::string& t) { lines.push_back(t); });
    auto script = [&](int x, const char* name) {
        world::PropertyBytes p{};
        p[0] = 's';
        // A script property is 's' followed by up to 11 name bytes.
        for (size_t i = 0; name[i] != 0 && i < 11; ++i) p[1 + i] = static_cast<uint8_t>(name[i]);
        store_.SetProperty(x, kOriginY, 0, p);
    };
    script(kOriginX, "XPAB");          // too short
    script(kOriginX + 1, "XP1BCAA3");  // not letters
    script(kOriginX + 2, "XPABCAZ3");  // no such kind
    script(kOriginX + 3, "%5cellar");  // darkness 5 for this frame
    Frame();
    Frame();
    // Three bad light lines are reported, each only in the first frame, even though two frames
    // ran.
    EXPECT_EQ(lines, std::vector<std::string>(3, world::render::kInvalidLightLine)) << "once per tile, not per frame";
    EXPECT_EQ(scene_.DarknessThisFrame(), 5);
    scene_.LeftMap();
    Frame();
    // Leaving the map forgets which tiles were reported, so the three lines come again.
    EXPECT_EQ(lines.size(), 6u) << "a new map reports again";
}

}  // namespace
}  // namespace scene_test
