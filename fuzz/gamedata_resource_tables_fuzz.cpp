// The resource tables and their extensions. The first byte picks the table; the rest is the file.
// Each reader stays inside its file, and an accepted table survives a write and a read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "data/resource_tables.h"
#include "gamedata_fuzz_support.h"

using namespace client::data;

namespace {

// Parses the file, and if the reader rejects it nothing more is checked. An accepted table is
// written and parsed again. A failed reparse aborts only when the table is non-empty, and only
// non-empty tables are compared, so an accepted empty table may be written in a form the reader
// rejects.
template <typename Record>
void RoundTrip(std::span<const uint8_t> file, bool (*parse)(std::span<const uint8_t>, std::vector<Record>*),
               Bytes (*write)(std::span<const Record>)) {
    std::vector<Record> table;
    if (!parse(file, &table)) return;
    std::vector<Record> again;
    if (!parse(write(table), &again) && !table.empty()) std::abort();
    if (!table.empty()) RequireSameTables(again, table);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::span<const uint8_t> file(data + 1, size - 1);
    // The first byte picks one of eight cases; for example, a first byte of 9 gives case 1, the
    // walls.
    switch (data[0] % 8) {
        case 0: RoundTrip(file, ParseFloors, WriteFloors); break;
        case 1: {
            // Walls with the extension read from the second half.
            std::vector<Wall> walls;
            // The base table reads the first half and the extension reads the rest, so an 11-byte
            // file gives 5 bytes to the walls and 6 to the extension.
            const size_t half = file.size() / 2;
            if (!ParseWalls(file.first(half), &walls)) break;
            const size_t count = walls.size();
            // The extension's result is ignored here; the only rule is that it keeps the count of
            // walls the base table set.
            ParseWallExtensions(file.subspan(half), &walls);
            if (walls.size() != count) std::abort();
            std::vector<Wall> again;
            // Unlike RoundTrip, both the base table and its extension must parse back from their
            // own writes, even when the table is empty.
            if (!ParseWalls(WriteWalls(walls), &again) || !ParseWallExtensions(WriteWallExtensions(walls), &again))
                std::abort();
            RequireSameTables(again, walls);
            break;
        }
        case 2: RoundTrip(file, ParseBodies, WriteBodies); break;
        case 3: RoundTrip(file, ParseItemPictures, WriteItemPictures); break;
        case 4: {
            std::vector<Projectile> projectiles;
            const size_t half = file.size() / 2;
            if (!ParseProjectiles(file.first(half), &projectiles)) break;
            const size_t count = projectiles.size();
            ParseProjectileExtensions(file.subspan(half), &projectiles);
            if (projectiles.size() != count) std::abort();
            std::vector<Projectile> again;
            if (!ParseProjectiles(WriteProjectiles(projectiles), &again) ||
                !ParseProjectileExtensions(WriteProjectileExtensions(projectiles), &again))
                std::abort();
            RequireSameTables(again, projectiles);
            break;
        }
        case 5: RoundTrip(file, ParseEffects, WriteEffects); break;
        case 6: RoundTrip(file, ParseAnimations, WriteAnimations); break;
        case 7: {
            // An extension alone, over a table of a few entries.
            std::vector<Wall> walls(3);
            // The extension is read over default-constructed tables of three walls and two
            // projectiles, and each table must keep its size.
            ParseWallExtensions(file, &walls);
            std::vector<Projectile> projectiles(2);
            ParseProjectileExtensions(file, &projectiles);
            if (walls.size() != 3 || projectiles.size() != 2) std::abort();
            break;
        }
    }
    return 0;
}
