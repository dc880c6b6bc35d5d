// objects.dat arrives with installations and patches. The reader must stay inside the file, and
// every item it accepts must be described without fault and survive a write and a read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "data/game_data.h"
#include "data/item_descriptions.h"
#include "gamedata_fuzz_support.h"

using namespace client::data;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    g_gameData.items = ParseObjects(file);
    if (g_gameData.items.size() != size / kObjectRecordSize) std::abort();
    RequireSameTables(ParseObjects(WriteObjects(g_gameData.items)), g_gameData.items);
    for (size_t n = 1; n <= g_gameData.items.size() && n <= 8; ++n) {
        const uint8_t* r = data + (n - 1) * kObjectRecordSize;  // per-instance values from the record
        const ItemInstance instance{r[1] & 1, r[2], static_cast<int>(n), r[3] & 0x7F, r[4], r[5] & 0x7F, r[6], r[7]};
        if (DescribeItem(instance).size() >= kItemDescriptionBufferSize) std::abort();
        DescribeItemName(r[2], static_cast<int>(n), r[3], r[4], 0, r[6], r[7]);
        MeetsStatRequirements(static_cast<int>(n));
    }
    return 0;
}
