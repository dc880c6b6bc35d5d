/*
 * Builds the text shown for an item. DescribeItem looks the instance's type up in g_gameData, then
 * appends a name line from count, prefix, name or unique name, and suffix. Durability and charges
 * follow, and a blank line when the item is more than plain. Then come the unique, quest, poison,
 * spell-bonus, hit-damage and bonus lines, the summed stat and resistance lines, the line for the
 * item's kind and its requirements. Finally the text is cut to the callers' buffer. For items that
 * take affixes, prefix and suffix numbers are affix numbers; for spellbooks and scrolls they are a
 * level and a spell. DescribeItemName keeps only the name line, and MeetsStatRequirements checks a
 * type against g_playerStats.
 */
#include "data/item_descriptions.h"

#include <array>
#include <cstdarg>
#include <algorithm>
#include <cstdio>

#include "data/game_data.h"
#include "data/unique_names.h"

namespace client::data {
namespace {

// Suffix numbers from 129 name the fixed texts below in order, so 129 is the first and 140 the
// twelfth; numbers 1 to 128 are affixes.
constexpr int kFirstFixedSuffix = 129;
constexpr const char* kFixedSuffixes[] = {
    "of grass blades (magic)",   "of darkness blast (magic)",   "of reflection (magic)", "of magnetism (magic)",
    "of treeskin (magic)",       "of plague (magic)",           "of holy retribution (magic)",
    "of explosion (magic)",      "of dirt golem (magic)",       "of hellfire (magic)",
    "of heavenly light (magic)", "of ricocheting (magic)",
};
constexpr int kLastAffixSuffix = 128;
// A durability and a maximum of exactly 255 together show Indestructible instead of a count.
constexpr int kIndestructible = 255;

// Consumable effect codes (type value A of item type code 8).
enum ConsumableEffect {
    kRestoresHealth = 1, kRestoresMana = 2, kCuresPoison = 3, kAddsStatPoint = 4, kRestoresHealthAndMana = 5,
    kRelievesHunger = 6, kNightVision = 7, kRevealsDisguised = 8, kRaisesMetabolism = 9, kRestoresEnergy = 10,
    kSacrificeable = 19, kUnknownEffect = 100,
};

// The values an item's own record and its affixes add up to.
struct EffectiveValues {
    // In display order: Strength, Defense, Constitution, Stamina, Intellect, Magic.
    std::array<int, 6> stats{};
    // Indexed like the item's and affix's resistance arrays and named in kResistanceNames' order.
    std::array<int, kResistanceCount> resistances{};
    int fireHit = 0;
    int lightningHit = 0;
    // magicHit, holyWater, paralysis and knockback start at 0 in Effective and come only from
    // affixes.
    int magicHit = 0;
    int holyWater = 0;
    int paralysis = 0;
    int knockback = 0;

