// One world frame of the village at night, headless, through the real display driver (Q_DDraw2
// bound from the game directory) on datakit's installation: about 100 entities (monsters, dressed
// figures, ground items), 12 lights and rain with some 300 particles. The stages are timed apart
// (the draw lists, the drawing with its light placement, the lights and particles with the light
// blending, the light blending alone) and together, with HQLighting 0 and 1; beside them the same
// frame's blit list replayed through SDL_BlitSurface onto a 640 x 352 5-6-5 surface, and a memcpy of
// the frame. The ratios are printed after the table, from this run's processor times.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "demo_installation.h"
#include "core/client_state.h"
#include "core/driver_setup.h"
#include "core/driver_slots.h"
#include "data/game_data.h"
#include "platform/process.h"
#include "world/map_store.h"
#include "world/render/world_scene.h"

namespace {

namespace fs = std::filesystem;
using world::render::EntityView;

// Sets the driver's light-blending size in lbEnable and the SDL target surface of the blit replay.
constexpr int kViewWidth = 640, kViewHeight = 352;
constexpr int kVillageX = 258, kVillageY = 258, kVillageMap = 3;

// Never returns: it hands the message to bench_support::Fail under this program's name.
[[noreturn]] void Fail(const std::string& why) { bench_support::Fail("world_frame_bench", why); }


// The blits of one frame, kept to be replayed through SDL.
struct BlitRecord {
    // Keeps the position, size, source corner and picture of each blit. The mode and value
    // arguments are not stored.
    int x, y, w, h, sx, sy, group, number;
};
std::vector<BlitRecord> recorded;
bool recording = false;
drivers::BlitFn driverBlit = nullptr;
// Installed as the scene's blit call. It records the blit only while recording is set, and always
// forwards it to the driver's blit so the frame is still drawn. driverBlit must be set before any
// drawing.
int32_t RecordingBlit(int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t group, int32_t number,
                      int32_t mode, int32_t value) {
    if (recording) recorded.push_back({x, y, w, h, sx, sy, group, number});
    return driverBlit(x, y, w, h, sx, sy, group, number, mode, value);
}

struct Village {
    world::MapStore store;
    world::render::WorldScene scene;
    std::vector<EntityView> entities;
    world::render::FrameInput in;
};
Village* village = nullptr;

void AddEntities(Village& v) {
    const auto& data = client::data::g_gameData;
    const int monsterTypes = static_cast<int>(data.monsters.size());
    const int itemTypes = static_cast<int>(data.items.size());
    // 40 monsters, 30 dressed figures, 30 ground items around the crossing.
    for (int n = 0; n < 100; ++n) {
        EntityView e;
        e.id = n;
        // (n x 7) % 19 runs from 0 to 18, so entities fall on x and y from 249 to 267 around (258,
        // 258). For example, n = 5 gives (265, 266).
        e.x = kVillageX - 9 + (n * 7) % 19;
        e.y = kVillageY - 9 + (n * 11) % 19;
        if (n < 40) {
            e.kind = world::render::kCharacter;
            // Monster types cycle from 1 upward through the table, or fall back to 0 when the
            // table is empty.
            e.monsterType = monsterTypes > 0 ? 1 + n % monsterTypes : 0;
            e.body = e.monsterType;
            e.facing = n % 8;
            e.sheetX = (n % 4) * 64;
            e.sheetY = (n % 8) * 64;
            e.stepX = (n % 3) * 8.0;
        } else if (n < 70) {
            e.kind = world::render::kCharacter;
            e.body = world::render::kFigureBody;
            e.gender = n % 2;
            e.facing = n % 8;
            e.spriteDirection = n % 8;
            e.animationName = n % 3 == 0 ? "walk" : "stand";
            e.animationFrame = n % 4;
            // Worn slot k of figure n gets item 1 + (n + 3k) % itemTypes, so neighbouring figures
            // wear different items.
            for (int k = 0; k < world::render::kWornCount && itemTypes > 0; ++k) e.worn[static_cast<size_t>(k)] = 1 + (n + 3 * k) % itemTypes;
        } else {
            e.kind = world::render::kGroundItem;
            e.itemType = itemTypes > 0 ? 1 + n % itemTypes : 0;
            e.picture = 1 + n % 4;
        }
        v.entities.push_back(e);
    }
    v.in.entities.clear();
    // The pointers are taken only after every push_back has finished, since growing the vector
    // would move the entities and leave earlier pointers dangling.
    for (EntityView& e : v.entities) v.in.entities.push_back(&e);
}

void SetUpOnce() {
    // The first benchmark to run does the setup and the others reuse it. This guard also keeps the
    // slash below from being appended more than once.
    if (village != nullptr) return;
    const fs::path folder = bench_support::SetUpDemoInstallation("world-frame-bench");
    client::g_client.programDirectory += "/";
    using namespace client::data;
    if (!LoadFloors() || !LoadWalls() || !LoadWallExtensions() || !LoadBodies() || !LoadMonsters() || !LoadObjects())
        Fail("the installation's tables did not load");
    LoadItemPictures();
    LoadProjectiles();
    LoadProjectileExtensions();

    const client::DisplaySlots& d = client::g_client.drivers.display;
    // Enables light blending at the view size before BuildLattice, which is given the driver's
    // grid-size and grid calls.
    d.lbEnable(kViewWidth, kViewHeight);
    village = new Village;
    Village& v = *village;
    const fs::path map = folder / "installed-maps" / ("NM" + std::to_string(kVillageMap) + ".MAP");
    if (v.store.Open(map.string()) != world::LoadResult::kLoaded) Fail("cannot open " + map.string());
    // driverBlit is set before any drawing, because RecordingBlit calls it without a check.
    driverBlit = d.blit;
    world::render::DisplayCalls& calls = v.scene.Calls();
    calls.blit = RecordingBlit;
    calls.stretchBlit = d.stretchBlit;
    calls.drawPC2 = d.drawPC2;
    calls.filledBox = d.filledBox;
    calls.drawText = d.feDrawText;
    calls.lbAssignColors = d.lbAssignColors;
    calls.lbAdditive = d.lbAdditive;
    calls.lbProcess = d.lbProcess;
    calls.lbParticle = d.lbParticle;
    calls.pushClip = d.pushClipRegion;
    calls.popClip = d.popClipRegion;
    v.scene.BuildLattice(d.lbRetrieveGridSize, d.lbRetrieveGridRC);
    v.scene.SetOrigin(&v.store, kVillageX, kVillageY, 0);
    v.in.store = &v.store;
    v.in.map = kVillageMap;
    v.in.t = 1.0;
    v.in.ownX = kVillageX;
    v.in.ownY = kVillageY;
    // Night, with rain.
    const uint8_t night = 0x87;
    v.scene.TheSky().TheDarkness().OnTimeByte(&night, 1);
    v.scene.TheSky().TheDarkness().Snap();
    const uint8_t rain[] = {0x02, 0x00, 0x1B};  // about 300 drops in the air
    v.scene.TheSky().TheWeather().OnWeather(rain, 3);
    AddEntities(v);
    // Let the rain build up to its steady state.
    for (int i = 0; i < 120; ++i) {
        v.in.nowMs += 45;
        v.scene.StepWeather(v.in);
        v.scene.BuildDrawLists(v.in);
        v.scene.DrawWorld(v.in);
        v.scene.Lights(v.in);
    }
}

void Prepare(benchmark::State& state) {
    SetUpOnce();
    // Argument 0 or 1 switches the high-quality lighting. FramePass and LightBlending are only
    // registered with 0.
    village->scene.Settings().highQualityLighting = state.range(0) != 0;
}

void Counters(benchmark::State& state) {
    // Recorded after the run so each result shows the load it was measured under.
    state.counters["particles"] = static_cast<double>(village->scene.Particles().Count());
    state.counters["entities"] = static_cast<double>(village->entities.size());
}

void FramePass(benchmark::State& state) {
    Prepare(state);
    Village& v = *village;
    // Neither the weather nor nowMs is advanced here, so every pass builds lists from the same
    // input.
    for (auto _ : state) v.scene.BuildDrawLists(v.in);
    Counters(state);
}

void Drawing(benchmark::State& state) {
    Prepare(state);
    Village& v = *village;
    // The lists are built once before the loop, so only the drawing of them is timed.
    v.scene.BuildDrawLists(v.in);
    for (auto _ : state) v.scene.DrawWorld(v.in);
    Counters(state);
}

void Lights(benchmark::State& state) {
    Prepare(state);
    Village& v = *village;
    v.scene.BuildDrawLists(v.in);
    v.scene.DrawWorld(v.in);
    // Drawing once first gives the light pass a drawn frame to work on. nowMs is not advanced in
    // this loop.
    for (auto _ : state) {
        v.scene.StepWeather(v.in);  // keeps the rain falling at its rate
        v.scene.Lights(v.in);
    }
    Counters(state);
}

void LightBlending(benchmark::State& state) {
    Prepare(state);
    // Calls the driver's blending entry directly, the same slot the scene uses as calls.lbProcess,
    // with all arguments 0.
    for (auto _ : state) client::g_client.drivers.display.lbProcess(0, 0, 0, 0, 0, 0);
}

void WholeFrame(benchmark::State& state) {
    Prepare(state);
    Village& v = *village;
    // Follows the same steps as the warm-up, advancing scene time by 45 ms per frame.
    for (auto _ : state) {
        v.in.nowMs += 45;
        v.scene.StepWeather(v.in);
        v.scene.BuildDrawLists(v.in);
        v.scene.DrawWorld(v.in);
        v.scene.Lights(v.in);
    }
    Counters(state);
}

// The peer: the same frame's blits replayed through SDL_BlitSurface, each from a surface of its
// picture's size, onto a 640 x 352 5-6-5 surface.
void SdlBlitReplay(benchmark::State& state) {
    Prepare(state);
    Village& v = *village;
    recorded.clear();
    // Records exactly one frame's blits by setting the flag around a single build and draw.
    recording = true;
    v.scene.BuildDrawLists(v.in);
    v.scene.DrawWorld(v.in);
    recording = false;
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, kViewWidth, kViewHeight, 16, SDL_PIXELFORMAT_RGB565);
    std::map<std::pair<int, int>, SDL_Surface*> pictures;
    for (const BlitRecord& b : recorded) {
        SDL_Surface*& s = pictures[{b.group, b.number}];
        // A picture's surface must cover the furthest extent any blit reads, sx + w by sy + h, at
        // least 1 x 1. For example, blits reading x from 32 with w = 32 and from 0 with w = 16
        // need a width of 64.
        const int w = std::max(b.sx + b.w, 1), h = std::max(b.sy + b.h, 1);
        if (s == nullptr || s->w < w || s->h < h) {
            if (s != nullptr) SDL_FreeSurface(s);
            s = SDL_CreateRGBSurfaceWithFormat(0, std::max(w, s ? s->w : 0), std::max(h, s ? s->h : 0), 16, SDL_PIXELFORMAT_RGB565);
            // The grey fill differs from the colour key 0, so every source pixel is copied.
            SDL_FillRect(s, nullptr, 0x7BEF);
            SDL_SetColorKey(s, SDL_TRUE, 0);
        }
    }
    for (auto _ : state) {
        for (const BlitRecord& b : recorded) {
            SDL_Rect source{b.sx, b.sy, b.w, b.h}, target{b.x, b.y, b.w, b.h};
            // Every key was inserted during the sizing pass, so this lookup only finds entries and
            // adds none.
            SDL_BlitSurface(pictures[{b.group, b.number}], &source, screen, &target);
        }
        benchmark::ClobberMemory();
    }
    state.counters["blits"] = static_cast<double>(recorded.size());
    for (auto& [key, s] : pictures) SDL_FreeSurface(s);
    SDL_FreeSurface(screen);
}

