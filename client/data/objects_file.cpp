/*
 * Converts the object table between its bytes and ItemType values, one kObjectRecordSize record
 * per item type. Each record is kept whole in stored and the named fields are decoded over it. The
 * writer lays stored down first and then re-encodes every named field. Some fields need more than
 * a plain load: the two picture numbers are split across separate high and low bytes, stat bonuses
 * are biased bytes, and the light block is kept only when its check byte matches LightCheckByte.
 * Tints are decoded from raw codes, and only the codes are written back.
 */
#include "data/objects_file.h"

#include <algorithm>

namespace client::data {
namespace {

namespace o = object_offset;
using formats::LoadU16;
using formats::LoadU32;
using formats::StoreU16;
using formats::StoreU32;

ItemType ParseRecord(const uint8_t* r) {
    ItemType item;
    std::copy(r, r + kObjectRecordSize, item.stored.begin());
    item.name = LoadText(r + o::kName, kItemNameWidth);
    item.pluralName = LoadText(r + o::kPluralName, kItemNameWidth);
    // The high and low bytes sit at separate offsets and are joined here, for example high 0x01
    // and low 0x2C give 300; the writer splits the value back the same way.
    item.worldPicture = static_cast<uint16_t>(r[o::kWorldPictureHigh] << 8 | r[o::kWorldPictureLow]);
    item.inventoryPicture = static_cast<uint16_t>(r[o::kInventoryPictureHigh] << 8 | r[o::kInventoryPictureLow]);
    item.typeCode = r[o::kTypeCode];
    item.strengthRequired = LoadI16(r + o::kStrengthRequired);
    item.intellectRequired = LoadI16(r + o::kIntellectRequired);
    item.staminaRequired = LoadI16(r + o::kStaminaRequired);
    item.constitutionRequired = LoadI16(r + o::kConstitutionRequired);
    item.defenseRequired = LoadI16(r + o::kDefenseRequired);
    item.magicRequired = LoadI16(r + o::kMagicRequired);
    item.levelRequired = LoadI16(r + o::kLevelRequired);
    item.valueA = LoadI16(r + o::kValueA);
    item.valueB = LoadI16(r + o::kValueB);
    item.weaponClass = r[o::kWeaponClass];
    item.minimumDamage = r[o::kMinimumDamage];
    item.maximumDamage = r[o::kMaximumDamage];
    item.wornPicture = r[o::kWornPicture];
    for (size_t i = 0; i < 3; ++i) item.colourShift[i] = r[o::kColourShift + i];
    for (size_t i = 0; i < kItemStatCount; ++i)
        item.statBonuses[i] = static_cast<int16_t>(r[o::kStatBonuses + i] - kStatBonusBias);
    item.bootsUnderArmour = r[o::kBootsUnderArmour];
    item.uniqueMarker = LoadI16(r + o::kUniqueMarker);
    item.damageBonusPercent = LoadI16(r + o::kDamageBonusPercent);
    item.armourBonusPercent = LoadI16(r + o::kArmourBonusPercent);
    item.damageBonusPoints = LoadI16(r + o::kDamageBonusPoints);
    item.armourBonusPoints = LoadI16(r + o::kArmourBonusPoints);
    item.attackSpeed = LoadI16(r + o::kAttackSpeed);
    item.vampiricHealth = LoadI16(r + o::kVampiricHealth);
    item.vampiricMana = LoadI16(r + o::kVampiricMana);
    item.pulsing = r[o::kPulsing];
    item.poisoning = LoadI16(r + o::kPoisoning);
    item.fireHitDamage = LoadI16(r + o::kFireHitDamage);
    item.lightningHitDamage = LoadI16(r + o::kLightningHitDamage);
    item.alternatePicture = LoadI16(r + o::kAlternatePicture);
    item.alternateWidth = LoadI16(r + o::kAlternateWidth);
    item.alternateHeight = LoadI16(r + o::kAlternateHeight);
    item.alternateLift = LoadI16(r + o::kAlternateLift);
    item.twoHanded = r[o::kTwoHanded];
    item.noDurability = r[o::kNoDurability];
    item.chargesFlag = LoadU16(r + o::kChargesFlag);
    item.goldValue = LoadU32(r + o::kGoldValue);
    for (size_t i = 0; i < kResistanceCount; ++i) item.resistances[i] = LoadI16(r + o::kResistances + 2 * i);
    item.lostArtifact = r[o::kLostArtifact];
    // givesLight and kind are read here but do not enter the check byte; if the check below fails,
    // all of the light fields, these included, are replaced by the default light.
    item.light.givesLight = r[o::kGivesLight];
    item.light.radius = LoadU16(r + o::kLightRadius);
    for (size_t i = 0; i < 3; ++i) item.light.colour[i] = LoadI16(r + o::kLightColour + 2 * i);
    item.light.kind = r[o::kLightKind];
    item.light.checkValue = LoadU16(r + o::kLightCheckValue);
    // A damaged or hand-edited light would flood the screen; the check byte guards it.
    if (r[o::kLightCheckByte] != LightCheckByte(item.light)) item.light = ItemLight{};
    item.blend = r[o::kBlend];
    item.questItem = r[o::kQuestItem];
    item.punchingBonus = LoadI16(r + o::kPunchingBonus);
    item.hood = r[o::kHood];
    item.fullCostume = r[o::kFullCostume];
    item.capePicture = LoadU16(r + o::kCapePicture);
    item.spellBonusSpell = LoadI16(r + o::kSpellBonusSpell);
    item.spellBonusLevels = LoadI16(r + o::kSpellBonusLevels);
    std::copy(r + o::kPictureTint, r + o::kPictureTint + kTintMatrixBytes, item.pictureTintCodes.begin());
    std::copy(r + o::kWornTint, r + o::kWornTint + kTintMatrixBytes, item.wornTintCodes.begin());
    // The decoded matrices follow from the codes; the writer stores pictureTintCodes and
    // wornTintCodes only, so editing pictureTint or wornTint alone is not saved.
    item.pictureTint = DecodeTintMatrix(item.pictureTintCodes);
    item.wornTint = DecodeTintMatrix(item.wornTintCodes);
    return item;
}

void WriteRecord(const ItemType& item, uint8_t* r) {
    // Copying stored first and overwriting afterwards keeps the bytes that ItemType does not
    // interpret; reversing the order would erase every edited field.
    std::copy(item.stored.begin(), item.stored.end(), r);
    StoreText(r + o::kName, kItemNameWidth, item.name);
    StoreText(r + o::kPluralName, kItemNameWidth, item.pluralName);
    r[o::kWorldPictureLow] = static_cast<uint8_t>(item.worldPicture);
    r[o::kWorldPictureHigh] = static_cast<uint8_t>(item.worldPicture >> 8);
    r[o::kInventoryPictureLow] = static_cast<uint8_t>(item.inventoryPicture);
    r[o::kInventoryPictureHigh] = static_cast<uint8_t>(item.inventoryPicture >> 8);
    r[o::kTypeCode] = item.typeCode;
    StoreI16(r + o::kStrengthRequired, item.strengthRequired);
    StoreI16(r + o::kIntellectRequired, item.intellectRequired);
    StoreI16(r + o::kStaminaRequired, item.staminaRequired);
    StoreI16(r + o::kConstitutionRequired, item.constitutionRequired);
    StoreI16(r + o::kDefenseRequired, item.defenseRequired);
    StoreI16(r + o::kMagicRequired, item.magicRequired);
    StoreI16(r + o::kLevelRequired, item.levelRequired);
    StoreI16(r + o::kValueA, item.valueA);
    StoreI16(r + o::kValueB, item.valueB);
    r[o::kWeaponClass] = item.weaponClass;
    r[o::kMinimumDamage] = item.minimumDamage;
    r[o::kMaximumDamage] = item.maximumDamage;
    r[o::kWornPicture] = item.wornPicture;
    for (size_t i = 0; i < 3; ++i) r[o::kColourShift + i] = item.colourShift[i];
    for (size_t i = 0; i < kItemStatCount; ++i)
        r[o::kStatBonuses + i] = static_cast<uint8_t>(std::clamp(item.statBonuses[i] + kStatBonusBias, 0, 255));
    r[o::kBootsUnderArmour] = item.bootsUnderArmour;
    StoreI16(r + o::kUniqueMarker, item.uniqueMarker);
    StoreI16(r + o::kDamageBonusPercent, item.damageBonusPercent);
    StoreI16(r + o::kArmourBonusPercent, item.armourBonusPercent);
    StoreI16(r + o::kDamageBonusPoints, item.damageBonusPoints);
    StoreI16(r + o::kArmourBonusPoints, item.armourBonusPoints);
    StoreI16(r + o::kAttackSpeed, item.attackSpeed);
    StoreI16(r + o::kVampiricHealth, item.vampiricHealth);
    StoreI16(r + o::kVampiricMana, item.vampiricMana);
    r[o::kPulsing] = item.pulsing;
    StoreI16(r + o::kPoisoning, item.poisoning);
    StoreI16(r + o::kFireHitDamage, item.fireHitDamage);
    StoreI16(r + o::kLightningHitDamage, item.lightningHitDamage);
    StoreI16(r + o::kAlternatePicture, item.alternatePicture);
    StoreI16(r + o::kAlternateWidth, item.alternateWidth);
    StoreI16(r + o::kAlternateHeight, item.alternateHeight);
    StoreI16(r + o::kAlternateLift, item.alternateLift);
    r[o::kTwoHanded] = item.twoHanded;
    r[o::kNoDurability] = item.noDurability;
    StoreU16(r + o::kChargesFlag, item.chargesFlag);
    StoreU32(r + o::kGoldValue, item.goldValue);
    for (size_t i = 0; i < kResistanceCount; ++i) StoreI16(r + o::kResistances + 2 * i, item.resistances[i]);
    r[o::kLostArtifact] = item.lostArtifact;
    r[o::kGivesLight] = item.light.givesLight;
    StoreU16(r + o::kLightRadius, item.light.radius);
    for (size_t i = 0; i < 3; ++i) StoreI16(r + o::kLightColour + 2 * i, item.light.colour[i]);
    r[o::kLightKind] = item.light.kind;
    StoreU16(r + o::kLightCheckValue, item.light.checkValue);
    // The check byte is always recomputed from the light being written, so any light this writer
    // stores passes the parser's check, and a light rejected on reading is saved back as the
    // default light with a matching check byte.
    r[o::kLightCheckByte] = LightCheckByte(item.light);
    r[o::kBlend] = item.blend;
    r[o::kQuestItem] = item.questItem;
    StoreI16(r + o::kPunchingBonus, item.punchingBonus);
    r[o::kHood] = item.hood;
    r[o::kFullCostume] = item.fullCostume;
    StoreU16(r + o::kCapePicture, item.capePicture);
    StoreI16(r + o::kSpellBonusSpell, item.spellBonusSpell);
    StoreI16(r + o::kSpellBonusLevels, item.spellBonusLevels);
    std::copy(item.pictureTintCodes.begin(), item.pictureTintCodes.end(), r + o::kPictureTint);
    std::copy(item.wornTintCodes.begin(), item.wornTintCodes.end(), r + o::kWornTint);
}

}  // namespace

uint8_t LightCheckByte(const ItemLight& light) {
    // Sums radius, checkValue and the three colour channels, each channel taken as its 16-bit
    // pattern so that -1 counts as 65535, then keeps the low byte and subtracts it from 255.
    // Example: radius 100, checkValue 20 and colour 255, 128, 0 give 503, whose low byte is 247,
    // so the check byte is 8.
    unsigned sum = light.radius + light.checkValue;
    for (int16_t channel : light.colour) sum += static_cast<uint16_t>(channel);
    return static_cast<uint8_t>(255 - (sum & 0xFF));
}

std::vector<ItemType> ParseObjects(std::span<const uint8_t> file) {
    std::vector<ItemType> items;
    // As with monsters, a file shorter than one record gives an empty list, and unlike ParseSpells
    // there is no failure result.
    const size_t count = WholeRecords(file.size(), kObjectRecordSize);
    items.reserve(count);
    for (size_t i = 0; i < count; ++i) items.push_back(ParseRecord(file.data() + i * kObjectRecordSize));
    return items;
}

Bytes WriteObjects(std::span<const ItemType> items) {
    Bytes file(items.size() * kObjectRecordSize);
    for (size_t i = 0; i < items.size(); ++i) WriteRecord(items[i], file.data() + i * kObjectRecordSize);
    return file;
}

}  // namespace client::data
