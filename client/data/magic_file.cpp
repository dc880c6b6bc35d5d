/*
 * Decodes and encodes magic.dat spell records field by field at the packed offsets of
 * spell_offset, and supplies the school name and per-level mana cost used with a parsed Spell.
 */
#include "data/magic_file.h"

namespace client::data {
namespace {

namespace s = spell_offset;
using formats::LoadU16;
using formats::LoadU32;
using formats::StoreU16;
using formats::StoreU32;

constexpr const char* kSchoolNames[] = {"Wizardry", "Thaumaturgy", "Necromancy", "Elemental Magic"};

}  // namespace

const char* SchoolName(int school) {
    // The school number is checked against the table's four entries, so any negative value or any
    // value of 4 or more gives "Unknown".
    if (school >= 0 && school < static_cast<int>(std::size(kSchoolNames))) return kSchoolNames[school];
    return "Unknown";
}

// Example: baseMana 10, manaPerLevel 5 and level 3 give 10 + 5 * 2 = 20; level 1 gives the base
// alone, and a level below 1 subtracts from it.
int ManaCost(const Spell& spell, int level) { return spell.baseMana + spell.manaPerLevel * (level - 1); }

bool ParseSpells(std::span<const uint8_t> file, std::vector<Spell>* spells) {
    // A file shorter than one record returns false and leaves *spells untouched; otherwise *spells
    // is replaced by one Spell per whole record.
    if (file.size() < kSpellRecordSize) return false;
    const size_t count = WholeRecords(file.size(), kSpellRecordSize);
    spells->assign(count, Spell{});
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* r = file.data() + i * kSpellRecordSize;
        Spell& spell = (*spells)[i];
        spell.kept0 = LoadU32(r + s::kKept0);
        spell.name = LoadText(r + s::kName, kSpellTextWidth);
        spell.words = LoadText(r + s::kWords, kSpellTextWidth);
        spell.targetType = r[s::kTargetType];
        spell.serverId = LoadU16(r + s::kServerId);
        spell.icon = LoadU16(r + s::kIcon);
        spell.kept109 = LoadU32(r + s::kKept109);
        spell.baseMana = LoadI16(r + s::kBaseMana);
        spell.manaPerLevel = LoadI16(r + s::kManaPerLevel);
        spell.school = r[s::kSchool];
        spell.kept118 = LoadU16(r + s::kKept118);
    }
    return true;
}

// Bytes 120 to 127 of each record are neither parsed into nor written from a Spell, so they hold
// whatever the new buffer holds rather than the file's original bytes.
Bytes WriteSpells(std::span<const Spell> spells) {
    Bytes file(spells.size() * kSpellRecordSize);
    for (size_t i = 0; i < spells.size(); ++i) {
        uint8_t* r = file.data() + i * kSpellRecordSize;
        const Spell& spell = spells[i];
        StoreU32(r + s::kKept0, spell.kept0);
        StoreText(r + s::kName, kSpellTextWidth, spell.name);
        StoreText(r + s::kWords, kSpellTextWidth, spell.words);
        r[s::kTargetType] = spell.targetType;
        StoreU16(r + s::kServerId, spell.serverId);
        StoreU16(r + s::kIcon, spell.icon);
        StoreU32(r + s::kKept109, spell.kept109);
        StoreI16(r + s::kBaseMana, spell.baseMana);
        StoreI16(r + s::kManaPerLevel, spell.manaPerLevel);
        r[s::kSchool] = spell.school;
        StoreU16(r + s::kKept118, spell.kept118);
    }
    return file;
}

}  // namespace client::data