void MemcpyFrame(benchmark::State& state) {
    // The frame is 640 x 352 16-bit pixels, 450,560 bytes per copy.
    std::vector<uint16_t> from(static_cast<size_t>(kViewWidth) * kViewHeight, 0x7BEF), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(uint16_t));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(from.size() * sizeof(uint16_t)));
}

// MeasureProcessCPUTime adds "/process_time" to each run's name, which gives the names that main
// looks up, e.g. "WholeFrame/0/process_time".
BENCHMARK(FramePass)->Arg(0)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Drawing)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Lights)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(LightBlending)->Arg(0)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(WholeFrame)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(SdlBlitReplay)->Arg(0)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(MemcpyFrame)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// Collects each run's processor time per iteration to print the ratios after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Prints the table as usual, then keeps each plain iteration run's CPU time per iteration, in
    // the registered microseconds, keyed by full name. Aggregate rows are skipped.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                cpu[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
    std::map<std::string, double> cpu;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.cpu;
    auto ratio = [&](const char* what, const std::string& a, const std::string& b) {
        // A ratio is printed only when both runs are present and the divisor is above 0, so
        // filtered-out benchmarks print nothing.
        if (t.count(a) && t.count(b) && t[b] > 0) std::printf("ratio  %-58s %8.2f\n", what, t[a] / t[b]);
    };
    std::printf("\nCPU per world frame, from this run (ratios of processor time):\n");
    for (int hq : {0, 1}) {
        const std::string q = "/" + std::to_string(hq) + "/process_time";
        // A run missing from the breakdown is read through operator[] and prints as 0.
        if (t.count("WholeFrame" + q))
            std::printf("HQLighting %d: whole frame %.1f us = frame pass %.1f + drawing %.1f + lights %.1f (light blending %.1f)\n", hq,
                        t["WholeFrame" + q], t["FramePass/0/process_time"], t["Drawing" + q], t["Lights" + q],
                        t["LightBlending/0/process_time"]);
    }
    ratio("whole frame (HQ 0) / SDL_BlitSurface replay of its blits", "WholeFrame/0/process_time", "SdlBlitReplay/0/process_time");
    ratio("drawing (HQ 0) / SDL_BlitSurface replay of its blits", "Drawing/0/process_time", "SdlBlitReplay/0/process_time");
    ratio("whole frame (HQ 0) / memcpy of the frame", "WholeFrame/0/process_time", "MemcpyFrame/process_time");
    ratio("whole frame HQ 1 / HQ 0", "WholeFrame/1/process_time", "WholeFrame/0/process_time");
    ratio("lights HQ 1 / HQ 0", "Lights/1/process_time", "Lights/0/process_time");
    // The village is deleted only after all the benchmarks have finished with it.
    benchmark::Shutdown();
    if (village != nullptr) {
        delete village;
        village = nullptr;
    }
    return 0;
}
