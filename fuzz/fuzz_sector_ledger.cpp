// The sector ledger is a text file in the game directory that any editor (or a damaged disk) may
// have changed. Whatever it holds, reading gives a revision or none for every sector, and recording
// one sector's revision keeps every other sector's as it read before.
#include <cstdint>
#include <cstdlib>

#include "storage_fuzz_file.h"
#include "world/sector_ledger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int sector = (data[0] | data[1] << 8) % world::kSectorCount;
    const std::string path = FuzzInputFile("mapdata", data + 2, size - 2);
    const world::SectorLedger ledger(path);
    const auto before = ledger.Revisions(3);
    if (!ledger.Record(3, sector, 4242)) return 0;
    const auto after = ledger.Revisions(3);
    for (int s = 0; s < world::kSectorCount; ++s) {
        const int expected = s == sector ? 4242 : before[static_cast<size_t>(s)];
        if (after[static_cast<size_t>(s)] != expected) std::abort();
    }
    return 0;
}
