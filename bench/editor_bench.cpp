// The map editor's two costs that scale: painting a 7 x 7 brush (each tile written through to the map
// file at once) beside pwrite of the same bytes at the same offsets, and building a full sector's
// upload (payload, attribute block, header) beside a memcpy of its payload.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/client_state.h"
#include "windows/editor/map_editor.h"
#include "world/sector_codec.h"
#include "world/world_session.h"

namespace {

namespace fs = std::filesystem;

// A scratch game folder with map 3 entered, removed at exit.
struct Scratch {
    Scratch() {
        char pattern[] = "/tmp/quorin-editor-bench-XXXXXX";
        folder = mkdtemp(pattern);
        client::g_client.programDirectory = folder + "/";
        session.SetGameDirectory(folder);
        session.EnterMap(3, 256, 256, 0);
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::string folder;
    world::WorldSession session;
};

Scratch& TheScratch() {
    static Scratch scratch;
    return scratch;
}

constexpr int kRadius = 3;
// Brush centres stepping over the map, so each paint meets tiles no brush wrote before.
int CentreX(int64_t n) { return 3 + static_cast<int>((n * 7) % 504); }
int CentreY(int64_t n) { return 3 + static_cast<int>(((n * 7) / 504 * 7) % 504); }

void BM_PaintBrush7x7WriteThrough(benchmark::State& state) {
    Scratch& s = TheScratch();
    editor::MapEditor editor(s.session, s.folder + "/");
    if (!editor.Open()) {
        state.SkipWithError("the editor did not open");
        return;
    }
    editor.ChooseTool(editor::Tool::kFloor1);
    editor.ChooseIndex(5);
    editor.ChooseRadius(kRadius);
    int64_t n = 0;
    for (auto _ : state) {
        editor.Paint(CentreX(n), CentreY(n), true, false);
        ++n;
    }
    editor.Close();
    state.SetItemsProcessed(state.iterations() * 49);
}
BENCHMARK(BM_PaintBrush7x7WriteThrough);

// The same 49 cells of 8 bytes each, written with one pwrite each at the cells' offsets.
void BM_PwriteSameBytes(benchmark::State& state) {
    Scratch& s = TheScratch();
    const int fd = ::open(s.session.MapPath(3).c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        state.SkipWithError("no map file");
        return;
    }
    uint8_t cell[8] = {0, 0, 0, 0, 5, 0, 0, 0};
    int64_t n = 0;
    for (auto _ : state) {
        const int cx = CentreX(n), cy = CentreY(n);
        for (int x = cx - kRadius; x <= cx + kRadius; ++x)
            for (int y = cy - kRadius; y <= cy + kRadius; ++y)
                benchmark::DoNotOptimize(::pwrite(fd, cell, sizeof cell, (static_cast<off_t>(x) * 512 + y) * 8));
        ++n;
    }
    ::close(fd);
    state.SetItemsProcessed(state.iterations() * 49);
}
BENCHMARK(BM_PwriteSameBytes);

// Sector 528 with four storeys on every cell (a wall on each): about 26 kB of payload.
void FillSector(world::MapStore& store) {
    for (int x = 256; x < 272; ++x)
        for (int y = 256; y < 272; ++y)
            for (int k = 0; k < 4; ++k) store.SetWall(x, y, k, static_cast<uint16_t>(1 + k), static_cast<uint8_t>(k));
}

void BM_BuildSectorUpload(benchmark::State& state) {
    Scratch& s = TheScratch();
    FillSector(s.session.Store());
    size_t bytes = 0;
    for (auto _ : state) {
        world::Bytes payload = world::BuildSectorPayload(s.session.Store(), 3, 528);
        world::Bytes attributes = world::BuildAttributeBlock(s.session.Store(), 3, 528);
        world::Bytes header = world::BuildSectorHeader(3, 528);
        bytes = payload.size();
        benchmark::DoNotOptimize(payload.data());
        benchmark::DoNotOptimize(attributes.data());
        benchmark::DoNotOptimize(header.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["payload_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BuildSectorUpload);

void BM_MemcpyPayload(benchmark::State& state) {
    Scratch& s = TheScratch();
    FillSector(s.session.Store());
    const world::Bytes payload = world::BuildSectorPayload(s.session.Store(), 3, 528);
    world::Bytes copy(payload.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), payload.data(), payload.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * payload.size()));
}
BENCHMARK(BM_MemcpyPayload);

}  // namespace
