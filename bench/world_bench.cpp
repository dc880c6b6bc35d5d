// The world store, each beside the plain file work it does:
//   - entering the demo village (open, read, link conversion, stack heights) beside a plain read of
//     its map file;
//   - applying a dense sector sent in compressed form 7 (decode, check, append, cells, ledger)
//     beside a pwrite of the sector's plain bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/process.h"
#include "testserver/peer_sectors.h"
#include "world/world_lines.h"
#include "world/world_session.h"

namespace {

namespace fs = std::filesystem;

fs::path Scratch() {
    static const fs::path folder = [] {
        auto path = fs::temp_directory_path() / ("quorin-bench-world-" + std::to_string(std::random_device{}()));
        fs::create_directories(path);
        return path;
    }();
    return folder;
}

void Quiet(const std::string&) {}

// The village as the peer serves it (datakit writes it), as map 3 and map 5 of a game folder.
fs::path DemoFolder() {
    static const fs::path game = [] {
        const fs::path folder = Scratch() / "datakit";
        fs::create_directories(folder);
        const int datakit = platform::StartProgram(
            "/bin/sh", {"-c", "exec \"$0\" inst tree >datakit.txt 2>&1", QUORIN_DATAKIT_PROGRAM}, folder.string());
        if (datakit < 0 || platform::WaitProgram(datakit) != 0) std::abort();
        const fs::path target = Scratch() / "game";
        fs::create_directories(target);
        fs::copy_file(folder / "peer-world" / "NM3.MAP", target / "NM3.MAP");
        fs::copy_file(folder / "peer-world" / "NM3.MAP", target / "NM5.MAP");
        return target;
    }();
    return game;
}

void BM_EnterDemoMap(benchmark::State& state) {
    world::SetLineSink(Quiet);
    world::WorldSession session;
    session.SetGameDirectory(DemoFolder().string());
    int map = 3;
    for (auto _ : state) {
        session.EnterMap(map, 258, 258, 0);
        map = map == 3 ? 5 : 3;
    }
    state.SetBytesProcessed(static_cast<int64_t>(fs::file_size(DemoFolder() / "NM3.MAP")) * state.iterations());
}

void BM_MapFileReadPeer(benchmark::State& state) {
    const fs::path path = DemoFolder() / "NM3.MAP";
    std::vector<uint8_t> bytes(fs::file_size(path));
    for (auto _ : state) {
        std::FILE* in = std::fopen(path.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), in));
        std::fclose(in);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes.size()) * state.iterations());
}

// Sector 528 with eight storeys on every tile, each different from the one below.
std::vector<uint8_t> DensePlainSector() {
    std::vector<uint8_t> file(0x200000 + 24, 0);
    std::mt19937 random(7);
    const int x0 = 256, y0 = 256;
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 16; ++column) {
            uint32_t next = 0;
            for (int k = 7; k >= 0; --k) {
                const uint32_t at = static_cast<uint32_t>(file.size());
                file.resize(file.size() + 24, 0);
                for (int i = 0; i < 4; ++i) file[at + static_cast<uint32_t>(i)] = static_cast<uint8_t>(next >> (8 * i));
                file[at + 20] = static_cast<uint8_t>(1 + random() % 6);
                file[at + 22] = static_cast<uint8_t>(1 + random() % 6);
                if (k % 3 == 0) {
                    file[at + 4] = 's';
                    for (int i = 0; i < 8; ++i) file[at + 5 + static_cast<uint32_t>(i)] = static_cast<uint8_t>('a' + random() % 26);
                }
                next = at;
            }
            const size_t cell = (static_cast<size_t>(x0 + row) * 512 + static_cast<size_t>(y0 + column)) * 8;
            for (int i = 0; i < 4; ++i) file[cell + static_cast<size_t>(i)] = static_cast<uint8_t>((next | 2u << 28) >> (8 * i));
            file[cell + 4] = static_cast<uint8_t>(1 + random() % 6);
        }
    }
    return testserver::PeerPlainSector(file, 3, 528);
}

void BM_ApplyDenseForm7Sector(benchmark::State& state) {
    world::SetLineSink(Quiet);
    const fs::path folder = Scratch() / "apply";
    fs::remove_all(folder);
    fs::create_directories(folder);
    world::WorldSession session;
    session.SetGameDirectory(folder.string());
    session.EnterMap(3, 258, 258, 0);
    int form = 0;
    std::vector<uint8_t> message = testserver::PeerSectorMessage(DensePlainSector(), 2, 7, &form);
    if (form != 7) std::abort();
    // Argument 1: every sector brings a new revision, so the ledger is rewritten (and synced) each
    // time; 0: the revision the ledger holds already.
    uint16_t revision = 2;
    for (auto _ : state) {
        std::vector<uint8_t> copy = message;  // the handler may change its payload
        if (state.range(0) != 0) {
            ++revision;
            copy[1] = static_cast<uint8_t>(revision);
            copy[2] = static_cast<uint8_t>(revision >> 8);
        }
        session.OnSectorTraffic(copy.data(), copy.size(), 0);
    }
    state.counters["message_bytes"] = static_cast<double>(message.size());
}

void BM_PlainSectorPwritePeer(benchmark::State& state) {
    const std::vector<uint8_t> plain = DensePlainSector();
    const fs::path path = Scratch() / "pwrite.bin";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    off_t at = 0x200000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(::pwrite(fd, plain.data(), plain.size(), at));
        at += static_cast<off_t>(plain.size());
    }
    ::close(fd);
    state.counters["plain_bytes"] = static_cast<double>(plain.size());
}

}  // namespace

BENCHMARK(BM_EnterDemoMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapFileReadPeer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyDenseForm7Sector)->Unit(benchmark::kMicrosecond)->Iterations(400)->Arg(0)->Arg(1);
BENCHMARK(BM_PlainSectorPwritePeer)->Unit(benchmark::kMicrosecond)->Iterations(400);

BENCHMARK_MAIN();
