// Shared by the world's tests: map files built byte by byte, a scratch game folder, and the floor
// and wall tables the rules read.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "temp_folder.h"
#include "world/map_store.h"

namespace world_test {

using Bytes = std::vector<uint8_t>;

// 512 by 512 cells of 8 bytes each: 512 * 512 * 8 is 0x200000.
constexpr uint32_t kIndexSize = 0x200000;
constexpr uint32_t kRecordSize = 24;

// Values are written little-endian; bits above those the field holds are dropped.
inline void PutU16(Bytes& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void PutU32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}
inline uint32_t GetU32(const Bytes& b, size_t at) {
    // The top byte is widened to unsigned first, since shifting a byte of 0x80 or more by 24 as
    // int would overflow.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
inline uint16_t GetU16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// Cells are stored column by column: (1, 2) is at (512 + 2) * 8 = 4112.
inline size_t CellAt(int x, int y) { return (static_cast<size_t>(x) * 512 + static_cast<size_t>(y)) * 8; }
// Records follow the index; index 0 is the reserved record at kIndexSize.
inline size_t RecordAt(uint32_t index) { return kIndexSize + static_cast<size_t>(index) * kRecordSize; }

struct Storey {
    uint8_t kind = 0, parameter = 0;
    uint8_t variant = 0;
    uint16_t wall = 0, floorAbove = 0;
};

// A map file as bytes: the index, the reserved record and whatever the test appends.
struct MapBytes {
    // Starts as a zeroed index followed by one zeroed reserved record.
    Bytes bytes = Bytes(kIndexSize + kRecordSize, 0);

    void SetCell(int x, int y, uint32_t height, uint32_t link, uint16_t ground = 0, uint16_t overlay = 0) {
        // The height takes the top 4 bits and the link the low 28, so the link must fit in 28 bits
        // and the height below 16.
        PutU32(bytes, CellAt(x, y), height << 28 | link);
        PutU16(bytes, CellAt(x, y) + 4, ground);
        PutU16(bytes, CellAt(x, y) + 6, overlay);
    }
    // Appends a record; returns its file offset.
    uint32_t Add(const Storey& s, uint32_t next = 0) {
        const uint32_t at = static_cast<uint32_t>(bytes.size());
        bytes.resize(bytes.size() + kRecordSize, 0);
        PutU32(bytes, at, next);
        bytes[at + 4] = s.kind;
        bytes[at + 5] = s.parameter;
        bytes[at + 19] = s.variant;
        PutU16(bytes, at + 20, s.wall);
        PutU16(bytes, at + 22, s.floorAbove);
        return at;
    }
    // Rewrites the next field of the record at that file offset, for chaining a record added
    // earlier.
    void SetNext(uint32_t record, uint32_t next) { PutU32(bytes, record, next); }
};

inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file; a file that cannot be opened gives no bytes.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Floors 1..floorCount (kind = id), walls 1..wallCount with the flags given for wall 1 and 2.
struct Tables {
    // Floor i + 1 gets ground height i and speed 10 * i, so floor 3 has height 2 and speed 20; by
    // default wall 1 has flags 0x01 and wall 2 0x03.
    explicit Tables(int floorCount = 8, int wallCount = 4, uint32_t wall1Flags = 0x01,
                    uint32_t wall2Flags = 0x02 | 0x01) {
        client::data::g_gameData.floors.assign(static_cast<size_t>(floorCount), client::data::Floor{});
        for (int i = 0; i < floorCount; ++i) {
            client::data::g_gameData.floors[static_cast<size_t>(i)].kind = static_cast<uint16_t>(i + 1);
            client::data::g_gameData.floors[static_cast<size_t>(i)].groundHeight = static_cast<int16_t>(i);
            client::data::g_gameData.floors[static_cast<size_t>(i)].speedValue = static_cast<int16_t>(10 * i);
        }
        client::data::g_gameData.walls.assign(static_cast<size_t>(wallCount), client::data::Wall{});
        if (wallCount >= 1) client::data::g_gameData.walls[0].flags = wall1Flags;
        if (wallCount >= 2) client::data::g_gameData.walls[1].flags = wall2Flags;
    }
    // Clears the global tables again so no later test sees them.
    ~Tables() {
        client::data::g_gameData.floors.clear();
        client::data::g_gameData.walls.clear();
    }
};

}  // namespace world_test
