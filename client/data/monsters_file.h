// monsters.dat: one fixed-size record per monster type. Monster type n is record n - 1; a trailing
// partial record is ignored.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/record_fields.h"
#include "data/tint_matrix.h"

namespace client::data {

inline constexpr const char* kMonstersFileName = "monsters.dat";
inline constexpr size_t kMonsterRecordSize = 1072;
inline constexpr size_t kMonsterNameWidth = 14;
inline constexpr size_t kMonsterAlternativeNameWidth = 20;
inline constexpr size_t kMonsterAlternativeNames = 5;
inline constexpr size_t kMonsterTextWidth = 200;
inline constexpr size_t kHumanoidEquipmentSlots = 6;  // armour, shield, weapon, gauntlets, boots, helmet

namespace monster_offset {
inline constexpr size_t kName = 0;
inline constexpr size_t kSpeed = 58;
inline constexpr size_t kTalkA = 62;
inline constexpr size_t kAlternativeNames = 438;  // text 20 x 5
inline constexpr size_t kBleeds = 564;
inline constexpr size_t kText = 569;
inline constexpr size_t kTalkB = 771;
inline constexpr size_t kBlendMode = 775;
inline constexpr size_t kTint = 779;              // u16 x 3
inline constexpr size_t kHumanoid = 905;
inline constexpr size_t kGender = 906;
inline constexpr size_t kEquipment = 907;         // i16 x 6
inline constexpr size_t kNamed = 928;
inline constexpr size_t kLightRadius = 960;
inline constexpr size_t kLightColour = 962;       // u8 x 3
inline constexpr size_t kAttackEffect = 965;
inline constexpr size_t kDeathEffect = 966;
inline constexpr size_t kWidthOverride = 972;
inline constexpr size_t kHeightOverride = 974;
inline constexpr size_t kTintMatrix1 = 1029;
inline constexpr size_t kTintMatrix2 = 1043;
}  // namespace monster_offset

// Blend modes of monsters.
inline constexpr int kMonsterBlendInvisible = 5;

struct MonsterType {
    std::string name;
    uint16_t speed = 0;  // S: the movement speed is 2 / (S + 1) - 1
    uint16_t talkA = 0;
    std::array<std::string, kMonsterAlternativeNames> alternativeNames;
    uint8_t bleeds = 0;
    std::string text;
    uint32_t talkB = 0;
    uint16_t blendMode = 0;
    std::array<uint16_t, 3> tint{};  // red, green, blue
    uint8_t humanoid = 0;
    uint8_t gender = 0;
    std::array<int16_t, kHumanoidEquipmentSlots> equipment{};
    uint8_t named = 0;
    uint16_t lightRadius = 0;
    std::array<uint8_t, 3> lightColour{};
    uint8_t attackEffect = 0;
    uint8_t deathEffect = 0;
    uint16_t widthOverride = 0;
    uint16_t heightOverride = 0;
    TintCodes tint1Codes{};
    TintCodes tint2Codes{};
    TintMatrix tint1{};
    TintMatrix tint2{};
    // The record as stored, carrying the fields kept without interpretation; the writer starts from it.
    std::array<uint8_t, kMonsterRecordSize> stored{};

    // A monster the player talks to rather than attacks when clicking it.
    bool Talks() const { return talkA != 0 && talkB != 0; }

    bool operator==(const MonsterType&) const = default;
};

std::vector<MonsterType> ParseMonsters(std::span<const uint8_t> file);
Bytes WriteMonsters(std::span<const MonsterType> monsters);

}  // namespace client::data
