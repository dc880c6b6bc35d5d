// objects.dat: one fixed-size record per item type. Item type n is record n - 1; the count is the
// file size divided by the record size, and a trailing partial record is ignored.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/record_fields.h"
#include "data/tint_matrix.h"

namespace client::data {

inline constexpr const char* kObjectsFileName = "objects.dat";
inline constexpr size_t kObjectRecordSize = 499;
inline constexpr size_t kItemNameWidth = 25;

// Record offsets.
namespace object_offset {
inline constexpr size_t kName = 0;
inline constexpr size_t kPluralName = 25;
inline constexpr size_t kWorldPictureLow = 52;
inline constexpr size_t kInventoryPictureLow = 53;
inline constexpr size_t kTypeCode = 54;
inline constexpr size_t kStrengthRequired = 55;
inline constexpr size_t kIntellectRequired = 57;
inline constexpr size_t kStaminaRequired = 59;
inline constexpr size_t kValueA = 67;
inline constexpr size_t kValueB = 69;
inline constexpr size_t kWeaponClass = 71;
inline constexpr size_t kMinimumDamage = 75;
inline constexpr size_t kMaximumDamage = 76;
inline constexpr size_t kWornPicture = 77;
inline constexpr size_t kColourShift = 78;      // u8 x 3
inline constexpr size_t kStatBonuses = 81;      // u8 x 6, each stored + 127
inline constexpr size_t kBootsUnderArmour = 99;
inline constexpr size_t kUniqueMarker = 100;
inline constexpr size_t kDamageBonusPercent = 102;
inline constexpr size_t kArmourBonusPercent = 104;
inline constexpr size_t kDamageBonusPoints = 106;
inline constexpr size_t kArmourBonusPoints = 108;
inline constexpr size_t kAttackSpeed = 110;
inline constexpr size_t kVampiricHealth = 112;
inline constexpr size_t kVampiricMana = 114;
inline constexpr size_t kPulsing = 117;
inline constexpr size_t kPoisoning = 118;
inline constexpr size_t kFireHitDamage = 120;
inline constexpr size_t kLightningHitDamage = 122;
inline constexpr size_t kAlternatePicture = 124;
inline constexpr size_t kAlternateWidth = 126;
inline constexpr size_t kAlternateHeight = 128;
inline constexpr size_t kAlternateLift = 130;
inline constexpr size_t kTwoHanded = 136;
inline constexpr size_t kConstitutionRequired = 137;
inline constexpr size_t kDefenseRequired = 139;
inline constexpr size_t kMagicRequired = 141;
inline constexpr size_t kWorldPictureHigh = 149;
inline constexpr size_t kInventoryPictureHigh = 150;
inline constexpr size_t kLevelRequired = 151;
inline constexpr size_t kNoDurability = 153;
inline constexpr size_t kChargesFlag = 154;
inline constexpr size_t kGoldValue = 157;
inline constexpr size_t kResistances = 161;    // i16 x 6
inline constexpr size_t kLostArtifact = 173;
inline constexpr size_t kGivesLight = 175;
inline constexpr size_t kLightRadius = 176;
inline constexpr size_t kLightColour = 178;    // i16 x 3
inline constexpr size_t kLightKind = 184;
inline constexpr size_t kLightCheckValue = 185;
inline constexpr size_t kBlend = 187;
inline constexpr size_t kLightCheckByte = 190;
inline constexpr size_t kQuestItem = 191;
inline constexpr size_t kPunchingBonus = 192;
inline constexpr size_t kHood = 194;
inline constexpr size_t kFullCostume = 195;
inline constexpr size_t kCapePicture = 196;
inline constexpr size_t kSpellBonusSpell = 198;
inline constexpr size_t kSpellBonusLevels = 200;
inline constexpr size_t kPictureTint = 228;
inline constexpr size_t kWornTint = 240;
}  // namespace object_offset

// Stat bonuses are stored as value + 127 in one byte.
inline constexpr int kStatBonusBias = 127;

// Item type codes the client treats specially.
namespace item_code {
inline constexpr int kWeapon = 1;
inline constexpr int kShieldsLine = 3;
inline constexpr int kBlocksCritical = 4;
inline constexpr int kBlocks = 5;
inline constexpr int kConsumable = 8;
inline constexpr int kSpellbook = 9;
inline constexpr int kGloves = 14;
inline constexpr int kHelmet = 15;
inline constexpr int kRedAura = 16;
inline constexpr int kScroll = 20;
}  // namespace item_code

inline constexpr int kWeaponClassBow = 5;

// Order of the stat bonus bytes in the record.
enum ItemStat { kItemStamina, kItemIntellect, kItemStrength, kItemDefense, kItemConstitution, kItemMagic, kItemStatCount };
// Order of the resistances in item and affix records.
enum Resistance { kResistLightning, kResistFire, kResistMagic, kResistPoison, kResistHolyMagic, kResistParalysis,
                  kResistanceCount };

struct ItemLight {
    uint8_t givesLight = 0;   // 1: the item gives light
    uint16_t radius = 0;      // tiles x 100
    std::array<int16_t, 3> colour{};  // red, green, blue
    uint8_t kind = 0;
    uint16_t checkValue = 0;

