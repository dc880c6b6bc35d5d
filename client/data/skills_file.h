// skills.dat: one 128-byte record per skill; skill n is record n - 1.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/record_fields.h"

namespace client::data {

inline constexpr const char* kSkillsFileName = "skills.dat";
inline constexpr size_t kSkillRecordSize = 128;

namespace skill_offset {
inline constexpr size_t kName = 0;
inline constexpr size_t kNameWidth = 20;
inline constexpr size_t kUseType = 20;
inline constexpr size_t kServerId = 21;
inline constexpr size_t kExtraByte = 22;
inline constexpr size_t kExtension = 23;
inline constexpr size_t kExtensionWidth = 10;
inline constexpr size_t kKept33 = 33;  // i16
inline constexpr size_t kProfession = 35;
inline constexpr size_t kProfessionWidth = 25;
}  // namespace skill_offset

enum SkillUse {
    kSkillAutomatic, kSkillUnusable, kSkillTargetCreature, kSkillTargetPlayer, kSkillTargetMonster,
    kSkillTargetObject, kSkillTargetLocation, kSkillNoTarget, kSkillTrade, kSkillWindowExtension,
    kSkillPlugin, kSkillTargetObjectOrPlant
};

struct Skill {
    std::string name;
    uint8_t useType = 0;
    uint8_t serverId = 0;
    uint8_t extraByte = 0;
    std::string extension;  // the window extension or plug-in of use types 9 and 10
    int16_t kept33 = 0;
    std::string profession;

    bool operator==(const Skill&) const = default;
};

// False when the file holds no whole record.
bool ParseSkills(std::span<const uint8_t> file, std::vector<Skill>* skills);
Bytes WriteSkills(std::span<const Skill> skills);

}  // namespace client::data
