// A recording stand-in for the display entries the world draws with, and a scene on a fresh map with
// small floor, wall, body and monster tables: enough to predict every call of a frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "temp_folder.h"
#include "world/map_store.h"
#include "world/render/world_scene.h"

namespace scene_test {

struct Call {
    std::string entry;
    std::vector<int64_t> values;
    std::string text;
    bool operator==(const Call&) const = default;
};

inline std::vector<Call>& Calls() {
    static std::vector<Call> calls;
    return calls;
}

inline void PrintTo(const Call& c, std::ostream* os) {
    *os << c.entry << "(";
    for (size_t i = 0; i < c.values.size(); ++i) *os << (i ? ", " : "") << c.values[i];
    if (!c.text.empty()) *os << ", \"" << c.text << "\"";
    *os << ")";
}

inline int32_t RecordBlit(int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t group, int32_t number,
                          int32_t mode, int32_t value) {
    Calls().push_back({"Blit", {x, y, w, h, sx, sy, group, number, mode, value}, ""});
    return 0;
}
inline int32_t RecordStretch(int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                             int32_t group, int32_t number, int32_t flags) {
    Calls().push_back({"StretchBlit", {x, y, w, h, sx, sy, sw, sh, group, number, flags}, ""});
    return 0;
}
inline int32_t RecordPC2(int32_t x, int32_t y, int32_t first, int32_t second, const char* name, int32_t frame, int32_t type,
                         intptr_t parameter, int32_t) {
    Calls().push_back({"DrawPC2", {x, y, first, second, frame, type, static_cast<int64_t>(parameter)}, name});
    return 0;
}

inline Call Blit(int64_t x, int64_t y, int64_t w, int64_t h, int64_t sx, int64_t sy, int64_t group, int64_t number,
                 int64_t mode, int64_t value) {
    return {"Blit", {x, y, w, h, sx, sy, group, number, mode, value}, ""};
}

// The calls of the last frame other than the void floor.
inline std::vector<Call> Drawn() {
    std::vector<Call> out;
    for (const Call& c : Calls())
        if (!(c.entry == "Blit" && c.values[6] == world::render::kFloorGroup && c.values[7] == world::render::kVoidFloor))
            out.push_back(c);
    return out;
}

// The view's centre tile (the origin) lies at screen point (288, 192) at level 0 with no scroll.
inline constexpr int kOriginX = 300, kOriginY = 300;
inline constexpr int kCentreX = 288, kCentreY = 192;

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        using namespace client::data;
        Calls().clear();
        ASSERT_EQ(store_.Create((folder_.Path() / "NM3.MAP").string()), world::LoadResult::kLoaded);
        g_gameData.floors.assign(4, Floor{});
        g_gameData.floors[1].animationMask = 3;   // floor 2 animates over four columns
        g_gameData.floors[2].imageHeight = 48;    // floor 3 is taller
        g_gameData.walls.assign(3, Wall{});
        g_gameData.walls[1].flags = wall_flag::kDoor;  // wall 2 is a door of four rows
        g_gameData.walls[1].animation = 4;
        g_gameData.walls[2].width = 96;                // wall 3 is wide and short
        g_gameData.walls[2].height = 64;
        Body body;
        body.width = 80;
        body.height = 60;
        g_gameData.bodies.assign(2, body);
        g_gameData.bodies[1].hovering = 1;  // body 2 casts a shadow
        MonsterType type;
        type.tint = {0x10, 0x20, 0x30};
        g_gameData.monsters.assign(7, type);
        for (int b = 0; b < 7; ++b) g_gameData.monsters[static_cast<size_t>(b)].blendMode = static_cast<uint16_t>(b);
        world::render::DisplayCalls& calls = scene_.Calls();
        calls.blit = RecordBlit;
        calls.stretchBlit = RecordStretch;
        calls.drawPC2 = RecordPC2;
        scene_.SetOrigin(&store_, kOriginX, kOriginY, 0);
        in_.store = &store_;
        in_.map = 3;
        in_.t = 0;  // the floor phase stays at 0
        in_.ownX = kOriginX;
        in_.ownY = kOriginY;
    }
    void TearDown() override { client::data::ClearGameData(); }

    void Frame() {
        Calls().clear();
        scene_.BuildDrawLists(in_);
        scene_.DrawWorld(in_);
    }

    testing_support::TempFolder folder_;
    world::MapStore store_;
    world::render::WorldScene scene_;
    world::render::FrameInput in_;
};

}  // namespace scene_test
