// Shared by the entity tests: a clean entity world with recorded requests and sounds, a fixed clock
// and a seeded random source, and small item, body, monster, effect and skill tables.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "world/entities/entity_channels.h"
#include "world/entities/entity_list.h"
#include "world/entities/entity_state.h"
#include "world/entities/view.h"

namespace entity_test {

using Bytes = std::vector<uint8_t>;

// One recorded request: the channel and a copy of its bytes. The defaulted equality lets a test
// compare whole vectors of them at once.
struct Sent {
    uint8_t channel;
    Bytes payload;
    bool operator==(const Sent&) const = default;
};

// Writes v little-endian into two bytes that must already exist in b, low byte first. For example,
// 300 becomes 0x2C then 0x01. Negative values keep their low 16 bits, so -1 becomes 0xFF 0xFF.
inline void PutI16(Bytes& b, size_t at, int v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
// Appends v in one or two bytes. Below 128 it is one byte with the top bit set (5 gives 0x85).
// Otherwise it is the high byte then the low byte with no flag (300 gives 0x01, 0x2C). For values
// up to 0x7FFF, the top bit of the first byte tells the two forms apart.
inline void AddP15(Bytes& b, uint32_t v) {
    if (v < 128) {
        b.push_back(static_cast<uint8_t>(v | 0x80));
    } else {
        b.push_back(static_cast<uint8_t>(v >> 8));
        b.push_back(static_cast<uint8_t>(v));
    }
}

// Item types 1..10 (item 5 a shield, 6 a one-handed sword, 7 a two-handed sword, 8 a bow, 9 a
// full costume), bodies 1..3 (body 1 leaves a corpse, body 3 hovers), monster types 1..3 (2 is
// humanoid, 3 named), effects 0..40 attachable, skills 1..2.
class EntityWorldTest : public ::testing::Test {
protected:
    // Clears the entity list and the view before filling the tables, so nothing from an earlier
    // test shows through. Table indexes are zero-based, so item, body and monster number N sit at
    // index N-1.
    void SetUp() override {
        using namespace client::data;
        world::ResetEntities();
        world::TheView() = world::ViewState{};
        auto& data = g_gameData;
        data.items.assign(10, ItemType{});
        for (size_t i = 0; i < data.items.size(); ++i) data.items[i].name = "item" + std::to_string(i + 1);
        data.items[5 - 1].typeCode = 3;
        data.items[6 - 1].weaponClass = 1;
        data.items[7 - 1].weaponClass = 2;
        data.items[7 - 1].twoHanded = 1;
        data.items[8 - 1].weaponClass = 5;
        data.items[9 - 1].fullCostume = 1;
        data.bodies.assign(3, Body{});
        for (Body& b : data.bodies) {
            b.width = 40;
            b.height = 50;
            b.walkFrameCount = 4;
            b.attackFrameCount = 3;
            b.attackFrames = 1;
        }
        // Only body 1 gets death frames and an attack sound. The other bodies keep the defaults of
        // Body{}.
        data.bodies[0].deathFrameCount = 2;
        data.bodies[0].attackSound = 61;
        data.bodies[2].hovering = 1;
        data.monsters.assign(3, MonsterType{});
        data.monsters[0].name = "Rat           ";
        data.monsters[0].alternativeNames[1] = "Big rat";
        data.monsters[0].speed = 1;
        data.monsters[0].attackEffect = 12;
        data.monsters[0].deathEffect = 13;
        data.monsters[1].name = "Bandit";
        data.monsters[1].humanoid = 1;
        data.monsters[1].deathEffect = 17;
        // Six equipment slots. The 99 lies outside the ten item types.
        data.monsters[1].equipment = {4, 5, 6, 0, 0, 99};
        data.monsters[2].name = "Lord";
        data.monsters[2].named = 1;
        // There are 41 entries, so effect indexes 0 through 40 all exist. Each one is attachable,
        // with tempo 50.
        data.effects.assign(41, Effect{});
        for (Effect& e : data.effects) {
            e.attachValue = 1;
            e.tempo = 50;
        }
        data.skills.assign(2, Skill{});
        data.skills[0].profession = "  Smith  ";
        data.animations.assign(2, Animation{});

        world::EntityServices& services = world::TheEntityServices();
        // Records every request into `sent` and always reports success, so no test sees a failed
        // send.
        services.send = [this](uint8_t channel, const uint8_t* p, size_t n) {
            sent.push_back(Sent{channel, Bytes(p, p + n)});
            return true;
        };
        // Reads the member at each call, so a test that changes `now` moves the clock seen by the
        // code under test.
        services.now = [this] { return now; };
        // Masks the generator's output to 15 bits, giving 0..32767. The fixed seed makes every run
        // draw the same sequence.
        services.random = [this] { return static_cast<int32_t>(generator() & 0x7FFF); };
        services.playSound = [this](int32_t sound, float, float, float) { sounds.push_back(sound); };
        // Left empty here. Tests that need sprite frame data install their own lookup.
        services.frameReference = nullptr;
        services.startParticles = [this](int32_t effect, int x, int y, int level) {
            particles.push_back({effect, x, y, level});
        };
    }
    // Restores default services so that no lambda holding `this` outlives the fixture. It then
    // clears entities and game data for the next test.
    void TearDown() override {
        world::ResetEntities();
        world::TheEntityServices() = world::EntityServices{};
        client::data::ClearGameData();
    }

    std::vector<Sent> sent;
    std::vector<int32_t> sounds;
    std::vector<std::array<int, 4>> particles;  // effect, x, y, level
    uint32_t now = 100000;
    std::minstd_rand generator{7};
};

// Channel 3 'a' with the fields the tests change.
struct PlayerA {
    uint8_t slot = 5;
    int x = 100, y = 120;
    uint8_t facing = 2, aura = 0;
    int karma = 0;
    uint8_t body = 0;
    int armour = 0, helmet = 0, shield = 0, weapon = 0, gauntlets = 0, boots = 0;
    int hp = 10, hpMax = 20;
    uint8_t speed = 8, level = 0, attackRate = 9;

    // Builds a 40-byte channel 3 message that starts with 'a', with two-byte fields at fixed
    // offsets. Bytes 10, 14, 19 to 24, 37 and 39 stay zero. Karma is stored plus 16000, so karma
    // -500 is written as 15500, giving bytes 0x8C, 0x3C.
    Bytes Encode() const {
        Bytes b(40, 0);
        b[0] = 'a';
        b[1] = slot;
        PutI16(b, 2, x);
        PutI16(b, 4, y);
        b[6] = facing;
        b[7] = aura;
        PutI16(b, 8, karma + 16000);
        b[11] = body;
        PutI16(b, 12, armour);
        PutI16(b, 15, hp);
        PutI16(b, 17, hpMax);
        PutI16(b, 25, helmet);
        PutI16(b, 27, shield);
        PutI16(b, 29, weapon);
        b[31] = speed;
        b[32] = level;
        PutI16(b, 33, gauntlets);
        PutI16(b, 35, boots);
        b[38] = attackRate;
        return b;
    }
};

}  // namespace entity_test
