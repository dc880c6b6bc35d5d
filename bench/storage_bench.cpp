// The storage libraries' hot paths, each beside a peer measured in the same run:
//   - PC2 encoding and decoding of a sprite-sized frame, in pixels per second, beside a plain copy
//     of the same pixels (the limit of any decoder);
//   - RLE8 compression and expansion of a 24-bit picture beside zlib at level 1 on the same bytes;
//   - QALocate among 10,000 records (found, and missing: the index alone) beside a plain seek and
//     read of the same record;
//   - DefragmentMap on a map with scattered chains beside a plain read and write of the same file.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "formats/byte_fields.h"
#include "formats/map_layout.h"
#include "sectorpack/defragment.h"
#include "storage/archive.h"
#include "storage/cfs.h"
#include "storage/pc2.h"

namespace {

// Builds the record key for a number by appending its decimal digits to "anim", e.g. 42 gives
// "anim42". The archive holds the keys for 0 to 9,999, so any number from kArchiveRecords up names
// a key that was never written.
std::string AnimationKey(int number) {
    std::string key = "anim";
    key += std::to_string(number);
    return key;
}

// A 256 x 256 frame is 65,536 pixels, the figure every Mpixel/s counter in this file multiplies by
// the iteration count.
constexpr uint32_t kFrameWidth = 256, kFrameHeight = 256;
// At three bytes a pixel the picture is 640 x 480 x 3 = 921,600 bytes, the amount each RLE8 and
// zlib benchmark counts per iteration.
constexpr uint32_t kPictureWidth = 640, kPictureHeight = 480;
// Sets both how many records the archive is built with and the modulus and index size that the
// seek peer uses, so these stay in step.
constexpr int kArchiveRecords = 10000;

// The folder is made once per process by the static initialiser, and a random suffix keeps runs
// started side by side from sharing files. Every scratch file in this file is placed under it.
std::filesystem::path Scratch() {
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("quorin-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// A creature-like frame: an ellipse of shaded pixels with holes, inside transparency.
std::vector<uint16_t> SpriteFrame() {
    // Pixels left at 0 are the transparent background. Painted pixels are never 0, because each
    // one has 0x0020 ORed in.
    std::vector<uint16_t> pixels(kFrameWidth * kFrameHeight, 0);
    for (uint32_t y = 0; y < kFrameHeight; ++y)
        for (uint32_t x = 0; x < kFrameWidth; ++x) {
            // x and y are unsigned, but subtracting a double converts them first, so pixels left
            // of or above the centre give negative offsets rather than wrapped values. The ellipse
            // is centred at (128, 140) with half-widths 90 and 110. About one painted pixel in 23
            // is left as a hole by the modulo test.
            const double dx = (x - 128.0) / 90, dy = (y - 140.0) / 110;
            if (dx * dx + dy * dy < 1 && (x * 7 + y * 3) % 23 != 0)
                pixels[y * kFrameWidth + x] = static_cast<uint16_t>(0x0841 * ((x + y) % 31) | 0x0020);
        }
    return pixels;
}

// A painted-looking 24-bit picture: flat areas, gradients and some noise.
std::vector<uint8_t> Picture() {
    // The bytes are laid out row by row, three per pixel, so pixel (x, y) starts at byte (y x 640
    // + x) x 3.
    std::vector<uint8_t> bytes(kPictureWidth * kPictureHeight * 3);
    // The fixed seed gives the same noise on every run, so the compression ratios stay comparable
    // between runs.
    std::mt19937 noise(7);
    for (uint32_t y = 0; y < kPictureHeight; ++y)
        for (uint32_t x = 0; x < kPictureWidth; ++x) {
            uint8_t* p = &bytes[(y * kPictureWidth + x) * 3];
            // Rows 0 to 99 are all zero and rows 100 to 159 hold two flat levels. Below that, the
            // left half is a gradient and the right half is noisy, so each method meets long runs,
            // short runs and near-random bytes.
            if (y < 100) {
                p[0] = p[1] = p[2] = 0;  // night sky
            } else if (y < 160) {
                p[0] = p[1] = p[2] = static_cast<uint8_t>(x < 200 ? 128 : 255);  // cloud bands
            } else if (x < 320) {
                p[0] = static_cast<uint8_t>(x / 3), p[1] = static_cast<uint8_t>(y / 2), p[2] = 60;
            } else {
                // The comma operator fixes the order of the two noise() draws, first p[0] and then
                // p[2], so the byte sequence is the same every time.
                p[0] = static_cast<uint8_t>(noise() & 0x0F), p[1] = 90, p[2] = static_cast<uint8_t>(100 + (noise() & 3));
            }
        }
    return bytes;
}

void BM_Pc2Encode(benchmark::State& state) {
    const std::vector<uint16_t> pixels = SpriteFrame();
    // The reserve is divided by two to give the number of 16-bit words.
    std::vector<uint16_t> words(QAReservePC2(kFrameWidth, kFrameHeight) / 2);
    for (auto _ : state) {
        // The buffer is rebuilt with a count of 0 on every pass, so each encode writes from the
        // start of the same words instead of appending.
        PC2Buffer out{0, words.data()};
        QACompressPC2(kFrameWidth, kFrameHeight, pixels.data(), &out);
        benchmark::DoNotOptimize(out.count);
    }
    // kIsRate divides the value by the elapsed seconds. For example, 65,536 pixels x 1,000
    // iterations / 1e6 = 65.5, and over 0.1 s this reports 655 Mpixel/s.
    state.counters["Mpixel/s"] = benchmark::Counter(static_cast<double>(kFrameWidth * kFrameHeight) * state.iterations() / 1e6,
                                                    benchmark::Counter::kIsRate);
}

void BM_Pc2Decode(benchmark::State& state) {
    const std::vector<uint16_t> pixels = SpriteFrame();
    std::vector<uint16_t> words(QAReservePC2(kFrameWidth, kFrameHeight) / 2);
    PC2Buffer out{0, words.data()};
    // The frame is encoded once outside the loop, so the timed loop holds the decode alone.
    QACompressPC2(kFrameWidth, kFrameHeight, pixels.data(), &out);
    std::vector<uint16_t> image(pixels.size());
    for (auto _ : state) {
        QADecompressPC2(kFrameWidth, kFrameHeight, words.data(), image.data());
        // Makes the writes into image count as observed, so the decode cannot be dropped as dead
        // work.
        benchmark::ClobberMemory();
    }
    state.counters["Mpixel/s"] = benchmark::Counter(static_cast<double>(kFrameWidth * kFrameHeight) * state.iterations() / 1e6,
                                                    benchmark::Counter::kIsRate);
}

void BM_PixelCopyPeer(benchmark::State& state) {
    const std::vector<uint16_t> pixels = SpriteFrame();
    std::vector<uint16_t> image(pixels.size());
    for (auto _ : state) {
        // Copies 131,072 bytes, the same pixels the decode produces, and reports in the same unit
        // so the two rates can be read side by side.
        std::memcpy(image.data(), pixels.data(), pixels.size() * 2);
        benchmark::ClobberMemory();
    }
    state.counters["Mpixel/s"] = benchmark::Counter(static_cast<double>(kFrameWidth * kFrameHeight) * state.iterations() / 1e6,
                                                    benchmark::Counter::kIsRate);
}

void BM_Rle8Compress(benchmark::State& state) {
    const std::vector<uint8_t> picture = Picture();
    // RLE8 is given twice the input's size as room for its output.
    std::vector<uint8_t> packed(picture.size() * 2);
    int32_t size = 0;
    for (auto _ : state) {
        // size keeps the value from the last pass, which the ratio below uses. For example,
        // 300,000 packed bytes give 300,000 / 921,600 = 0.33.
        size = CFSCompressRLE8(picture.data(), packed.data(), static_cast<int32_t>(picture.size()));
        benchmark::DoNotOptimize(size);
    }
    state.SetBytesProcessed(static_cast<int64_t>(picture.size()) * state.iterations());
    state.counters["ratio"] = static_cast<double>(size) / picture.size();
}

void BM_ZlibLevel1CompressPeer(benchmark::State& state) {
    const std::vector<uint8_t> picture = Picture();
    // compressBound gives zlib's worst-case output size for this input, so compress2 always has
    // room.
    std::vector<uint8_t> packed(compressBound(picture.size()));
    uLongf size = 0;
    for (auto _ : state) {
        // compress2 overwrites size with the length it produced, so size has to be reset to the
        // buffer's capacity before every call.
        size = packed.size();
        compress2(packed.data(), &size, picture.data(), picture.size(), 1);
        benchmark::DoNotOptimize(size);
    }
    state.SetBytesProcessed(static_cast<int64_t>(picture.size()) * state.iterations());
    state.counters["ratio"] = static_cast<double>(size) / picture.size();
}

void BM_Rle8Expand(benchmark::State& state) {
    const std::vector<uint8_t> picture = Picture();
    std::vector<uint8_t> packed(picture.size() * 2);
    // The packed buffer is cut to the length the compressor returned, so the expansion is given
    // exactly the packed stream as its length argument.
    packed.resize(static_cast<size_t>(CFSCompressRLE8(picture.data(), packed.data(), static_cast<int32_t>(picture.size()))));
    std::vector<uint8_t> raw(picture.size());
    for (auto _ : state) {
        CFSDecompressRLE8(packed.data(), raw.data(), static_cast<int32_t>(packed.size()));
        benchmark::ClobberMemory();
    }
    // The bytes processed are counted on the expanded size, not the packed size, so the MB/s
    // figure matches the compression benchmarks and zlib's.
    state.SetBytesProcessed(static_cast<int64_t>(picture.size()) * state.iterations());
}

void BM_ZlibExpandPeer(benchmark::State& state) {
    const std::vector<uint8_t> picture = Picture();
    std::vector<uint8_t> packed(compressBound(picture.size()));
    uLongf packedSize = packed.size();
    compress2(packed.data(), &packedSize, picture.data(), picture.size(), 1);
    std::vector<uint8_t> raw(picture.size());
    for (auto _ : state) {
        // uncompress also treats its length as in and out, so rawSize is reset to the full
        // capacity on every pass.
        uLongf rawSize = raw.size();
        uncompress(raw.data(), &rawSize, packed.data(), packedSize);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(picture.size()) * state.iterations());
}

std::string ArchiveOfTenThousand() {
    // The archive is written once per process on the first call, then shared by the locate
    // benchmarks and the read peer. It holds 10,000 records of 600 bytes of 0x5A, keyed anim0 to
    // anim9999, all added between QAOpenWrite and QACloseWrite.
    static const std::string path = [] {
        const std::string p = (Scratch() / "sprites.qa").string();
        void* writer = QAOpenWrite(p.c_str());
        std::vector<uint8_t> data(600, 0x5A);
        for (int i = 0; i < kArchiveRecords; ++i)
            QAArchive(AnimationKey(i).c_str(), static_cast<uint32_t>(data.size()), data.data());
        QACloseWrite(writer);
        return p;
    }();
    return path;
}

void BM_ArchiveLocate(benchmark::State& state) {
    void* reader = QAOpenRead(ArchiveOfTenThousand().c_str());
    std::vector<std::string> keys;
    // Taking every 37th key gives 271 keys, from anim0 to anim9990, spread across the whole
    // archive. The loop cycles through them with next++ % 271.
    for (int i = 0; i < kArchiveRecords; i += 37) keys.push_back(AnimationKey(i));
    size_t next = 0;
    for (auto _ : state) {
        const ArchiveLocation at = QALocate(reader, keys[next++ % keys.size()].c_str());
        benchmark::DoNotOptimize(at.data);
    }
    QACloseRead(reader);
}

// A key that is not there costs the index lookup alone: no record is read.
void BM_ArchiveLocateMissing(benchmark::State& state) {
    void* reader = QAOpenRead(ArchiveOfTenThousand().c_str());
    std::vector<std::string> keys;
    // Uses anim10000 to anim10255, 256 keys that are never written.
    for (int i = 0; i < 256; ++i) keys.push_back(AnimationKey(kArchiveRecords + i));
    size_t next = 0;
    for (auto _ : state) {
        const ArchiveLocation at = QALocate(reader, keys[next++ % keys.size()].c_str());
        benchmark::DoNotOptimize(at.data);
    }
    QACloseRead(reader);
}

// The least any locate costs: one seek and one read of a record of the same size.
void BM_RecordReadPeer(benchmark::State& state) {
    std::FILE* file = std::fopen(ArchiveOfTenThousand().c_str(), "rb");
    std::vector<uint8_t> buffer(632);
    const long recordsStart = 16 + 8 * kArchiveRecords;
    size_t next = 0;
    for (auto _ : state) {
        // Steps through record positions 0, 37, 74 and so on modulo 10,000, the same order as the
        // locate benchmark. For example, with next = 1 the offset is 16 + 80,000 + 37 x 632 =
        // 103,400.
        const long offset = recordsStart + static_cast<long>((next++ * 37) % kArchiveRecords) * 632;
        std::fseek(file, offset, SEEK_SET);
        benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), file));
    }
    std::fclose(file);
}

