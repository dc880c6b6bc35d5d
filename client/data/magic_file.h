// magic.dat: one 128-byte record per spell; spell n is record n - 1.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/record_fields.h"

namespace client::data {

inline constexpr const char* kMagicFileName = "magic.dat";
inline constexpr size_t kSpellRecordSize = 128;
inline constexpr size_t kSpellTextWidth = 50;

namespace spell_offset {
inline constexpr size_t kKept0 = 0;  // u32
inline constexpr size_t kName = 4;
inline constexpr size_t kWords = 54;
inline constexpr size_t kTargetType = 104;
inline constexpr size_t kServerId = 105;
inline constexpr size_t kIcon = 107;
inline constexpr size_t kKept109 = 109;  // u32
inline constexpr size_t kBaseMana = 113;
inline constexpr size_t kManaPerLevel = 115;
inline constexpr size_t kSchool = 117;
inline constexpr size_t kKept118 = 118;  // u16
}  // namespace spell_offset

enum SpellTarget { kTargetAutomatic, kTargetLocation, kTargetCreature, kTargetDirection, kTargetNone, kTargetCorpse };

struct Spell {
    uint32_t kept0 = 0;
    std::string name;
    std::string words;
    uint8_t targetType = 0;
    uint16_t serverId = 0;
    uint16_t icon = 0;  // picture in bank 8
    uint32_t kept109 = 0;
    int16_t baseMana = 0;
    int16_t manaPerLevel = 0;
    uint8_t school = 0;
    uint16_t kept118 = 0;

    bool operator==(const Spell&) const = default;
};

// "Wizardry", "Thaumaturgy", "Necromancy", "Elemental Magic", else "Unknown".
const char* SchoolName(int school);
// The mana a cast at `level` costs: base + per level above the first.
int ManaCost(const Spell& spell, int level);

// False when the file holds no whole record.
bool ParseSpells(std::span<const uint8_t> file, std::vector<Spell>* spells);
Bytes WriteSpells(std::span<const Spell> spells);

}  // namespace client::data
