#include "data/description_files.h"

#include "core/client_state.h"
#include "platform/profile.h"

namespace client::data {
namespace {

std::string Description(const char* fileName, const std::string& name) {
    // Read directly rather than through the configuration helpers: those write a missing key's
    // default back, and a description file is the installation's, never the player's.
    std::string text = platform::ProfileGetString(kDescriptionsSection, name.c_str(), std::string(),
                                                  ProgramFilePath(fileName));
    if (text.size() > kDescriptionMaxLength) text.resize(kDescriptionMaxLength);
    return text;
}

}  // namespace

std::string SpellDescription(const std::string& spellName) { return Description(kSpellDescriptionsFileName, spellName); }
std::string SkillDescription(const std::string& skillName) { return Description(kSkillDescriptionsFileName, skillName); }

bool WriteDescriptions(const std::string& nativePath, const DescriptionList& descriptions) {
    for (const auto& [name, text] : descriptions) {
        if (name.empty() || !platform::ProfileWriteString(kDescriptionsSection, name.c_str(), text.c_str(), nativePath))
            return false;
    }
    return true;
}

}  // namespace client::data
