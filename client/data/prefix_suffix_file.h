// prefsuff.dat: the affix records that name item quality prefixes and magic suffixes and carry their
// modifiers. Affix number n is record n - 1.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/record_fields.h"

namespace client::data {

inline constexpr const char* kPrefixSuffixFileName = "prefsuff.dat";
inline constexpr size_t kAffixRecordSize = 134;
inline constexpr size_t kAffixNameWidth = 32;

namespace affix_offset {
inline constexpr size_t kName = 0;
inline constexpr size_t kStats = 34;        // i16 x 6
inline constexpr size_t kResistances = 46;  // i16 x 6
inline constexpr size_t kHolyWaterDamage = 58;
inline constexpr size_t kLightningHitDamage = 60;
inline constexpr size_t kFireHitDamage = 62;
inline constexpr size_t kMagicHitDamage = 64;
inline constexpr size_t kParalysisChance = 66;
inline constexpr size_t kKnockbackChance = 68;
}  // namespace affix_offset

// Order of the stat modifiers in an affix record (not the item record's order).
enum AffixStat { kAffixStamina, kAffixIntellect, kAffixMagic, kAffixConstitution, kAffixDefense, kAffixStrength,
                 kAffixStatCount };

struct Affix {
    std::string name;
    std::array<int16_t, kAffixStatCount> stats{};
    std::array<int16_t, 6> resistances{};  // Resistance order
    int16_t holyWaterDamage = 0;
    int16_t lightningHitDamage = 0;
    int16_t fireHitDamage = 0;
    int16_t magicHitDamage = 0;
    int16_t paralysisChance = 0;
    int16_t knockbackChance = 0;
    std::array<uint8_t, kAffixRecordSize> stored{};  // the record as stored, with its kept fields

    bool operator==(const Affix&) const = default;
};

std::vector<Affix> ParseAffixes(std::span<const uint8_t> file);
Bytes WriteAffixes(std::span<const Affix> affixes);

}  // namespace client::data
