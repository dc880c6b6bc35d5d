/*
 * Converts prefsuff.dat between its 134-byte records and Affix values. Reading copies each whole
 * record into the affix's stored bytes and then decodes the named fields; writing lays the stored
 * bytes down first and then overwrites the named fields, so bytes the client does not interpret
 * come back unchanged after a read and a write.
 */
#include "data/prefix_suffix_file.h"

#include <algorithm>

namespace client::data {
namespace {

namespace a = affix_offset;

Affix ParseRecord(const uint8_t* r) {
    Affix affix;
    std::copy(r, r + kAffixRecordSize, affix.stored.begin());
    affix.name = LoadText(r + a::kName, kAffixNameWidth);
    for (size_t i = 0; i < affix.stats.size(); ++i) affix.stats[i] = LoadI16(r + a::kStats + 2 * i);
    for (size_t i = 0; i < affix.resistances.size(); ++i) affix.resistances[i] = LoadI16(r + a::kResistances + 2 * i);
    affix.holyWaterDamage = LoadI16(r + a::kHolyWaterDamage);
    affix.lightningHitDamage = LoadI16(r + a::kLightningHitDamage);
    affix.fireHitDamage = LoadI16(r + a::kFireHitDamage);
    affix.magicHitDamage = LoadI16(r + a::kMagicHitDamage);
    affix.paralysisChance = LoadI16(r + a::kParalysisChance);
    affix.knockbackChance = LoadI16(r + a::kKnockbackChance);
    return affix;
}

void WriteRecord(const Affix& affix, uint8_t* r) {
    // The stored bytes must go first: copied after the named fields, they would undo any edit made
    // to them. An Affix built from scratch has all-zero stored bytes, so its unnamed bytes are
    // written as zero.
    std::copy(affix.stored.begin(), affix.stored.end(), r);
    StoreText(r + a::kName, kAffixNameWidth, affix.name);
    for (size_t i = 0; i < affix.stats.size(); ++i) StoreI16(r + a::kStats + 2 * i, affix.stats[i]);
    for (size_t i = 0; i < affix.resistances.size(); ++i) StoreI16(r + a::kResistances + 2 * i, affix.resistances[i]);
    StoreI16(r + a::kHolyWaterDamage, affix.holyWaterDamage);
    StoreI16(r + a::kLightningHitDamage, affix.lightningHitDamage);
    StoreI16(r + a::kFireHitDamage, affix.fireHitDamage);
    StoreI16(r + a::kMagicHitDamage, affix.magicHitDamage);
    StoreI16(r + a::kParalysisChance, affix.paralysisChance);
    StoreI16(r + a::kKnockbackChance, affix.knockbackChance);
}

}  // namespace

std::vector<Affix> ParseAffixes(std::span<const uint8_t> file) {
    std::vector<Affix> affixes;
    // A 300-byte file holds two whole records (268 bytes), and the last 32 bytes are ignored.
    const size_t count = WholeRecords(file.size(), kAffixRecordSize);
    affixes.reserve(count);
    for (size_t i = 0; i < count; ++i) affixes.push_back(ParseRecord(file.data() + i * kAffixRecordSize));
    return affixes;
}

Bytes WriteAffixes(std::span<const Affix> affixes) {
    Bytes file(affixes.size() * kAffixRecordSize);
    for (size_t i = 0; i < affixes.size(); ++i) WriteRecord(affixes[i], file.data() + i * kAffixRecordSize);
    return file;
}

}  // namespace client::data