std::string ScatteredMap() {
    // Builds the map once per process. It starts with a zeroed index and one zeroed record,
    // followed by every chain, so no live record ever sits at offset 0.
    static const std::string path = [] {
        constexpr size_t kIndex = formats::kMapIndexSize, kRecord = formats::kLevelRecordSize;
        std::vector<uint8_t> map(kIndex + kRecord, 0);
        std::mt19937 random(3);
        // The lambda indexes map afresh on each call, so it stays valid after the resizes below
        // move the vector's storage.
        auto put32 = [&](size_t at, uint32_t v) { formats::StoreU32(&map[at], v); };
        // Every fourth tile has a chain of 1-4 storeys, written in shuffled tile order, plus
        // replaced records left behind as a patched map has them.
        std::vector<uint32_t> tiles;
        // Every fourth tile is taken, and the seeded shuffle makes the chains land in the file in
        // a fixed but scattered tile order.
        for (uint32_t t = 0; t < formats::kMapTileCount; t += 4) tiles.push_back(t);
        std::shuffle(tiles.begin(), tiles.end(), random);
        for (uint32_t tile : tiles) {
            const int storeys = 1 + static_cast<int>(random() % 4);
            uint32_t previous = 0;
            for (int s = 0; s < storeys; ++s) {
                // Each storey adds two zeroed records, and the second one becomes the live record.
                // The first is left behind as dead space for DefragmentMap to drop.
                map.resize(map.size() + 2 * kRecord, 0);  // one live record, one left behind
                const uint32_t offset = static_cast<uint32_t>(map.size() - kRecord);
                // 1 + random() % 300 gives a value from 1 to 300, so the stored field is never
                // zero.
                put32(offset + 20, 1 + random() % 300);  // wall id, floor above
                // previous is 0 only for a tile's first storey, whose offset goes into the index
                // at tile x 8 (tile 4 writes at byte 32). Each later storey's offset goes into the
                // first four bytes of the storey before it.
                if (previous == 0) put32(tile * 8, offset);
                else put32(previous, offset);
                previous = offset;
            }
        }
        const std::string p = (Scratch() / "NM7.MAP").string();
        std::FILE* file = std::fopen(p.c_str(), "wb");
        std::fwrite(map.data(), 1, map.size(), file);
        std::fclose(file);
        return p;
    }();
    return path;
}

