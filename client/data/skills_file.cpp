/*
 * Reads and writes skills.dat as a run of 128-byte records, each mapped field by field to a Skill
 * through the offsets in skill_offset. The parser and the writer handle the same fields in the
 * same order, so a parsed table written back keeps every field it read.
 */
#include "data/skills_file.h"

namespace client::data {
namespace {
namespace k = skill_offset;
}  // namespace

bool ParseSkills(std::span<const uint8_t> file, std::vector<Skill>* skills) {
    // A file shorter than one record is refused, and the vector is left as it was.
    if (file.size() < kSkillRecordSize) return false;
    const size_t count = WholeRecords(file.size(), kSkillRecordSize);
    // Any earlier contents are replaced: the vector ends with exactly count fresh entries, which
    // the loop then fills.
    skills->assign(count, Skill{});
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* r = file.data() + i * kSkillRecordSize;
        Skill& skill = (*skills)[i];
        skill.name = LoadText(r + k::kName, k::kNameWidth);
        skill.useType = r[k::kUseType];
        skill.serverId = r[k::kServerId];
        skill.extraByte = r[k::kExtraByte];
        skill.extension = LoadText(r + k::kExtension, k::kExtensionWidth);
        skill.kept33 = LoadI16(r + k::kKept33);
        skill.profession = LoadText(r + k::kProfession, k::kProfessionWidth);
    }
    return true;
}

Bytes WriteSkills(std::span<const Skill> skills) {
    Bytes file(skills.size() * kSkillRecordSize);
    for (size_t i = 0; i < skills.size(); ++i) {
        uint8_t* r = file.data() + i * kSkillRecordSize;
        const Skill& skill = skills[i];
        StoreText(r + k::kName, k::kNameWidth, skill.name);
        r[k::kUseType] = skill.useType;
        r[k::kServerId] = skill.serverId;
        r[k::kExtraByte] = skill.extraByte;
        StoreText(r + k::kExtension, k::kExtensionWidth, skill.extension);
        StoreI16(r + k::kKept33, skill.kept33);
        StoreText(r + k::kProfession, k::kProfessionWidth, skill.profession);
    }
    return file;
}

}  // namespace client::data
