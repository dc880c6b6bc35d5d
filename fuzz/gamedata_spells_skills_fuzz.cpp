// magic.dat and skills.dat: the first byte picks the file; the reader stays inside it and what it
// accepts survives a write and a read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "data/magic_file.h"
#include "data/skills_file.h"
#include "gamedata_fuzz_support.h"

using namespace client::data;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::span<const uint8_t> file(data + 1, size - 1);
    if (data[0] & 1) {
        std::vector<Spell> spells, again;
        if (!ParseSpells(file, &spells)) return 0;
        if (!ParseSpells(WriteSpells(spells), &again)) std::abort();
        RequireSameTables(again, spells);
        for (const Spell& spell : spells) {
            SchoolName(spell.school);
            ManaCost(spell, 3);
        }
    } else {
        std::vector<Skill> skills, again;
        if (!ParseSkills(file, &skills)) return 0;
        if (!ParseSkills(WriteSkills(skills), &again)) std::abort();
        RequireSameTables(again, skills);
    }
    return 0;
}