void BM_DefragmentMap(benchmark::State& state) {
    const std::string source = ScatteredMap();
    const std::string target = (Scratch() / "packed.map").string();
    // Each pass rewrites the whole target from the unchanged source, so every iteration does the
    // same work.
    for (auto _ : state) benchmark::DoNotOptimize(sectorpack::DefragmentMap(source.c_str(), target.c_str()));
    // The throughput is counted on the source's size, the same count the read-and-write peer uses.
    state.SetBytesProcessed(static_cast<int64_t>(std::filesystem::file_size(source)) * state.iterations());
}

void BM_MapReadWritePeer(benchmark::State& state) {
    const std::string source = ScatteredMap();
    const std::string target = (Scratch() / "copied.map").string();
    std::vector<uint8_t> bytes(std::filesystem::file_size(source));
    for (auto _ : state) {
        // The files are opened and closed on every pass, so the peer pays the full cost of a read
        // followed by a write of the same number of bytes.
        std::FILE* in = std::fopen(source.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), in));
        std::fclose(in);
        std::FILE* out = std::fopen(target.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes.size()) * state.iterations());
}

}  // namespace

BENCHMARK(BM_Pc2Encode);
BENCHMARK(BM_Pc2Decode);
BENCHMARK(BM_PixelCopyPeer);
BENCHMARK(BM_Rle8Compress);
BENCHMARK(BM_ZlibLevel1CompressPeer);
BENCHMARK(BM_Rle8Expand);
BENCHMARK(BM_ZlibExpandPeer);
BENCHMARK(BM_ArchiveLocate);
BENCHMARK(BM_ArchiveLocateMissing);
BENCHMARK(BM_RecordReadPeer);
// The two file benchmarks report in milliseconds, while the rest use the framework's default unit.
BENCHMARK(BM_DefragmentMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapReadWritePeer)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
