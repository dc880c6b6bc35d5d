// The updater's check of an up-to-date installation (2,000 files, about 200 MB, every one read and
// its CRC compared, as a run does when nothing changed) beside `cat` reading the same bytes into
// /dev/null. Both read from the page cache once the first pass has warmed it; the check reports its
// time as a ratio to cat's ("vs_cat"). The CRC itself is zlib's; its speed on memory is shown
// beside a plain read of the same buffer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "updater/crc.h"
#include "updater/patch_description.h"
#include "updater/patch_run.h"

namespace {

namespace fs = std::filesystem;

// 2,000 files of 102,400 bytes each make 204,800,000 bytes.
constexpr int kFileCount = 2000;
constexpr size_t kFileSize = 100 * 1024;
// Files go to folder data(i % 20), so each of the 20 folders gets 100 files.
constexpr int kFolders = 20;
// cat runs this many times and only its fastest run is kept, which favours a warm page cache.
constexpr int kCatRepeats = 3;

// The whole tree is written in the constructor and removed in the destructor. Each entry records
// the CRC of the bytes just written, so every file starts out current.
struct Installation {
    fs::path folder;
    std::vector<updater::FileEntry> entries;
    uint64_t bytes = 0;

    Installation() {
        folder = fs::temp_directory_path() / ("quorin-updater-bench-" + std::to_string(std::random_device{}()));
        // The fixed seed makes the same 200 MB on every run, with different content in each file.
        std::mt19937_64 random(42);
        std::string content(kFileSize, '\0');
        for (int i = 0; i < kFileCount; ++i) {
            for (size_t j = 0; j < content.size(); j += 8) {
                const uint64_t value = random();
                // Spreads each 64-bit draw over eight bytes, low byte first.
                for (size_t k = 0; k < 8 && j + k < content.size(); ++k) content[j + k] = static_cast<char>(value >> (8 * k));
            }
            const std::string folderName = "data" + std::to_string(i % kFolders);
            const std::string name = "file" + std::to_string(i) + ".dat";
            fs::create_directories(folder / folderName);
            std::FILE* file = std::fopen((folder / folderName / name).c_str(), "wb");
            std::fwrite(content.data(), 1, content.size(), file);
            std::fclose(file);
            updater::FileEntry entry;
            entry.flags = static_cast<uint8_t>(updater::InstallMethod::Gzip);
            entry.crc = updater::Crc32(content);
            entry.localPath = folderName + "\\" + name;
            entry.remoteName = folderName + "/" + name + ".gz";
            entries.push_back(entry);
            bytes += content.size();
        }
    }
    ~Installation() {
        std::error_code ignored;
        // The error_code overload reports a failed removal through ignored instead of throwing
        // from a destructor.
        fs::remove_all(folder, ignored);
    }
};

Installation& Shared() {
    // The installation is built on the first call from either benchmark, shared by both, and
    // removed when the program exits.
    static Installation installation;
    return installation;
}

double CatSeconds(const Installation& installation) {
    const std::string command = "cat '" + installation.folder.string() + "'/data*/* > /dev/null";
    double best = 1e30;
    for (int i = 0; i < kCatRepeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        // A failed cat returns 0, which the caller treats as no figure and so prints no vs_cat.
        if (std::system(command.c_str()) != 0) return 0;
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void BM_CheckCurrentInstallation(benchmark::State& state) {
    Installation& installation = Shared();
    const std::string folder = installation.folder.string();
    double seconds = 0;
    int64_t runs = 0;
    // steady_clock times only the check loop, apart from the framework's timer, so the cat runs
    // made after the loop do not enter the ratio.
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        int stale = 0;
        for (const updater::FileEntry& entry : installation.entries) stale += updater::EntryIsCurrent(folder, entry) ? 0 : 1;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
        // Any entry that fails its check means the installation is not up to date, so the run is
        // marked as failed rather than timed.
        if (stale != 0) state.SkipWithError("an up-to-date file counted as stale");
        benchmark::DoNotOptimize(stale);
    }
    state.SetBytesProcessed(static_cast<int64_t>(installation.bytes) * state.iterations());
    // cat runs after the check passes, so it reads a page cache the checks have already warmed.
    // vs_cat is mean seconds per pass / best cat seconds, e.g. 0.30 / 0.12 = 2.5.
    const double cat = CatSeconds(installation);
    if (cat > 0 && runs > 0) state.counters["vs_cat"] = (seconds / static_cast<double>(runs)) / cat;
}
// Wall time is used because the work is mostly reading, and cat runs as a child process whose CPU
// time this process's timer would not count.
BENCHMARK(BM_CheckCurrentInstallation)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_CatToDevNull(benchmark::State& state) {
    Installation& installation = Shared();
    const std::string command = "cat '" + installation.folder.string() + "'/data*/* > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("cat failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(installation.bytes) * state.iterations());
}
BENCHMARK(BM_CatToDevNull)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

std::vector<char> Buffer() {
    // The buffer is 1 MiB of seeded random bytes, the same for both memory benchmarks.
    std::vector<char> buffer(1 << 20);
    std::mt19937 random(7);
    for (char& c : buffer) c = static_cast<char>(random());
    return buffer;
}

void BM_Crc32OfMemory(benchmark::State& state) {
    const std::vector<char> buffer = Buffer();
    // Each pass starts the CRC from 0 over the whole buffer.
    for (auto _ : state) benchmark::DoNotOptimize(updater::Crc32Update(0, buffer.data(), buffer.size()));
    state.SetBytesProcessed(static_cast<int64_t>(buffer.size()) * state.iterations());
}
BENCHMARK(BM_Crc32OfMemory);

// The floor any checksum of the same bytes has to read them.
void BM_SumOfMemory(benchmark::State& state) {
    const std::vector<char> buffer = Buffer();
    for (auto _ : state) {
        uint64_t sum = 0;
        // Reading each byte as unsigned char keeps bytes from 0x80 up from adding negative values.
        for (const char c : buffer) sum += static_cast<unsigned char>(c);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(buffer.size()) * state.iterations());
}
BENCHMARK(BM_SumOfMemory);

}  // namespace
