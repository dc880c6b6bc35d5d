// spelldb2.dat and skilldb2.dat: configuration-format files whose [Descriptions] section maps a
// spell or skill name to the text the spell and skill pages show.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace client::data {

inline constexpr const char* kSpellDescriptionsFileName = "spelldb2.dat";
inline constexpr const char* kSkillDescriptionsFileName = "skilldb2.dat";
inline constexpr const char* kDescriptionsSection = "Descriptions";
// The pages hold a description in a buffer of 1024 characters.
inline constexpr size_t kDescriptionMaxLength = 1023;

// The description of the named spell or skill from the program directory's file; empty when the
// file or the key is missing.
std::string SpellDescription(const std::string& spellName);
std::string SkillDescription(const std::string& skillName);

using DescriptionList = std::vector<std::pair<std::string, std::string>>;  // name, text

// Writes the [Descriptions] section of the file at `nativePath`; false when a pair cannot be
// stored (a name the format cannot hold, such as one with '=' or a line break) or the file
// cannot be written.
bool WriteDescriptions(const std::string& nativePath, const DescriptionList& descriptions);

}  // namespace client::data
