// Map files come with installations, patches and the editor, and may be cut off or damaged. The
// store loads any of them without reading outside the file, every chain it walks ends, and writing
// to a damaged tile never links to a record that is not in the file.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "storage_fuzz_file.h"
#include "world/map_store.h"

namespace {

constexpr size_t kIndexSize = 0x200000;
constexpr size_t kFuzzedCells = 64;  // the input fills the first cells of column 0; the rest stay empty

void Put(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

// Input: a byte for how the file ends (0: cut inside the index), the cells, then the records.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t cells = std::min(kFuzzedCells, (size - 1) / 8);
    std::vector<uint8_t> file(kIndexSize, 0);
    std::copy_n(data + 1, cells * 8, file.begin());
    // Links fold into the record area often enough for chains to be walked.
    const size_t recordBytes = size - 1 - cells * 8;
    for (size_t c = 0; c < cells; ++c) {
        const uint32_t word = data[1 + c * 8] | data[2 + c * 8] << 8 | data[3 + c * 8] << 16 |
                              static_cast<uint32_t>(data[4 + c * 8]) << 24;
        if ((word & 0x08000000) == 0)
            Put(file, c * 8, (word & 0xF0000000) | static_cast<uint32_t>(kIndexSize + (word & 0x07FFFFFF) % (recordBytes + 48)));
    }
    file.insert(file.end(), data + 1 + cells * 8, data + size);
    if (data[0] == 0) file.resize(kIndexSize - 1);
    const std::string path = FuzzInputFile("map", file.data(), file.size());
    world::MapStore store;
    if (store.Open(path) != world::LoadResult::kLoaded) return 0;
    for (int y = 0; y < static_cast<int>(kFuzzedCells); ++y) {
        if (store.StoreyCount(0, y) > 8 || store.StackHeight(0, y) > 7) std::abort();
        (void)store.RoofCutOff(3, 0, y, data[0] & 7);
        (void)store.TerrainFactorsAt(0, y, data[0] & 7);
    }
    // Writing to the top level of a damaged tile: the chain it reaches is whole afterwards.
    const int y = data[0] % kFuzzedCells;
    if (store.SetWall(0, y, 7, 1, 0)) {
        world::MapStore again;
        if (again.Open(path) != world::LoadResult::kLoaded || again.Level(0, y, 7) == nullptr ||
            again.Level(0, y, 7)->wallId != 1)
            std::abort();
    }
    return 0;
}
