// Arbitrary entity payloads from the game server: the first byte picks the channel's handler, the
// rest is its payload in a buffer of exactly its length; every few inputs the frame pass runs over
// what the messages built. No handler may read past its payload, and the list stays bounded.
// Map changes are held to the current map so that no input makes map files.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "data/game_data.h"
#include "world/entities/entity_channels.h"
#include "world/entities/entity_list.h"
#include "world/entities/entity_state.h"
#include "world/entities/frame_pass.h"
#include "world/entities/passability.h"
#include "world/entities/view.h"
#include "world/world_client.h"

namespace {

using Handler = void (*)(const uint8_t*, size_t);
constexpr Handler kHandlers[] = {
    world::OnPlayerUpdate,     world::OnPlayerList,         world::OnMonsterUpdates,     world::OnMonsterDeath,
    world::OnGroundItems,      world::OnCharacterDeath,     world::OnScriptedAnimations, world::OnMapChange,
    world::OnFlash,            world::OnMonsterAction,      world::OnParalyzed,          world::OnCharacterStrike,
    world::OnCorpse,           world::OnCharacterAction,    world::OnOwnTeleport,        world::OnCharacterUpdate,
    world::OnCharacterEquipment, world::OnMonsterAppearance, world::OnDecorations,       world::OnDecorationsRemoved,
    world::OnCharacterReset,   world::OnAttachedEffect,     world::OnCompactGroundItems, world::OnBodyChange,
    world::OnActionAtPlace,    world::OnStaticDecorations,  world::OnDecorationsGoing,
};
constexpr size_t kMapChangeIndex = 7;
constexpr size_t kListLimit = 20000;

void SetUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    using namespace client::data;
    g_gameData.items.assign(12, ItemType{});
    g_gameData.items[2].weaponClass = 2;
    g_gameData.bodies.assign(4, Body{});
    for (Body& b : g_gameData.bodies) {
        b.width = b.height = 32;
        b.walkFrameCount = 3;
        b.attackFrameCount = 2;
        b.deathFrameCount = 2;
        b.attackFrames = 1;
    }
    g_gameData.bodies[1].hovering = 1;
    g_gameData.bodies[2].attackBackAndForth = g_gameData.bodies[2].walkBackAndForth = 1;
    g_gameData.monsters.assign(3, MonsterType{});
    g_gameData.monsters[1].humanoid = 1;
    g_gameData.monsters[2].named = 1;
    g_gameData.effects.assign(40, Effect{});
    for (Effect& e : g_gameData.effects) e.attachValue = 1;
    g_gameData.animations.assign(3, Animation{});
    g_gameData.animations[1].nextRule[3] = 2;
    world::EntityServices& s = world::TheEntityServices();
    s.send = [](uint8_t, const uint8_t*, size_t) { return true; };
    static uint32_t clock = 1;
    s.now = [] { return clock += 37; };
    static uint32_t seed = 1;
    s.random = [] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 16) & 0x7FFF);
    };
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quorin-fuzz-entities";
    std::filesystem::create_directories(folder);
    world::TheWorld().SetGameDirectory(folder.string());
    world::TheWorld().EnterMap(1, 100, 100, 0);
    const uint8_t own[] = {'L', 1, 'm', 'e'};
    world::OnPlayerList(own, sizeof own);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    SetUpOnce();
    std::vector<uint8_t> payload(data + 1, data + size);
    const size_t index = data[0] % std::size(kHandlers);
    if (index == kMapChangeIndex && payload.size() >= 2) {
        payload[0] = 1;
        payload[1] = 0;
    }
    // Monster messages carry the map first: most inputs should reach the records.
    if (index == 2 && !payload.empty() && (data[0] & 0x80) != 0) payload[0] = 1;
    kHandlers[index](payload.empty() ? nullptr : payload.data(), payload.size());
    if ((data[0] & 0x40) != 0) {
        world::RunFramePass(static_cast<float>((data[0] & 0x0F) + 1) * 0.5f);
        world::StepBlocked(world::TheView().x + 1, world::TheView().y, 0);
        world::TerrainBlocked(world::TheView().x, world::TheView().y + 1, 1);
    }
    if (world::TheEntities().Count() > kListLimit) {
        world::ResetEntities();
        const uint8_t own[] = {'L', 1, 'm', 'e'};
        world::OnPlayerList(own, sizeof own);
    }
    return 0;
}
