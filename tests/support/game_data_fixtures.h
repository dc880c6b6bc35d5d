// Records with a distinct value in every field the client reads, for round trips and for the
// description and loader tests. Values are chosen so that a field written at another field's offset,
// or with the wrong width or sign, changes what is read back.
#pragma once

#include <numeric>
#include <string>

#include "data/game_data.h"

namespace gamedata_test {

using namespace client::data;

// Element i is set to start + step*i, converted to T. For example, start 0 with step 23 gives 0,
// 23, 46…, and start 255 with step -21 gives 255, 234, 213….
template <typename T, size_t N>
void FillFrom(std::array<T, N>* values, int start, int step = 1) {
    for (size_t i = 0; i < N; ++i) (*values)[i] = static_cast<T>(start + step * static_cast<int>(i));
}

// The seed changes only the two names and the two picture numbers; every other field is fixed.
// With seed 2, worldPicture is 0x0104 and inventoryPicture is 0x0306.
inline ItemType RichItem(int seed) {
    ItemType item;
    item.name = "Sword " + std::to_string(seed);
    item.pluralName = "Swords " + std::to_string(seed);
    item.worldPicture = static_cast<uint16_t>(0x0102 + seed);
    item.inventoryPicture = static_cast<uint16_t>(0x0304 + seed);
    item.typeCode = 1;
    item.strengthRequired = 11;
    item.intellectRequired = 12;
    item.staminaRequired = -13;
    item.constitutionRequired = 14;
    item.defenseRequired = 15;
    item.magicRequired = 16;
    item.levelRequired = 17;
    item.valueA = -300;
    item.valueB = 301;
    item.weaponClass = 3;
    item.minimumDamage = 4;
    item.maximumDamage = 250;
    item.wornPicture = 9;
    item.colourShift = {100, 101, 102};
    item.statBonuses = {-127, -1, 0, 1, 2, 128};
    item.bootsUnderArmour = 1;
    item.uniqueMarker = -1;
    item.damageBonusPercent = 21;
    item.armourBonusPercent = 22;
    item.damageBonusPoints = -23;
    item.armourBonusPoints = 24;
    item.attackSpeed = 2;
    item.vampiricHealth = 25;
    item.vampiricMana = 26;
    item.pulsing = 1;
    item.poisoning = -27;
    item.fireHitDamage = 28;
    item.lightningHitDamage = 29;
    item.alternatePicture = 30;
    item.alternateWidth = 31;
    item.alternateHeight = 32;
    item.alternateLift = -33;
    item.twoHanded = 1;
    item.noDurability = 1;
    item.chargesFlag = 0x1234;
    // Every byte of this value is different, so a read with the bytes reordered gives back another
    // number.
    item.goldValue = 0x89ABCDEF;
    item.resistances = {-5, 6, 7, 8, 9, 10};
    item.lostArtifact = 1;
    item.light = {1, 150, {10, 20, 300}, 4, 0x0405};
    item.blend = 33;
    item.questItem = 1;
    item.punchingBonus = 34;
    item.hood = 1;
    item.fullCostume = 1;
    item.capePicture = 0xBEEF;
    item.spellBonusSpell = 3;
    item.spellBonusLevels = -2;
    // The codes are filled before DecodeTintMatrix runs, so each decoded matrix matches the codes
    // stored beside it. Changing the codes after these lines would leave the matrices out of step
    // with them.
    FillFrom(&item.pictureTintCodes, 0, 23);
    FillFrom(&item.wornTintCodes, 255, -21);
    item.pictureTint = DecodeTintMatrix(item.pictureTintCodes);
    item.wornTint = DecodeTintMatrix(item.wornTintCodes);
    return item;
}

// The seed changes only the name and the speed, so seed 2 gives speed 5. The text is 150 'x'
// characters followed by " ends here", 160 characters in all.
inline MonsterType RichMonster(int seed) {
    MonsterType monster;
    monster.name = "Ghoul " + std::to_string(seed);
    monster.speed = static_cast<uint16_t>(3 + seed);
    monster.talkA = 0x1111;
    monster.alternativeNames = {"Elder Ghoul", "Ghoul Lord", "Pale One", "Grave Eater", "The Hungry"};
    monster.bleeds = 1;
    monster.text = std::string(150, 'x') + " ends here";
    monster.talkB = 0xA1B2C3D4;
    monster.blendMode = 6;
    monster.tint = {0x0101, 0x0202, 0xFFFF};
    monster.humanoid = 1;
    monster.gender = 1;
    monster.equipment = {-1, 2, 3, 4, 5, 6};
    monster.named = 1;
    monster.lightRadius = 0x0307;
    monster.lightColour = {7, 8, 9};
    monster.attackEffect = 10;
    monster.deathEffect = 11;
    monster.widthOverride = 0x1213;
    monster.heightOverride = 0x1415;
    FillFrom(&monster.tint1Codes, 1, 20);
    FillFrom(&monster.tint2Codes, 200, 3);
    monster.tint1 = DecodeTintMatrix(monster.tint1Codes);
    monster.tint2 = DecodeTintMatrix(monster.tint2Codes);
    return monster;
}

// The stats count up from base in steps of 1, and the resistances count up from -base in steps of
// 2. With base 10, holyWaterDamage is 30 and knockbackChance is -35.
inline Affix RichAffix(const std::string& name, int base) {
    Affix affix;
    affix.name = name;
    FillFrom(&affix.stats, base);
    FillFrom(&affix.resistances, -base, 2);
    affix.holyWaterDamage = static_cast<int16_t>(base + 20);
    affix.lightningHitDamage = static_cast<int16_t>(base + 21);
    affix.fireHitDamage = static_cast<int16_t>(base + 22);
    affix.magicHitDamage = static_cast<int16_t>(base + 23);
    affix.paralysisChance = static_cast<int16_t>(base + 24);
    affix.knockbackChance = static_cast<int16_t>(-base - 25);
    return affix;
}

// Only the name, the words derived from it and the school vary between calls. The kept fields hold
// fixed nonzero patterns.
inline Spell MakeSpell(const std::string& name, uint8_t school) {
    Spell spell;
    spell.kept0 = 0xCAFEBABE;
    spell.name = name;
    spell.words = "Uus " + name;
    spell.targetType = 3;
    spell.serverId = 0x0142;
    spell.icon = 0x0203;
    spell.kept109 = 0x01020304;
    spell.baseMana = 10;
    spell.manaPerLevel = -2;
    spell.school = school;
    spell.kept118 = 0x7788;
    return spell;
}

// A record's stored bytes are what the writer wrote; comparisons of the fields leave them out.
template <typename Record>
Record WithoutStored(Record record) {
    // The record is passed by value, so only the returned copy loses its stored bytes. Record must
    // have a member named stored that can be assigned {}.
    record.stored = {};
    return record;
}

}  // namespace gamedata_test
