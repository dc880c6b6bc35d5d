// monsters.dat: the reader stays inside the file and what it reads survives a write and a read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "data/monsters_file.h"
#include "gamedata_fuzz_support.h"

using namespace client::data;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<MonsterType> monsters = ParseMonsters(std::span(data, size));
    if (monsters.size() != size / kMonsterRecordSize) std::abort();
    RequireSameTables(ParseMonsters(WriteMonsters(monsters)), monsters);
    return 0;
}
