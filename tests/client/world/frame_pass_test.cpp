// The frame pass at fixed frame times: the step table, lifts between storeys, the floor's speed,
// the range rule with the own and followed entities, monster expiry, blood drops, and the named
// animation's states as the sprite names they play.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "entity_fixture.h"
#include "temp_folder.h"
#include "world/entities/draw_lists.h"
#include "world/entities/frame_pass.h"
#include "world/entities/named_animation.h"

namespace world {
namespace {

class FramePass : public entity_test::EntityWorldTest {};

TEST_F(FramePass, StepTableFramesAndCompletions) {
    struct Case {
        int dx, dy;
        uint32_t dir;
        int frames;  // at u = 1 per frame
        float stepX, stepY;  // after the first frame
    } cases[] = {
        {-1, 0, 1, 8, -4, -2},        {1, 0, 2, 8, 4, 2},           {0, -1, 3, 8, 4, -2},
        {0, 1, 4, 8, -4, 2},          {-1, -1, 5, 12, 0, -2.8284f}, {1, 1, 6, 12, 0, 2.8284f},
        {-1, 1, 7, 12, -5.6568f, 0},  {1, -1, 8, 12, 5.6568f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        Entity e;
        e.x = e.y = 100;
        e.targetX = 100 + c.dx;
        e.targetY = 100 + c.dy;
        e.moveDir = ChooseStep(e);
        ASSERT_EQ(e.moveDir, c.dir);
        EXPECT_FALSE(AdvanceStep(e, 1.0f));
        EXPECT_NEAR(e.stepX, c.stepX, 1e-4);
        EXPECT_NEAR(e.stepY, c.stepY, 1e-4);
        EXPECT_EQ(e.facing, c.dir - 1);
        int frames = 1;
        for (bool done = false; !done; ++frames) {
            ASSERT_LT(frames, 100);
            EXPECT_EQ(e.x, 100) << "tiles change only when the step completes";
            done = AdvanceStep(e, 1.0f);
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(e.x, e.targetX);
        EXPECT_EQ(e.y, e.targetY);
        EXPECT_EQ(e.moveDir, 0u);
        EXPECT_EQ(e.stepX, 0.0f);
    }
    // Speed 16 with floor factor 1 and t = 1: 68 pixels, one frame.
    Entity fast;
    fast.targetX = 1;
    fast.moveDir = ChooseStep(fast);
    EXPECT_TRUE(AdvanceStep(fast, (16.0f + 1.0f) * 1.0f * 1.0f));
}

TEST_F(FramePass, MonstersStepOneTileAtATimeAndExpireUnrefreshed) {
    Entity* m = TheEntities().CreateCharacter(kMonsterIdBase + 4);
    m->look = 1;
    m->x = m->targetX = 100;
    m->y = m->targetY = 100;
    m->groundSpeed = 1.0f;
    Entity* own = CreateOwnEntity(0);
    own->x = own->targetX = own->y = own->targetY = 100;
    TheView().x = TheView().y = 100;
    // Two tiles up: two steps of 32 pixels each, one tile per completion.
    m->targetX = 98;
    m->targetY = 98;
    int lastX = 100, completions = 0;
    for (int frame = 0; frame < 40 && m->x != 98; ++frame) {
        RunFramePass(1.0f);
        EXPECT_GE(m->x, lastX - 1);
        if (m->x != lastX) ++completions;
        lastX = m->x;
    }
    EXPECT_EQ(m->x, 98);
    EXPECT_EQ(m->y, 98);
    EXPECT_EQ(completions, 2);
    // Not refreshed for 110 time units: gone; refreshed in time: stays.
    m->refreshAge = 0.0f;
    for (int i = 0; i < 100; ++i) RunFramePass(1.0f);
    ASSERT_NE(TheEntities().FindCharacter(kMonsterIdBase + 4), nullptr);
    m->refreshAge = 0.0f;
    for (int i = 0; i < 100; ++i) RunFramePass(1.0f);
    EXPECT_NE(TheEntities().FindCharacter(kMonsterIdBase + 4), nullptr);
    for (int i = 0; i < 12; ++i) RunFramePass(1.0f);
    EXPECT_EQ(TheEntities().FindCharacter(kMonsterIdBase + 4), nullptr);
}

TEST_F(FramePass, RangeRuleKeepsOwnAndFollowedAndFreesTheRest) {
    Entity* own = CreateOwnEntity(1);
    own->x = own->targetX = own->y = own->targetY = 100;
    Entity* far = TheEntities().CreateCharacter(2);
    far->x = far->targetX = 300;
    far->y = far->targetY = 300;
    far->look = kHiddenBody;
    TheEntities().SetFollowed(far);
    Entity* near = TheEntities().CreateOther(kGroundItem);
    near->x = near->targetX = 290;
    near->y = near->targetY = 299;
    Entity* edge = TheEntities().CreateOther(kGroundItem);
    edge->x = edge->targetX = 300 + kRangeAfter + 1;
    edge->y = edge->targetY = 300;
    RunFramePass(1.0f);
    EXPECT_EQ(TheView().x, 300) << "the view follows the followed entity";
    EXPECT_EQ(TheEntities().Own(), own) << "the own character is never freed by range";
    EXPECT_EQ(TheEntities().Count(), 3u);
    EXPECT_EQ(TheDrawLists().CellAt(290, 299)->entries.size(), 1u);
    // Sent nowhere, the followed entity goes and the view returns to the own character at once,
    // never to the nowhere place (which would have thrown out everyone round the player).
    Entity* byOwn = TheEntities().CreateOther(kGroundItem);
    byOwn->x = byOwn->targetX = byOwn->y = byOwn->targetY = 101;
    SendNowhere(*far);
    RunFramePass(1.0f);
    EXPECT_EQ(TheEntities().ViewEntity(), own);
    EXPECT_EQ(TheView().x, 100);
    EXPECT_EQ(TheEntities().Count(), 2u) << "the own character and the item beside it";
}

TEST_F(FramePass, LiftCarriesWholeStoreys) {
    struct Case {
        float liftNow, liftTarget, speed;
        int level, targetLevel;
        float t;
        float liftAfter;
        int levelAfter;
    } cases[] = {
        {-10, -10, 0, 3, 2, 1, 86, 2},   // a descent's remainder
        {100, 100, 0, 1, 2, 1, 4, 2},    // a climb past a storey
        {0, 96, 24, 0, 1, 1, 24, 0},     // climbing: a quarter of the way per unit
        {90, 96, 24, 0, 1, 1, 0, 1},     // arrives: carried into the level above
        {0, 0, 0, 4, 2, 1, 0, 2},        // nothing to lift: the level is the target
    };
    for (const Case& c : cases) {
        Entity e;
        e.liftNow = c.liftNow;
        e.liftTarget = c.liftTarget;
        e.liftSpeed = c.speed;
        e.level = c.level;
        e.targetLevel = c.targetLevel;
        AdvanceLift(e, c.t);
        EXPECT_FLOAT_EQ(e.liftNow, c.liftAfter) << c.liftNow;
        EXPECT_EQ(e.level, c.levelAfter) << c.liftNow;
    }
}

TEST_F(FramePass, FloorSpeedNeverStopsAStep) {
    testing_support::TempFolder folder;
    MapStore store;
    ASSERT_EQ(store.Create((folder.Path() / "NM5.MAP").string()), LoadResult::kLoaded);
    client::data::g_gameData.floors.assign(2, client::data::Floor{});
    client::data::g_gameData.floors[0].speedValue = -150;
    client::data::g_gameData.floors[0].groundHeight = 8;
    client::data::g_gameData.floors[1].speedValue = 50;
    ASSERT_TRUE(store.SetFloor(10, 10, 0, 1));
    ASSERT_TRUE(store.SetFloor(11, 10, 0, 2));
    Entity e;
    e.x = 9;
    e.y = 10;
    e.targetX = 10;
    e.targetY = 10;
    SettleLevels(e, store);
    EXPECT_FLOAT_EQ(e.groundSpeed, kMinimumFloorFactor);
    EXPECT_FLOAT_EQ(e.groundTarget, 8.0f);
    e.moveDir = ChooseStep(e);
    int frames = 0;
    while (!AdvanceStep(e, (e.speed + 1.0f) * e.groundSpeed * 1.0f)) ASSERT_LT(++frames, 1000);
    e.targetX = 11;
    SettleLevels(e, store);
    EXPECT_FLOAT_EQ(e.groundSpeed, 1.5f);
}

TEST_F(FramePass, BloodDropsFollowTheWoundAndTheSwitch) {
    const auto drops = [this](bool noGore, int hp) {
        ResetEntities();
        TheEntityState().noGore = noGore;
        generator.seed(11);
        Entity* own = CreateOwnEntity(1);
        own->x = own->y = own->targetX = own->targetY = 100;
        TheView().x = TheView().y = 100;
        Entity* f = TheEntities().CreateCharacter(3);
        f->x = f->y = f->targetX = f->targetY = 100;
        f->look = kHiddenBody;
        f->hp = hp;
        f->hpMax = 100;
        size_t attached = 0;
        for (int i = 0; i < 2000; ++i) {
            RunFramePass(1.0f);
            attached += f->effectsBack.size();
            f->effectsBack.clear();
            f->effectsFront.clear();
        }
        return attached;
    };
    // 2000 frames of 45 ms at rate min(2, 20 / 5) x 0.4 per second: 72 units, most of them drops.
    const size_t badly = drops(false, 5);
    EXPECT_GT(badly, 50u);
    EXPECT_LE(badly, 72u);
    EXPECT_EQ(drops(true, 5), 0u);
    EXPECT_EQ(drops(false, 40), 0u) << "above a third of the maximum no blood";
    EXPECT_EQ(drops(false, 0), 0u);
}

TEST_F(FramePass, CreatureSheetsRowsSpeedsAndAttacks) {
    struct RowCase {
        uint8_t flags;
        uint32_t facing;
        int32_t row;
    } rows[] = {
        {0, 3, 3}, {1, 1, 4}, {1, 2, 6}, {1 | 2, 1, 0}, {1 | 4, 1, 2}, {1 | 8, 1, 4}, {1 | 8, 2, 2}, {1 | 2 | 4 | 8, 0, 6},
    };
    for (const RowCase& c : rows) EXPECT_EQ(SheetRow(c.facing, c.flags), c.row) << int(c.flags) << " " << c.facing;
    EXPECT_FLOAT_EQ(BodySpeedFactor(0), 1.0f);
    EXPECT_FLOAT_EQ(BodySpeedFactor(64), 0.5f);
    EXPECT_FLOAT_EQ(BodySpeedFactor(191), 2.0f);

    // An attack of 3 frames after 4 walk frames, played forward and back, at attack rate 3 and a
    // monster speed factor of 1: one column per time unit, back to the last walk column, then over.
    client::data::g_gameData.bodies[1].attackBackAndForth = 1;
    Entity* own = CreateOwnEntity(1);
    own->x = own->y = own->targetX = own->targetY = 100;
    TheView().x = TheView().y = 100;
    Entity* m = TheEntities().CreateCharacter(kMonsterIdBase + 1);
    m->look = 2;
    m->x = m->y = m->targetX = m->targetY = 100;
    m->attackRate = 3;
    const uint8_t attack[] = {0x81, 3};
    OnMonsterAction(attack, sizeof attack);
    std::vector<int32_t> columns;
    for (int i = 0; i < 8 && m->animating != 0; ++i) {
        RunFramePass(1.0f);
        columns.push_back(m->frame / 40);
    }
    EXPECT_EQ(columns, (std::vector<int32_t>{4, 5, 6, 5, 4, 3, 0})) << "ends at the last walk column, then shows column 0";
    EXPECT_EQ(m->animating, 0);
    EXPECT_EQ(m->frameBase, 50 * 3) << "the row of facing 3";

    // A hovering body bobs between -52 and -40 at one pixel per unit.
    m->look = 3;
    float low = 0, high = -100;
    for (int i = 0; i < 40; ++i) {
        m->refreshAge = 0;
        RunFramePass(1.0f);
        low = std::min(low, m->hoverOffset);
        high = std::max(high, m->hoverOffset);
    }
    EXPECT_FLOAT_EQ(low, -52.0f);
    EXPECT_FLOAT_EQ(high, -40.0f);
}

TEST_F(FramePass, GatesAndDecorationsPlayTheirFrames) {
    Entity* own = CreateOwnEntity(1);
    own->x = own->y = own->targetX = own->targetY = 100;
    TheView().x = TheView().y = 100;
    Entity* gate = TheEntities().CreateOther(kGate);
    gate->x = gate->y = gate->targetX = gate->targetY = 101;
    Entity* deco = TheEntities().CreateOther(kStaticDecoration);
    deco->x = deco->y = deco->targetX = deco->targetY = 102;
    deco->frame = 22;
    for (int i = 0; i < 4; ++i) RunFramePass(1.0f);
    EXPECT_EQ(gate->frame, 96) << "one picture every four units";
    EXPECT_EQ(deco->frame, 10) << "after 23 the loop starts again at 8";
    deco->frame = 29;  // set going: plays out and goes
    RunFramePass(1.0f);
    EXPECT_EQ(deco->frame, 30);
    RunFramePass(1.0f);
    EXPECT_EQ(TheEntities().Find(kStaticDecoration, 0), nullptr);
}

// Every figure sprite has 2 frames and rate 1 unless named in `frames`; nothing loops.
class NamedAnimation : public entity_test::EntityWorldTest {
protected:
    void SetUp() override {
        EntityWorldTest::SetUp();
        TheEntityServices().frameReference = [](const char* name, int32_t query, void* out) -> int32_t {
            const std::string n = name;
            if (n.find("missing") != std::string::npos) return 0;
            int32_t value = 0;
            if (query == 0) value = 2;
            else if (query == 1) value = 1;
            else if (query >= 31000) {
                *static_cast<int16_t*>(out) = n.rfind("standDIR", 0) == 0 ? 1 : 0;
                return 1;
            } else {
                *static_cast<int16_t*>(out) = 0;
                return 1;
            }
            *static_cast<int32_t*>(out) = value;
            return 1;
        };
    }
    // Runs frames until the animation name changes or `limit` frames passed; returns the names seen.
    std::vector<std::string> Play(Entity& e, int frames) {
        std::vector<std::string> names;
        for (int i = 0; i < frames; ++i) {
            AdvanceNamedAnimation(e, 1.0f, FigureContext{});
            if (names.empty() || names.back() != FigureSpriteName(e)) names.push_back(FigureSpriteName(e));
        }
        return names;
    }
};

TEST_F(NamedAnimation, RequestedStatesPlayTheirSprites) {
    struct Case {
        int32_t start;  // the state reached first by request
        int32_t request;
        std::vector<std::string> names;
    } cases[] = {
        {kStateStand, kStateWalk, {"stand", "stand2walk", "walk"}},
        {kStateWalk, kStateStand, {"walk", "walk2stand"}},
        {kStateStand, kStatePunch, {"stand", "stand2combat", "punch"}},
        {kStateStand, kStateEatSeated, {"stand", "sitON", "eat_sit"}},
        {kStateStand, kStateLaugh1, {"stand", "laugh1", "stand"}},
        {kStateSit, kStateStand, {"sitON", "sitOFF"}},
        {kStateStand, kStateDeath2, {"stand", "death2"}},
        {kStateDeath1, kStateStand, {"death1", "resurrect1"}},
        {kStateCombat, kStateBackflip, {"stand2combat", "backflip"}},
    };
    for (const Case& c : cases) {
        Entity e;
        e.attackRate = 9;
        RequestState(e, c.start);
        Play(e, 12);
        ASSERT_EQ(RunningState(e), c.start) << c.start;
        const std::string before = FigureSpriteName(e);
        RequestState(e, c.request);
        std::vector<std::string> seen = {before};
        for (const std::string& n : Play(e, 12))
            if (seen.back() != n) seen.push_back(n);
        EXPECT_EQ(seen, c.names)
            << c.start << " -> " << c.request;
    }
}

TEST_F(NamedAnimation, WeaponSuffixesAndDirections) {
    struct Case {
        int armour, shield, weapon;
        const char* suffix;
    } cases[] = {
        {0, 0, 0, ""}, {0, 0, 6, "SW"}, {0, 0, 7, "TH"}, {0, 0, 8, "BO"}, {0, 5, 6, "KD"},
        {9, 5, 6, ""},  // a full costume hides the weapon
        {0, 5, 1, ""},  // a weapon of class 0
    };
    for (const Case& c : cases) {
        Entity e;
        e.armour = c.armour;
        e.shield = c.shield;
        e.weapon = c.weapon;
        e.animName = "walk";
        EXPECT_STREQ(WeaponSuffix(e), c.suffix);
        EXPECT_EQ(FigureSpriteName(e), std::string("walk") + c.suffix);
    }
    EXPECT_EQ(SpriteDirection(3), 0);
    EXPECT_EQ(SpriteDirection(7), 3);
    // A punch of 9 frames at attack rate 27 moves a third of a frame per time unit.
    TheEntityServices().frameReference = [](const char*, int32_t query, void* out) -> int32_t {
        if (query == 0) *static_cast<int32_t*>(out) = 9;
        else if (query == 1) *static_cast<int32_t*>(out) = 50;
        else *static_cast<int16_t*>(out) = 0;
        return 1;
    };
    Entity p;
    p.attackRate = 27;
    StartAnimation(p, kModeTransition | kModeOneShot | kStateCombat, "punch");
    p.animMode = kModeTransition | kModeOneShot | kStateCombat;
    p.animSub = kStateCombat;
    AdvanceNamedAnimation(p, 1.0f, FigureContext{});
    EXPECT_NEAR(p.frameTime, 1.0f / 3.0f, 1e-4);
    // A sprite that does not exist holds nothing up: the next state can follow.
    Entity m;
    m.armour = 0;
    m.animName = "missing";
    RequestState(m, kStateWalk);
    AdvanceNamedAnimation(m, 1.0f, FigureContext{});
    EXPECT_EQ(RunningState(m), kStateWalk);
}

TEST_F(NamedAnimation, IdleFiguresReturnToStand) {
    Entity* own = CreateOwnEntity(1);
    own->x = own->y = own->targetX = own->targetY = 100;
    TheView().x = TheView().y = 100;
    Entity* f = TheEntities().CreateCharacter(2);
    f->x = f->y = 100;
    f->targetX = 101;
    f->targetY = 100;
    f->groundSpeed = 1.0f;
    f->speed = 1.0f;
    for (int i = 0; i < 30; ++i) RunFramePass(1.0f);
    EXPECT_EQ(f->x, 101);
    EXPECT_EQ(RunningState(*f), kStateWalk);
    for (int i = 0; i < 60; ++i) RunFramePass(1.0f);
    EXPECT_EQ(f->animSub, kStateStand) << "50 units without a step";
    EXPECT_EQ(f->animName, "walk2stand");
    for (int i = 0; i < 120; ++i) RunFramePass(1.0f);
    EXPECT_EQ(f->animName, "stand") << "after 150 units the figure settles";
}

}  // namespace
}  // namespace world
