// Map files carry links written by the client, the server's patches and the editor. Whatever they
// say, a compacted map must be well formed: every link lands on a record inside the file, every
// chain ends, and nothing but the index, the reserved record and the chains is written.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "formats/byte_fields.h"
#include "formats/map_layout.h"
#include "sectorpack/defragment.h"
#include "storage_fuzz_file.h"

namespace {

using formats::kMapIndexSize;
constexpr size_t kRecordSize = formats::kLevelRecordSize;
constexpr size_t kFuzzedCells = 512;  // the input fills the first cells; the rest stay empty

uint32_t Get(const std::vector<uint8_t>& b, size_t at) { return formats::LoadU32(b.data() + at); }
void Put(std::vector<uint8_t>& b, size_t at, uint32_t v) { formats::StoreU32(b.data() + at, v); }

// Raw words seldom point into the record area; links whose bit 27 is clear are folded into it (at
// any alignment) so that chains get walked, the others stay as wild as they came.
uint32_t Aim(uint32_t word, size_t recordBytes) {
    if (word & 0x08000000) return word;
    return (word & 0xF0000000) | static_cast<uint32_t>(kMapIndexSize + (word & 0x07FFFFFF) % (recordBytes + 48));
}

}  // namespace

// Input: cells (8 bytes each, up to 512 of them) and then records; the first byte says how many
// cells.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t cells = std::min<size_t>({static_cast<size_t>(data[0]) * 2 + 1, kFuzzedCells, (size - 1) / 8});
    const uint8_t* records = data + 1 + cells * 8;
    const size_t recordBytes = size - 1 - cells * 8;

    std::vector<uint8_t> map(kMapIndexSize + recordBytes, 0);
    std::memcpy(map.data(), data + 1, cells * 8);
    std::memcpy(map.data() + kMapIndexSize, records, recordBytes);
    for (size_t c = 0; c < cells; ++c) Put(map, c * 8, Aim(Get(map, c * 8), recordBytes));
    for (size_t r = 0; r + kRecordSize <= recordBytes; r += kRecordSize)
        Put(map, kMapIndexSize + r, Aim(Get(map, kMapIndexSize + r), recordBytes) & 0x0FFFFFFF);

    const std::string source = FuzzInputFile("map", map.data(), map.size());
    const std::string target = source + ".packed";
    if (sectorpack::DefragmentMap(source.c_str(), target.c_str()) != 0) std::abort();

    std::FILE* file = std::fopen(target.c_str(), "rb");
    if (file == nullptr) std::abort();
    std::vector<uint8_t> packed(kMapIndexSize + (recordBytes / kRecordSize + cells * formats::kMapChainLimit + 1) * kRecordSize + 1);
    const size_t packedSize = std::fread(packed.data(), 1, packed.size(), file);
    std::fclose(file);
    if (packedSize < kMapIndexSize + kRecordSize || (packedSize - kMapIndexSize) % kRecordSize != 0) std::abort();

    size_t reached = 0;
    for (size_t c = 0; c < formats::kMapTileCount; ++c) {
        if (Get(packed, c * 8 + 4) != Get(map, c * 8 + 4)) std::abort();  // floors kept
        if ((Get(packed, c * 8) ^ Get(map, c * 8)) & 0xF0000000) std::abort();  // height kept
        size_t length = 0;
        for (uint32_t link = Get(packed, c * 8) & 0x0FFFFFFF; link != 0; link = Get(packed, link)) {
            if (link < kMapIndexSize + kRecordSize || link + kRecordSize > packedSize || (link - kMapIndexSize) % kRecordSize)
                std::abort();
            if (++length > formats::kMapChainLimit) std::abort();
        }
        reached += length;
    }
    // Every record written is reached by exactly one chain.
    if (reached != (packedSize - kMapIndexSize) / kRecordSize - 1) std::abort();
    return 0;
}
