// prefsuff.dat: the reader stays inside the file and what it reads survives a write and a read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "data/prefix_suffix_file.h"
#include "gamedata_fuzz_support.h"

using namespace client::data;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<Affix> affixes = ParseAffixes(std::span(data, size));
    if (affixes.size() != size / kAffixRecordSize) std::abort();
    RequireSameTables(ParseAffixes(WriteAffixes(affixes)), affixes);
    return 0;
}
