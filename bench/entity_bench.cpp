// The entities, each beside the plain work of the same size:
//   - the frame pass over 1,000 entities (500 monsters on creature sheets, 300 dressed figures
//     playing named animations, 200 ground items), everyone walking back and forth, beside a memcpy
//     of one 640 x 352 frame of 16-bit pixels;
//   - handling a creature payload of 1,000 full-state records (after the first pass: 1,000 updates
//     of monsters the list holds) beside the framing layer's reassembly of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "data/game_data.h"
#include "protocol/dispatch_table.h"
#include "protocol/packet_framing.h"
#include "testserver/test_peer.h"
#include "world/entities/entity_channels.h"
#include "world/entities/entity_list.h"
#include "world/entities/entity_state.h"
#include "world/entities/frame_pass.h"
#include "world/entities/view.h"
#include "world/world_client.h"
#include "world/world_lines.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCentre = 256;
// 640 × 352 × 2 = 450,560 bytes, one frame of 16-bit pixels, the size the memcpy baseline copies.
constexpr size_t kFrameBytes = 640 * 352 * 2;
constexpr int kRecords = 1000;

// Receives the world's text lines and discards them, so the passes print nothing while timed.
void Quiet(const std::string&) {}

// Runs its body once per process through the static flag, so every benchmark after the first
// shares the same tables, services and entered map.
void SetUpWorld() {
    static bool done = false;
    if (done) return;
    done = true;
    using namespace client::data;
    world::SetLineSink(Quiet);
    g_gameData.items.assign(30, ItemType{});
    g_gameData.items[1].weaponClass = 1;
    g_gameData.bodies.assign(6, Body{});
    for (Body& b : g_gameData.bodies) {
        b.width = 64;
        b.height = 64;
        b.walkFrameCount = 4;
        b.attackFrameCount = 3;
        b.deathFrameCount = 3;
        b.attackFrames = 1;
        b.speedByte = 4;
    }
    g_gameData.monsters.assign(6, MonsterType{});
    for (size_t i = 0; i < g_gameData.monsters.size(); ++i) g_gameData.monsters[i].name = "Monster";
    g_gameData.effects.assign(40, Effect{});
    for (Effect& e : g_gameData.effects) e.attachValue = 1, e.tempo = 50;
    g_gameData.floors.assign(2, Floor{});
    world::EntityServices& s = world::TheEntityServices();
    // The services are made deterministic: sends always succeed and go nowhere, the clock stays at
    // 1000, and the random source is seeded with 5 and masked to 15 bits (0 to 32767).
    s.send = [](uint8_t, const uint8_t*, size_t) { return true; };
    s.now = [] { return 1000u; };
    s.random = [] {
        static std::minstd_rand r(5);
        return static_cast<int32_t>(r() & 0x7FFF);
    };
    // A figure's sprites: eight frames at rate 10, the stand loop looping.
    s.frameReference = [](const char* name, int32_t query, void* out) -> int32_t {
        // The type written through out depends on the query: an int32 for queries 0 and 1, an
        // int16 otherwise, where 1 marks names starting with 's'.
        if (query == 0) *static_cast<int32_t*>(out) = 8;
        else if (query == 1) *static_cast<int32_t*>(out) = 10;
        else *static_cast<int16_t*>(out) = name[0] == 's' ? 1 : 0;
        return 1;
    };
    // The random_device suffix gives each run a folder of its own under the temporary directory.
    const fs::path folder = fs::temp_directory_path() / ("quorin-bench-entities-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    world::TheWorld().SetGameDirectory(folder.string());
    world::TheWorld().EnterMap(1, kCentre, kCentre, 0);
}

// Empties the list, then adds the own entity, 500 monsters, 300 figures and 200 ground items,
// 1,001 entities in all, which the frame benchmark checks for afterwards.
void Populate() {
    world::ResetEntities();
    world::TheEntityState().noGore = false;
    world::Entity* own = world::CreateOwnEntity(1);
    own->x = own->targetX = own->y = own->targetY = kCentre;
    world::TheView().x = world::TheView().y = kCentre;
    std::minstd_rand r(9);
    const auto place = [&r](world::Entity* e) {
        // Positions land 241 to 280 on each axis (256 − 15 + 0..39); the target then moves by −1,
        // 0 or +1, so most entities start one tile from their goal.
        e->x = e->targetX = kCentre - 15 + static_cast<int>(r() % 40);
        e->y = e->targetY = kCentre - 15 + static_cast<int>(r() % 40);
        e->targetX += static_cast<int>(r() % 3) - 1;
        e->targetY += static_cast<int>(r() % 3) - 1;
        e->groundSpeed = 1.0f;
    };
    for (int i = 0; i < 500; ++i) {
        world::Entity* m = world::TheEntities().CreateCharacter(world::kMonsterIdBase + i);
        m->look = 1 + i % 6;
        m->speed = 0.0f;
        m->attackRate = 4;
        place(m);
    }
    for (int i = 0; i < 300; ++i) {
        // Figure ids run 2 to 251, cycling every 250 figures.
        world::Entity* f = world::TheEntities().CreateCharacter(2 + i % 250);
        f->look = world::kDressedBody;
        f->weapon = 2;
        f->hp = 50;
        f->hpMax = 100;
        f->speed = 1.0f;
        place(f);
    }
    for (int i = 0; i < 200; ++i) {
        world::Entity* item = world::TheEntities().CreateOther(world::kGroundItem);
        item->id = i;
        place(item);
        // Targets are reset to the position, so ground items never move.
        item->targetX = item->x;
        item->targetY = item->y;
    }
}

void BM_FramePass1000(benchmark::State& state) {
    SetUpWorld();
    Populate();
    int frame = 0;
    for (auto _ : state) {
        world::RunFramePass(1.0f);
        // Whoever arrived turns back, so the steps never run out.
        if (++frame % 16 == 0) {
            // The server refreshes its monsters as the peer does, every couple of seconds.
            // Back and forth: the direction turns every other round, so nobody drifts out of range.
            const int turn = (frame / 16) % 2 == 0 ? 1 : -1;
            world::TheEntities().ForEach([turn](world::Entity& e) {
                e.refreshAge = 0.0f;
                if (e.kind == world::kCharacter && e.moveDir == 0 && e.x == e.targetX && e.y == e.targetY &&
                    !world::TheEntities().IsOwn(&e)) {
                    e.targetX = e.x + turn * ((e.id & 1) ? 1 : -1);
                    e.targetY = e.y + turn * ((e.id & 2) ? 1 : -1);
                }
            });
        }
    }
    // Checked after the loop so the timing is untouched; kinds are tallied by kind & 7, and slots
    // 0 and 1 are printed as items and characters.
    if (world::TheEntities().Count() != 1001) {
        size_t kinds[8] = {};
        world::TheEntities().ForEach([&kinds](const world::Entity& e) { ++kinds[e.kind & 7]; });
        std::fprintf(stderr, "left: items %zu characters %zu\n", kinds[0], kinds[1]);
        state.SkipWithError("entities were lost in the pass");
    }
    // The rate counts the 1,000 created entities per pass, not the own entity.
    state.counters["entities/s"] = benchmark::Counter(1000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FrameMemcpy(benchmark::State& state) {
    std::vector<uint8_t> from(kFrameBytes, 7), to(kFrameBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kFrameBytes);
        // ClobberMemory keeps the copy from being dropped as unused.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(kFrameBytes * state.iterations()));
}

std::vector<uint8_t> CreaturePayload() {
    // One byte for the map, then 9 bytes per record, 9,001 bytes in all. Each record is a 2-byte
    // big-endian m × 4, 4 bytes of v low byte first, and 3 bytes of u. For m = 0, u = 200 | 200 <<
    // 9 = 102,600 (0x190C8), written as 0x81, 0xC8, 0x90.
    std::vector<uint8_t> b = {static_cast<uint8_t>(world::TheWorld().CurrentMap())};
    for (int m = 0; m < kRecords; ++m) {
        const uint32_t f = static_cast<uint32_t>(m) * 4;
        b.push_back(static_cast<uint8_t>(f >> 8));
        b.push_back(static_cast<uint8_t>(f));
        // Packs 1 + m % 6 at bits 7 and 15 and m & 7 at bit 23; for m = 7 that is 2 << 7 | 2 << 15
        // | 7 << 23.
        const uint32_t v = (1u + m % 6) << 7 | (1u + m % 6) << 15 | (static_cast<uint32_t>(m) & 7) << 23;
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
        const uint32_t u = static_cast<uint32_t>(200 + m % 100) | static_cast<uint32_t>(200 + m / 100) << 9;
        b.insert(b.end(), {static_cast<uint8_t>(0x80 | (u >> 16)), static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8)});
    }
    return b;
}

void BM_CreaturePayload1000(benchmark::State& state) {
    SetUpWorld();
    world::ResetEntities();
    const std::vector<uint8_t> payload = CreaturePayload();
    // The untimed first call fills the list, so each timed call meets 1,000 monsters it already
    // holds.
    world::OnMonsterUpdates(payload.data(), payload.size());
    for (auto _ : state) world::OnMonsterUpdates(payload.data(), payload.size());
    if (world::TheEntities().Count() != kRecords) state.SkipWithError("the payload did not make 1,000 monsters");
    state.SetBytesProcessed(static_cast<int64_t>(payload.size() * state.iterations()));
    state.counters["records/s"] = benchmark::Counter(static_cast<double>(kRecords * state.iterations()), benchmark::Counter::kIsRate);
}

size_t g_delivered = 0;
// Sums the bytes the framing hands to channel 6, so the check below can prove that each iteration
// delivered the whole payload.
void CountPayload(uint8_t*, size_t length) { g_delivered += length; }

void BM_FramingOfTheSamePayload(benchmark::State& state) {
    SetUpWorld();
    const std::vector<uint8_t> payload = CreaturePayload();
    const testserver::Bytes packet = testserver::FrameServerPacket(6, payload);
    protocol::RegisterChannelHandler(6, CountPayload);
    // Cleared after registering the handler, so no partial packet left by earlier code joins the
    // first chunk.
    protocol::ResetPacketFraming();
    constexpr size_t kChunk = 1460;
    g_delivered = 0;
    for (auto _ : state) {
        // Feeds the packet in 1460-byte slices, the last one shorter, so the framing has to join
        // pieces as a stream delivers them.
        for (size_t at = 0; at < packet.size(); at += kChunk)
            protocol::OnStreamReceive(0, static_cast<uint32_t>(std::min(kChunk, packet.size() - at)), packet.data() + at);
    }
    if (g_delivered != payload.size() * state.iterations()) state.SkipWithError("the framing lost bytes");
    // Unregistered so later code never reaches CountPayload.
    protocol::RegisterChannelHandler(6, nullptr);
    state.SetBytesProcessed(static_cast<int64_t>(payload.size() * state.iterations()));
}

BENCHMARK(BM_FramePass1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreaturePayload1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FramingOfTheSamePayload)->Unit(benchmark::kMicrosecond);

}  // namespace