    bool AllZero() const {
        for (int v : stats)
            if (v != 0) return false;
        for (int v : resistances)
            if (v != 0) return false;
        return fireHit == 0 && lightningHit == 0 && magicHit == 0 && holyWater == 0 && paralysis == 0 && knockback == 0;
    }
};

constexpr const char* kStatNames[] = {"Strength", "Defense", "Constitution", "Stamina", "Intellect", "Magic"};
constexpr const char* kResistanceNames[] = {"Lightning", "Fire", "Magic", "Poison", "Holy Magic", "Paralysis"};

__attribute__((format(printf, 2, 3))) void Append(std::string* text, const char* format, ...) {
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf returns the length the whole result would have had. A 300-character result appends
    // only the 255 that fit, and an empty result or an error appends nothing.
    const int length = std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (length > 0) text->append(line, std::min(static_cast<size_t>(length), sizeof line - 1));
}

// Only these codes read prefix and suffix as affix numbers. NamedBySpell's codes read them as
// level and spell, and every other code shows neither.
bool TakesAffixes(int code) { return (code >= 1 && code <= 5) || code == item_code::kGloves || code == item_code::kRedAura; }
bool NamedBySpell(int code) { return code == item_code::kSpellbook || code == item_code::kScroll; }

std::string SpellName(int number) {
    const Spell* spell = SpellByNumber(number);
    return spell != nullptr ? spell->name : std::string();
}

void AddAffix(const Affix& affix, EffectiveValues* values) {
    // Affix stats are stored in another order than the display order, so each is mapped through
    // its named index.
    values->stats[0] += affix.stats[kAffixStrength];
    values->stats[1] += affix.stats[kAffixDefense];
    values->stats[2] += affix.stats[kAffixConstitution];
    values->stats[3] += affix.stats[kAffixStamina];
    values->stats[4] += affix.stats[kAffixIntellect];
    values->stats[5] += affix.stats[kAffixMagic];
    for (size_t i = 0; i < values->resistances.size(); ++i) values->resistances[i] += affix.resistances[i];
    values->fireHit += affix.fireHitDamage;
    values->lightningHit += affix.lightningHitDamage;
    values->magicHit += affix.magicHitDamage;
    values->holyWater += affix.holyWaterDamage;
    values->paralysis += affix.paralysisChance;
    values->knockback += affix.knockbackChance;
}

EffectiveValues Effective(const ItemType& type, int prefix, int suffix) {
    EffectiveValues values;
    values.stats = {type.statBonuses[kItemStrength], type.statBonuses[kItemDefense],
                    type.statBonuses[kItemConstitution], type.statBonuses[kItemStamina],
                    type.statBonuses[kItemIntellect], type.statBonuses[kItemMagic]};
    // Of the hit damages, only fire and lightning come from the item's own record.
    for (size_t i = 0; i < values.resistances.size(); ++i) values.resistances[i] = type.resistances[i];
    values.fireHit = type.fireHitDamage;
    values.lightningHit = type.lightningHitDamage;
    // Spellbooks and scrolls carry a level and a spell in these numbers, not affixes.
    if (!NamedBySpell(type.typeCode)) {
        if (const Affix* affix = AffixByNumber(prefix)) AddAffix(*affix, &values);
        if (const Affix* affix = AffixByNumber(suffix)) AddAffix(*affix, &values);
    }
    return values;
}

// One line for all six when they agree, otherwise one per non-zero value.
template <size_t N>
void AppendSixLines(std::string* text, const std::array<int, N>& values, const char* const (&names)[N],
                    const char* allName, const char* positive, const char* negative) {
    bool equal = true;
    for (int v : values) equal = equal && v == values[0];
    // Stats {3,3,3,3,3,3} give the single line +3 All Stats. Stats {5,0,0,0,0,-2} give +5 Strength
    // and -2 Stamina, the minus coming from the value since the negative format has no sign. Six
    // zeros are equal but skip the one-line form, and the loop then prints nothing.
    if (equal && values[0] != 0) {
        Append(text, values[0] > 0 ? positive : negative, values[0], allName);
        return;
    }
    for (size_t i = 0; i < N; ++i)
        if (values[i] != 0) Append(text, values[i] > 0 ? positive : negative, values[i], names[i]);
}

void AppendKindLine(std::string* text, const ItemType& type) {
    switch (type.typeCode) {
        case item_code::kWeapon:
            if (type.noDurability == 1) return;
            // Bows show only the maximum, as a bonus, and nothing when it is 0; other weapons show
            // the range minimum-maximum.
            if (type.weaponClass == kWeaponClassBow) {
                if (type.maximumDamage != 0) Append(text, "%s: +%d\n", "Damage", type.maximumDamage);
            } else {
                Append(text, "%s: %d-%d\n", "Damage", type.minimumDamage, type.maximumDamage);
            }
            return;
        case item_code::kShieldsLine:
            Append(text, "%s %d %s\n", "Shields", type.valueA, "Damage");
            return;
        case item_code::kBlocksCritical:
            Append(text, "%s %d %s\n", "Blocks", type.valueA, "Damage");
            // More than 2 blocked damage adds a second line, e.g. Blocks 3 Damage followed by
            // Prevents Most Critical Hits.
            if (type.valueA > 2) text->append("Prevents Most Critical Hits\n");
            return;
        case item_code::kBlocks:
            Append(text, "%s %d %s\n", "Blocks", type.valueA, "Damage");
            return;
        case item_code::kGloves:
            Append(text, "%s %d %s\n", "Blocks", type.valueA, "Damage");
            if (type.punchingBonus != 0) Append(text, "+%d Punching Damage\n", type.punchingBonus);
            return;
        case item_code::kConsumable:
            break;
        default:
            return;
    }
    // Only consumables reach here. valueA picks the effect and valueB is its amount, e.g. valueA 1
    // with valueB 50 gives Restores 50 Health.
    const int amount = type.valueB;
    switch (type.valueA) {
        case kRestoresHealth: Append(text, "%s %d %s\n", "Restores", amount, "Health"); break;
        case kRestoresMana: Append(text, "%s %d %s\n", "Restores", amount, "Mana"); break;
        case kCuresPoison: Append(text, "%s %d %s\n", "Cures", amount, "Poison"); break;
        case kAddsStatPoint: text->append("Adds One Stat Point\n"); break;
        case kRestoresHealthAndMana: Append(text, "%s %d %s\n", "Restores", amount, "Health and Mana"); break;
        case kRelievesHunger: Append(text, "%s %d %s\n", "Relieves", amount, "Hunger"); break;
        // These three have always been written without a line break: the requirement block that may
        // follow opens with its own.
        case kNightVision: text->append("Improves Night Vision"); break;
        case kRevealsDisguised: text->append("Reveals Disguised Creatures"); break;
        case kRaisesMetabolism: text->append("Raises Metabolism"); break;
        case kRestoresEnergy: Append(text, "%s %d %s\n", "Restores", amount, "Energy"); break;
        // This one opens with its own line break, leaving a blank line before it.
        case kSacrificeable: text->append("\nSacrificeable\n"); break;
        // Like the three above, this line has no closing break.
        case kUnknownEffect: text->append("Has Unknown Effect"); break;
        default: break;
    }
}

void AppendRequirements(std::string* text, const ItemType& type) {
    // Display order: Strength, Constitution, Defense, Stamina, Intellect, Magic.
    const std::array<int, 6> stats = {type.strengthRequired, type.constitutionRequired, type.defenseRequired,
                                      type.staminaRequired,  type.intellectRequired,    type.magicRequired};
    static constexpr const char* kNames[] = {"Strength", "Constitution", "Defense", "Stamina", "Intellect", "Magic"};
    // Only positive requirements count; a type whose level and six stats are all 0 or below shows
    // no Requires block.
    bool any = type.levelRequired > 0;
    for (int v : stats) any = any || v > 0;
    if (!any) return;
    text->append("\nRequires:\n");
    if (type.levelRequired > 0) Append(text, "%d %s\n", type.levelRequired, "Levels");
    bool equal = true;
    for (int v : stats) equal = equal && v == stats[0];
    // Six equal positive values collapse to one line, e.g. all at 10 give 10 All Stats after any
    // level line.
    if (equal && stats[0] > 0) {
        Append(text, "%d %s\n", stats[0], "All Stats");
        return;
    }
    for (size_t i = 0; i < stats.size(); ++i)
        if (stats[i] > 0) Append(text, "%d %s\n", stats[i], kNames[i]);
}

// Keeps the text inside the callers' buffers: whole lines only, so a cut never leaves half a value.
void Bound(std::string* text) {
    const size_t limit = kItemDescriptionBufferSize - 1;
    if (text->size() <= limit) return;
    // Searches back from the last allowed index for a line break and keeps the text through it.
    // With a limit of 10 and a break at index 7, a 15-character text becomes its first 8
    // characters. With no break the text is cut at the limit.
    const size_t lastBreak = text->rfind('\n', limit);
    text->resize(lastBreak == std::string::npos ? limit : lastBreak + 1);
}

std::string PrefixTextFor(const ItemType& type, int number) {
    if (TakesAffixes(type.typeCode)) {
        const Affix* affix = AffixByNumber(number);
        return affix != nullptr ? affix->name : std::string();
    }
    if (NamedBySpell(type.typeCode)) {
        std::string text;
        // For spellbooks and scrolls the prefix number is a level: 3 gives Level 3.
        Append(&text, "Level %d", number);
        return text;
    }
    return std::string();
}

std::string SuffixTextFor(const ItemType& type, int number) {
    if (TakesAffixes(type.typeCode)) {
        // Affix suffixes and fixed suffixes share one number range: 1 to 128 look up the affix
        // table, 131 gives the third fixed text, and 141 or 0 give empty text.
        if (number >= 1 && number <= kLastAffixSuffix) {
            const Affix* affix = AffixByNumber(number);
            return affix != nullptr ? affix->name : std::string();
        }
        const int fixed = number - kFirstFixedSuffix;
        if (fixed >= 0 && fixed < static_cast<int>(std::size(kFixedSuffixes))) return kFixedSuffixes[fixed];
        return std::string();
    }
    // Here the suffix number is a spell number, and the text reads "of" followed by that spell's
    // name.
    if (NamedBySpell(type.typeCode)) return "of " + SpellName(number);
    return std::string();
}

}  // namespace

std::string PrefixText(int itemType, int number) {
    const ItemType* type = ItemTypeByNumber(itemType);
    return type != nullptr ? PrefixTextFor(*type, number) : std::string();
}

std::string SuffixText(int itemType, int number) {
    const ItemType* type = ItemTypeByNumber(itemType);
    return type != nullptr ? SuffixTextFor(*type, number) : std::string();
}

std::string DescribeItem(const ItemInstance& item) {
    const ItemType* found = ItemTypeByNumber(item.itemType);
    // An unknown type gives empty text, as it does for PrefixText and SuffixText.
    if (found == nullptr) return std::string();
    const ItemType& type = *found;
    std::string text;

    // Name line. A prefix or suffix number whose text is empty adds no blank of its own.
    const std::string name = item.customName != 0 ? UniqueName(item.customName)
                             : item.quantity >= 2  ? type.pluralName
                                                   : type.name;
    // A quantity of 1 still prints its count, and 2 or more also switches to the plural name. For
    // quantity 3 with a prefix and a suffix the line reads 3 <prefix> <plural name> <suffix>.
    if (item.quantity >= 1) Append(&text, "%d ", item.quantity);
    if (item.prefix != 0) {
        const std::string prefix = PrefixTextFor(type, item.prefix);
        if (!prefix.empty()) text += prefix + " ";
    }
    text += name;
    if (item.suffix != 0) {
        const std::string suffix = SuffixTextFor(type, item.suffix);
        if (!suffix.empty()) text += " " + suffix;
    }
    text += "\n";

    const EffectiveValues values = Effective(type, item.prefix, item.suffix);

    // Types marked noDurability, and instances with no maximum, show no durability line;
    // spellbooks label the same pair Energy.
    if (type.noDurability == 0 && item.maximumDurability > 0) {
        if (item.durability == kIndestructible && item.maximumDurability == kIndestructible)
            text += "Indestructible\n";
        else
            Append(&text, "%s: %d/%d\n", type.typeCode == item_code::kSpellbook ? "Energy" : "Durability",
                   item.durability, item.maximumDurability);
    }
    if (type.chargesFlag != 0) Append(&text, "Charges Left: %d\n", item.charges);

    const bool unique = type.uniqueMarker == 1 || type.uniqueMarker == -1;
    // Any of these makes the item non-plain and puts a blank line after the header lines: a unique
    // marker, poison, a bonus, vampirism, attack speed, an effective value, the quest flag or a
    // usable spell bonus.
    const bool plain = !unique && type.poisoning == 0 && type.damageBonusPoints == 0 && type.damageBonusPercent == 0 &&
                       type.armourBonusPoints == 0 && type.armourBonusPercent == 0 && type.vampiricHealth == 0 &&
                       type.vampiricMana == 0 && type.attackSpeed == 0 && values.AllZero() && type.questItem == 0 &&
                       (type.spellBonusSpell == 0 || type.spellBonusLevels == 0);
    if (!plain) text += "\n";

    if (unique) {
        // A unique quest item shows Quest Item below but not Unique Item; a lost artifact shows
        // Lost Artifact either way.
        if (type.lostArtifact == 1)
            text += "Lost Artifact\n";
        else if (type.questItem == 0)
            text += "Unique Item\n";
    }
    if (type.questItem == 1) text += "Quest Item\n";

    if (type.poisoning > 0) Append(&text, "%s: 0-%d\n", "Poisoning Attack", type.poisoning);
    // Negative poisoning is shown as a curative attack with its magnitude: -8 gives Curative
    // Attack: 0-8.
    if (type.poisoning < 0) Append(&text, "%s: 0-%d\n", "Curative Attack", -type.poisoning);

    if (type.spellBonusSpell != 0 && type.spellBonusLevels != 0) {
        const int levels = type.spellBonusLevels;
        // %+d always shows a sign, and only 1 and -1 drop the plural: a bonus of -2 reads <spell
        // name>: -2 Levels.
        Append(&text, "%s: %+d Level%s\n", SpellName(type.spellBonusSpell).c_str(), levels,
               levels == 1 || levels == -1 ? "" : "s");
    }

    if (values.fireHit != 0) Append(&text, "%s: %d%%\n", "Fire Hit Damage", values.fireHit);
    if (values.lightningHit != 0) Append(&text, "%s: %d%%\n", "Lightning Hit Damage", values.lightningHit);
    if (values.magicHit != 0) Append(&text, "%s: %d%%\n", "Magic Hit Damage", values.magicHit);
    if (values.holyWater != 0) Append(&text, "%s: %d%%\n", "Holy Water Damage", values.holyWater);
    // Hit damages print when non-zero, even when negative, but paralysis and knockback chances
    // print only when positive.
    if (values.paralysis > 0) Append(&text, "%s: %d%% Chance\n", "Paralysis", values.paralysis);
    if (values.knockback > 0) Append(&text, "%s: %d%% Chance\n", "Knockback", values.knockback);

    if (type.damageBonusPoints != 0) Append(&text, "%s: %d pts\n", "Damage Bonus", type.damageBonusPoints);
    if (type.damageBonusPercent != 0) Append(&text, "%s: %d%%\n", "Damage Bonus", type.damageBonusPercent);
    if (type.armourBonusPoints != 0) Append(&text, "%s: %d pts\n", "Armor Bonus", type.armourBonusPoints);
    if (type.armourBonusPercent != 0) Append(&text, "%s: %d%%\n", "Armor Bonus", type.armourBonusPercent);
    if (type.vampiricHealth != 0) Append(&text, "Vampiric: Steals %d%% %s\n", type.vampiricHealth, "Health");
    if (type.vampiricMana != 0) Append(&text, "Vampiric: Steals %d%% %s\n", type.vampiricMana, "Mana");

    AppendSixLines(&text, values.stats, kStatNames, "All Stats", "+%d %s\n", "%d %s\n");
    AppendSixLines(&text, values.resistances, kResistanceNames, "All", "+%d%% Resist %s\n", "%d%% Resist %s\n");
    // Other attackSpeed values still count as non-plain above but add no line here.
    if (type.attackSpeed == 1) text += "Fast Attack\n";
    if (type.attackSpeed == 2) text += "Faster Attack\n";
    if (type.attackSpeed == 3) text += "Fastest Attack\n";

    AppendKindLine(&text, type);
    AppendRequirements(&text, type);

    // Bound runs before the last break is dropped, so a cut text also loses the break that ends
    // its kept lines.
    Bound(&text);
    // Only one trailing break or carriage return is removed, the one closing the last line.
    if (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

std::string DescribeItemName(int quantity, int itemType, int prefix, int suffix, int charges, int durability,
                             int maximumDurability) {
    // Builds the full description from a temporary instance and keeps the text before the first
    // line break, which is the name line.
    std::string text = DescribeItem({0, quantity, itemType, prefix, suffix, charges, durability, maximumDurability});
    const size_t lineEnd = text.find_first_of("\r\n");
    if (lineEnd != std::string::npos) text.resize(lineEnd);
    return text;
}

bool MeetsStatRequirements(int itemType) {
    const ItemType* type = ItemTypeByNumber(itemType);
    // An unknown type counts as met, and only the six stats are compared, not levelRequired.
    if (type == nullptr) return true;
    const PlayerStats& p = g_playerStats;
    return type->constitutionRequired <= p.constitution && type->defenseRequired <= p.defense &&
           type->intellectRequired <= p.intellect && type->magicRequired <= p.magic &&
           type->staminaRequired <= p.stamina && type->strengthRequired <= p.strength;
}

}  // namespace client::data