    bool operator==(const ItemLight&) const = default;
};

struct ItemType {
    std::string name;
    std::string pluralName;
    uint16_t worldPicture = 0;
    uint16_t inventoryPicture = 0;
    uint8_t typeCode = 0;
    int16_t strengthRequired = 0;
    int16_t intellectRequired = 0;
    int16_t staminaRequired = 0;
    int16_t constitutionRequired = 0;
    int16_t defenseRequired = 0;
    int16_t magicRequired = 0;
    int16_t levelRequired = 0;
    int16_t valueA = 0;  // damage blocked, or the consumable's effect code
    int16_t valueB = 0;  // the consumable's effect amount
    uint8_t weaponClass = 0;
    uint8_t minimumDamage = 0;
    uint8_t maximumDamage = 0;  // also the alternate worn picture of armour pieces
    uint8_t wornPicture = 0;
    std::array<uint8_t, 3> colourShift{};
    std::array<int16_t, kItemStatCount> statBonuses{};  // decoded (stored byte - 127), in ItemStat order
    uint8_t bootsUnderArmour = 0;
    int16_t uniqueMarker = 0;
    int16_t damageBonusPercent = 0;
    int16_t armourBonusPercent = 0;
    int16_t damageBonusPoints = 0;
    int16_t armourBonusPoints = 0;
    int16_t attackSpeed = 0;
    int16_t vampiricHealth = 0;
    int16_t vampiricMana = 0;
    uint8_t pulsing = 0;
    int16_t poisoning = 0;  // negative: curative
    int16_t fireHitDamage = 0;
    int16_t lightningHitDamage = 0;
    int16_t alternatePicture = 0;
    int16_t alternateWidth = 0;
    int16_t alternateHeight = 0;
    int16_t alternateLift = 0;
    uint8_t twoHanded = 0;
    uint8_t noDurability = 0;
    uint16_t chargesFlag = 0;
    uint32_t goldValue = 0;
    std::array<int16_t, kResistanceCount> resistances{};
    uint8_t lostArtifact = 0;
    ItemLight light;
    uint8_t blend = 0;
    uint8_t questItem = 0;
    int16_t punchingBonus = 0;
    uint8_t hood = 0;
    uint8_t fullCostume = 0;
    uint16_t capePicture = 0;
    int16_t spellBonusSpell = 0;
    int16_t spellBonusLevels = 0;
    TintCodes pictureTintCodes{};
    TintCodes wornTintCodes{};
    TintMatrix pictureTint{};  // decoded from the codes when read
    TintMatrix wornTint{};
    // The record as stored: the fields the client keeps without interpreting them travel on in it,
    // and the writer starts from it.
    std::array<uint8_t, kObjectRecordSize> stored{};

    bool operator==(const ItemType&) const = default;
};

// The check byte that keeps an item's light: 255 minus the low byte of the sum of the radius,
// the three colour values and the check value, each as an unsigned 16-bit value.
uint8_t LightCheckByte(const ItemLight& light);

// Every whole record of the file. An item whose light check fails loses its light.
std::vector<ItemType> ParseObjects(std::span<const uint8_t> file);
Bytes WriteObjects(std::span<const ItemType> items);

}  // namespace client::data
