/*
 * Turns numbers from the server into display texts with fixed threshold ladders and small tables.
 * BuildTitle joins the karma word, the level word and the profession taken from the skill table.
 * BuildAlignmentText splits one byte into standing, relation and faith fields.
 */
#include "world/entities/titles.h"

#include "data/game_data.h"

namespace world {

// The first matching threshold wins. Positive bounds are strict and negative ones inclusive: 10
// and -10 give "", 11 gives "Humble", -11 gives "Savage", and -5001 gives "Devil Incarnate".
const char* KarmaWord(int k) {
    if (k > 5000) return "Angelic";
    if (k > 1250) return "Pure";
    if (k > 500) return "Great";
    if (k > 250) return "Unequaled";
    if (k > 100) return "Virtuous";
    if (k > 50) return "Noble";
    if (k > 20) return "Kind";
    if (k > 10) return "Humble";
    if (k >= -10) return "";
    if (k >= -20) return "Savage";
    if (k >= -50) return "Tyrant";
    if (k >= -100) return "Wicked";
    if (k >= -250) return "Terrible";
    if (k >= -500) return "Demonic";
    if (k >= -1250) return "Nihilist";
    if (k >= -5000) return "Damned";
    return "Devil Incarnate";
}

const char* LevelWord(int n) {
    // Level 5 is the first "Novice"; 199 and above give "Divine".
    if (n <= 4) return "";
    if (n <= 20) return "Novice";
    if (n <= 40) return "Apprentice";
    if (n <= 55) return "Journeyman";
    if (n <= 73) return "Adept";
    if (n <= 87) return "Expert";
    if (n <= 98) return "Master";
    if (n <= 150) return "Grandmaster";
    if (n <= 190) return "Royal";
    if (n <= 196) return "Godly";
    if (n <= 198) return "Celestial";
    return "Divine";
}

std::string ProfessionName(int p) {
    if (p <= 0) return "";
    const client::data::Skill* skill = client::data::SkillByNumber(p);
    if (skill == nullptr) return "Person";
    std::string name = skill->profession;
    const size_t end = name.find_last_not_of(' ');
    // Spaces are trimmed at both ends. A name made only of spaces ends up as "".
    name.erase(end == std::string::npos ? 0 : end + 1);
    const size_t start = name.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : name.substr(start);
}

std::string BuildTitle(int karma, int level, int profession) {
    std::string title;
    // For example, karma 60, level 3 and profession 0 give "the Noble".
    for (const std::string& word : {std::string(KarmaWord(karma)), std::string(LevelWord(level)), ProfessionName(profession)}) {
        if (word.empty()) continue;
        title += title.empty() ? "the " : " ";
        title += word;
    }
    return title;
}

std::string BuildAlignmentText(uint8_t a) {
    if (a == 0) return "";
    static const char* const kStanding[] = {"", "Criminal", "Murderer", "Villain"};
    static const char* const kRelation[] = {"", "Ally", "Enemy", "Fellow"};
    static const char* const kFaith[] = {"", "Believer", "Pagan", "Priest", "High Priest", "Initiate", "", ""};
    // Bits 2-3 hold the standing, bits 0-1 the relation and bits 4-6 the faith; bit 7 is never
    // read. For example, 0x15 gives "Criminal, Ally, Believer".
    std::string text = kStanding[(a >> 2) & 3];
    // 0x73 covers the relation and faith bits, so a separator follows the standing only when
    // something may come after it.
    if (!text.empty() && (a & 0x73) != 0) text += ", ";
    const std::string relation = kRelation[a & 3];
    text += relation;
    if (!relation.empty() && (a & 0x70) != 0) text += ", ";
    text += kFaith[(a >> 4) & 7];
    // Faiths 6 and 7 have no word: no separator is left hanging after the words before them.
    while (text.size() >= 2 && text.compare(text.size() - 2, 2, ", ") == 0) text.resize(text.size() - 2);
    return text;
}

}  // namespace world
