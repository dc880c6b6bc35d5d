// Item texts: a table of items of every kind, each with the text the interface shows for it, and
// the requirement check against the player's stats.
#include <gtest/gtest.h>

#include <functional>

#include "data/item_descriptions.h"
#include "data/unique_names.h"
#include "game_data_fixtures.h"

namespace {

using namespace gamedata_test;

// Checks the text DescribeItem builds from an ItemInstance, and MeetsStatRequirements against
// g_playerStats. SetUp gives every test four affixes and five spells; each case then sets
// g_gameData.items to a single item, so type 1 is that item. A table of cases covers the name
// line, durability or charges, markers, bonuses, kind lines and requirements in the order they
// print. Further tests cover types outside the table, the prefix and suffix helpers, and cutting
// long text to the caller's buffer in whole lines. Game data and unique names are cleared before
// and after each test.
class ItemDescriptionTest : public testing::Test {
protected:
    // Zeroes the player's stats so requirement checks start from nothing. Affixes 1 and 2 are
    // named after the list is assigned, because the list holds its own copies.
    void SetUp() override {
        ClearGameData();
        ClearUniqueNames();
        g_playerStats = {};
        Affix storms;
        storms.name = "of Storms";
        storms.lightningHitDamage = 10;
        storms.knockbackChance = 5;
        storms.paralysisChance = 4;
        storms.holyWaterDamage = 3;
        storms.magicHitDamage = 2;
        storms.fireHitDamage = 1;
        Affix bear;
        bear.name = "of the Bear";
        bear.stats[kAffixStrength] = 4;
        bear.stats[kAffixMagic] = -1;
        bear.resistances[kResistPoison] = 7;
        g_gameData.affixes = {Affix{}, Affix{}, storms, bear};
        g_gameData.affixes[0].name = "Rusty";
        g_gameData.affixes[1].name = "Sharp";
        // Spell numbers start at 1, so Fire Bolt is 1 and Lightning is 5, as the spellbook and
        // spell bonus rows expect.
        for (const char* name : {"Fire Bolt", "Heal", "Light", "Blink", "Lightning"})
            g_gameData.spells.push_back(MakeSpell(name, 0));
    }
    void TearDown() override {
        ClearGameData();
        ClearUniqueNames();
    }
};

// Sets only the name, plural and type code; the code is narrowed to uint8_t.
ItemType Base(const char* name, const char* plural, int code) {
    ItemType item;
    item.name = name;
    item.pluralName = plural;
    item.typeCode = static_cast<uint8_t>(code);
    return item;
}

// The rows give an instance's first five values as name number, quantity, item type, prefix and
// suffix, and its seventh and eighth as durability and its maximum.
struct Case {
    const char* what;
    ItemType item;
    ItemInstance instance;  // itemType 1 is the case's item
    const char* expected;
};

// Changes and returns a copy, so one base item can feed many rows unchanged.
ItemType With(ItemType item, const std::function<void(ItemType&)>& change) {
    change(item);
    return item;
}

TEST_F(ItemDescriptionTest, TextsForEachKindOfItem) {
    const ItemType sword = With(Base("Sword", "Swords", 1), [](ItemType& i) {
        i.weaponClass = 1;
        i.minimumDamage = 2;
        i.maximumDamage = 6;
    });
    const ItemType arrow = With(Base("Arrow", "Arrows", 0), [](ItemType& i) { i.noDurability = 1; });
    const ItemType rope = Base("Rope", "Ropes", 0);
    const ItemType book = Base("Spellbook", "Spellbooks", 9);
    const ItemType ring = With(Base("Ring", "Rings", 0), [](ItemType& i) { i.noDurability = 1; });
    const ItemType potion = With(Base("Potion", "Potions", 8), [](ItemType& i) { i.valueB = 25; });
    // Potions differ only in valueA, which picks the effect line; valueB's 25 is the amount
    // printed.
    auto effect = [&](int a) { return With(potion, [a](ItemType& i) { i.valueA = static_cast<int16_t>(a); }); };
    // valueA is the damage blocked or shielded. A shield of 3 adds the critical hits line, while
    // one of 2 does not.
    auto protection = [](const char* name, int code, int a) {
        return With(Base(name, "", code), [a](ItemType& i) { i.valueA = static_cast<int16_t>(a); });
    };

    // Affix numbers start at 1, so prefix 2 is Sharp. Suffixes 129 to 140 give fixed magic texts,
    // while 50 and 141 name nothing; a rope takes no affix. A spellbook reads its prefix as a
    // level and its suffix as a spell. Affix values add to the item's: the fire hit of 5 plus 1
    // shows 6%, and of the Bear as both prefix and suffix doubles to +8, -2 and 14%. Durability of
    // 255/255 prints Indestructible, and a maximum of 0 hides the line.
    const Case cases[] = {
        // Name lines.
        {"plural with a count", arrow, {0, 3, 1}, "3 Arrows"},
        {"no count", arrow, {0, 0, 1}, "Arrow"},
        {"a count of one", arrow, {0, 1, 1}, "1 Arrow"},
        {"prefix and fixed suffix", sword, {0, 0, 1, 2, 129}, "Sharp Sword of grass blades (magic)\nDamage: 2-6"},
        {"with quantity 1", sword, {0, 1, 1, 2, 129}, "1 Sharp Sword of grass blades (magic)\nDamage: 2-6"},
        {"last fixed suffix", sword, {0, 0, 1, 0, 140}, "Sword of ricocheting (magic)\nDamage: 2-6"},
        {"suffix beyond the affixes", sword, {0, 0, 1, 0, 50}, "Sword\nDamage: 2-6"},
        {"suffix past the fixed names", sword, {0, 0, 1, 0, 141}, "Sword\nDamage: 2-6"},
        {"affixes only on their kinds", rope, {0, 0, 1, 2, 129}, "Rope"},
        {"spellbook by level and spell", book, {0, 0, 1, 3, 5}, "Level 3 Spellbook of Lightning"},
        {"custom name", sword, {7, 2, 1}, "2 Doomblade Reforged\nDamage: 2-6"},
        {"unknown custom name", sword, {8, 0, 1}, "(unknown)\nDamage: 2-6"},
        // Durability and charges.
        {"durability", rope, {0, 0, 1, 0, 0, 0, 10, 20}, "Rope\nDurability: 10/20"},
        {"indestructible", rope, {0, 0, 1, 0, 0, 0, 255, 255}, "Rope\nIndestructible"},
        {"no maximum durability", rope, {0, 0, 1, 0, 0, 0, 10, 0}, "Rope"},
        {"energy of spellbooks", book, {0, 0, 1, 0, 0, 0, 10, 20}, "Spellbook\nEnergy: 10/20"},
        {"no-durability flag", arrow, {0, 0, 1, 0, 0, 0, 10, 20}, "Arrow"},
        {"charges, also none left", With(rope, [](ItemType& i) { i.chargesFlag = 1; }), {0, 0, 1, 0, 0, 0},
         "Rope\nCharges Left: 0"},
        // Markers.
        {"unique", With(ring, [](ItemType& i) { i.uniqueMarker = 1; }), {0, 0, 1}, "Ring\n\nUnique Item"},
        {"unique quest item", With(ring, [](ItemType& i) { i.uniqueMarker = -1; i.questItem = 1; }), {0, 0, 1},
         "Ring\n\nQuest Item"},
        {"lost artifact", With(ring, [](ItemType& i) { i.uniqueMarker = 1; i.lostArtifact = 1; }), {0, 0, 1},
         "Ring\n\nLost Artifact"},
        // Bonuses, in their order.
        {"every bonus",
         With(ring, [](ItemType& i) {
             // Set together, these print after a blank line in a fixed order: poisoning, then
             // damage points and percent, armour points and percent, vampiric health and mana, and
             // attack speed, where 3 reads Fastest and 1 reads Fast.
             i.poisoning = 8;
             i.damageBonusPoints = 5;
             i.damageBonusPercent = 10;
             i.armourBonusPoints = 3;
             i.armourBonusPercent = 4;
             i.vampiricHealth = 6;
             i.vampiricMana = 7;
             i.attackSpeed = 3;
         }),
         {0, 0, 1},
         "Ring\n\nPoisoning Attack: 0-8\nDamage Bonus: 5 pts\nDamage Bonus: 10%\nArmor Bonus: 3 pts\n"
         "Armor Bonus: 4%\nVampiric: Steals 6% Health\nVampiric: Steals 7% Mana\nFastest Attack"},
        {"curative", With(ring, [](ItemType& i) { i.poisoning = -4; i.attackSpeed = 1; }), {0, 0, 1},
         "Ring\n\nCurative Attack: 0-4\nFast Attack"},
        {"spell bonus +1", With(ring, [](ItemType& i) { i.spellBonusSpell = 1; i.spellBonusLevels = 1; }), {0, 0, 1},
         "Ring\n\nFire Bolt: +1 Level"},
        {"spell bonus +2", With(ring, [](ItemType& i) { i.spellBonusSpell = 2; i.spellBonusLevels = 2; }), {0, 0, 1},
         "Ring\n\nHeal: +2 Levels"},
        {"spell bonus -1", With(ring, [](ItemType& i) { i.spellBonusSpell = 1; i.spellBonusLevels = -1; }), {0, 0, 1},
         "Ring\n\nFire Bolt: -1 Level"},
        {"spell bonus without levels", With(ring, [](ItemType& i) { i.spellBonusSpell = 1; }), {0, 0, 1}, "Ring"},
        {"all stats", With(ring, [](ItemType& i) { i.statBonuses.fill(2); }), {0, 0, 1}, "Ring\n\n+2 All Stats"},
        {"one stat differs", With(ring, [](ItemType& i) { i.statBonuses.fill(2); i.statBonuses[kItemMagic] = 3; }),
         {0, 0, 1}, "Ring\n\n+2 Strength\n+2 Defense\n+2 Constitution\n+2 Stamina\n+2 Intellect\n+3 Magic"},
        {"resistances all -5", With(ring, [](ItemType& i) { i.resistances.fill(-5); }), {0, 0, 1},
         "Ring\n\n-5% Resist All"},
        {"some resistances", With(ring, [](ItemType& i) { i.resistances[kResistHolyMagic] = 9; i.resistances[kResistFire] = -2; }),
         {0, 0, 1}, "Ring\n\n-2% Resist Fire\n+9% Resist Holy Magic"},
        {"suffix modifiers add to the item's",
         With(Base("Rod", "Rods", 2), [](ItemType& i) { i.fireHitDamage = 5; i.noDurability = 1; }), {0, 0, 1, 0, 3},
         "Rod of Storms\n\nFire Hit Damage: 6%\nLightning Hit Damage: 10%\nMagic Hit Damage: 2%\n"
         "Holy Water Damage: 3%\nParalysis: 4% Chance\nKnockback: 5% Chance"},
        {"prefix and suffix both add", With(Base("Rod", "Rods", 2), [](ItemType& i) { i.noDurability = 1; }),
         {0, 0, 1, 4, 4}, "of the Bear Rod of the Bear\n\n+8 Strength\n-2 Magic\n+14% Resist Poison"},
        {"spellbooks take no affix modifiers", book, {0, 0, 1, 4, 4}, "Level 4 Spellbook of Blink"},
        // Kind lines.
        {"bow", With(sword, [](ItemType& i) { i.weaponClass = kWeaponClassBow; i.maximumDamage = 7; }), {0, 0, 1},
         "Sword\nDamage: +7"},
        {"bow without damage", With(sword, [](ItemType& i) { i.weaponClass = kWeaponClassBow; i.maximumDamage = 0; }),
         {0, 0, 1}, "Sword"},
        {"weapon without durability", With(sword, [](ItemType& i) { i.noDurability = 1; }), {0, 0, 1}, "Sword"},
        {"helm", protection("Helm", 3, 2), {0, 0, 1}, "Helm\nShields 2 Damage"},
        {"shield", protection("Shield", 4, 3), {0, 0, 1}, "Shield\nBlocks 3 Damage\nPrevents Most Critical Hits"},
        {"light shield", protection("Shield", 4, 2), {0, 0, 1}, "Shield\nBlocks 2 Damage"},
        {"armour", protection("Mail", 5, 5), {0, 0, 1}, "Mail\nBlocks 5 Damage"},
        {"gloves", With(protection("Gloves", 14, 1), [](ItemType& i) { i.punchingBonus = 2; }), {0, 0, 1},
         "Gloves\nBlocks 1 Damage\n+2 Punching Damage"},
        {"restores health", effect(1), {0, 0, 1}, "Potion\nRestores 25 Health"},
        {"restores mana", effect(2), {0, 0, 1}, "Potion\nRestores 25 Mana"},
        {"cures", effect(3), {0, 0, 1}, "Potion\nCures 25 Poison"},
        {"stat point", effect(4), {0, 0, 1}, "Potion\nAdds One Stat Point"},
        {"health and mana", effect(5), {0, 0, 1}, "Potion\nRestores 25 Health and Mana"},
        {"hunger", effect(6), {0, 0, 1}, "Potion\nRelieves 25 Hunger"},
        {"night vision", effect(7), {0, 0, 1}, "Potion\nImproves Night Vision"},
        {"reveals", effect(8), {0, 0, 1}, "Potion\nReveals Disguised Creatures"},
        {"metabolism", effect(9), {0, 0, 1}, "Potion\nRaises Metabolism"},
        {"energy", effect(10), {0, 0, 1}, "Potion\nRestores 25 Energy"},
        {"sacrificeable", effect(19), {0, 0, 1}, "Potion\n\nSacrificeable"},
        {"unknown effect", effect(100), {0, 0, 1}, "Potion\nHas Unknown Effect"},
        {"no such effect", effect(11), {0, 0, 1}, "Potion"},
        // Requirements.
        {"level and all stats",
         With(ring, [](ItemType& i) {
             // With all six stats at 12, the requirements fold into one line after the level.
             // Stats at zero or below, like the -2 defense in the next row, print nothing.
             i.levelRequired = 10;
             i.strengthRequired = i.constitutionRequired = i.defenseRequired = 12;
             i.staminaRequired = i.intellectRequired = i.magicRequired = 12;
         }),
         {0, 0, 1}, "Ring\n\nRequires:\n10 Levels\n12 All Stats"},
        {"some stats in their order",
         With(ring, [](ItemType& i) { i.magicRequired = 3; i.strengthRequired = 4; i.defenseRequired = -2; }),
         {0, 0, 1}, "Ring\n\nRequires:\n4 Strength\n3 Magic"},
        {"night vision then requirements", With(effect(7), [](ItemType& i) { i.levelRequired = 5; }), {0, 0, 1},
         "Potion\nImproves Night Vision\nRequires:\n5 Levels"},
    };
    // Names are registered by number before the rows run; number 8 stays unregistered, so its row
    // shows (unknown).
    AddUniqueName(7, "Doomblade");
    AddUniqueName(7, "Doomblade Reforged");  // the newest record of a number replaces the older
    // Each row replaces the whole item table with its one item, so type 1 in every instance is
    // that row's item and no earlier row leaves anything behind.
    for (const Case& c : cases) {
        g_gameData.items = {c.item};
        EXPECT_EQ(DescribeItem(c.instance), c.expected) << c.what;
    }
}

// Types 0, 2 and -1 fall outside a one-item table and give empty text. Quantity 2 takes the
// plural, and suffix 130 gives a fixed text. Type code 20 turns the prefix into a level and the
// suffix into a spell name, while code 7 gets no fixed suffix.
TEST_F(ItemDescriptionTest, TypesOutsideTheTableAndTheNameLine) {
    g_gameData.items = {Base("Sword", "Swords", 1)};
    EXPECT_EQ(DescribeItem({0, 1, 0}), "");
    EXPECT_EQ(DescribeItem({0, 1, 2}), "");
    EXPECT_EQ(DescribeItem({0, 1, -1}), "");
    EXPECT_EQ(DescribeItemName(2, 1, 2, 130, 0, 5, 9), "2 Sharp Swords of darkness blast (magic)");
    EXPECT_EQ(DescribeItemName(2, 5, 0, 0, 0, 0, 0), "");
    EXPECT_EQ(PrefixText(1, 1), "Rusty");
    EXPECT_EQ(PrefixText(1, 5), "");
    EXPECT_EQ(SuffixText(1, 135), "of holy retribution (magic)");
    g_gameData.items[0].typeCode = 20;
    EXPECT_EQ(PrefixText(1, 12), "Level 12");
    EXPECT_EQ(SuffixText(1, 2), "of Heal");
    g_gameData.items[0].typeCode = 7;
    EXPECT_EQ(SuffixText(1, 135), "");
}

TEST_F(ItemDescriptionTest, TextStaysInsideTheCallersBufferInWholeLines) {
    AddUniqueName(1, std::string(40, 'U'));
    Affix wide;
    wide.name = std::string(32, 'W');
    wide.stats = {1, 2, 3, 4, 5, 6};
    wide.resistances = {1, 2, 3, 4, 5, 6};
    wide.holyWaterDamage = wide.magicHitDamage = wide.paralysisChance = wide.knockbackChance = 9;
    g_gameData.affixes = {wide};
    g_gameData.spells = {MakeSpell(std::string(50, 'S'), 0)};
    // RichItem sets many fields. These overrides set type 14, the unique marker and a spell bonus,
    // clear the other markers, and keep durability shown, so most kinds of line appear.
    ItemType item = RichItem(1);
    item.typeCode = 14;
    item.poisoning = 30000;
    item.uniqueMarker = 1;
    item.lostArtifact = 0;
    item.questItem = 0;
    item.noDurability = 0;
    item.spellBonusSpell = 1;
    item.spellBonusLevels = 3;
    g_gameData.items = {item};
    // Quantity 30000 leads the text. With the wide affix as both prefix and suffix and nearly
    // every line filled, the text passes 400 characters and must still leave room for the
    // terminator.
    const std::string text = DescribeItem({1, 30000, 1, 1, 1, 5, 100, 200});
    EXPECT_LE(text.size(), kItemDescriptionBufferSize - 1);
    EXPECT_GT(text.size(), 400u);
    EXPECT_NE(text.back(), '\n');
    EXPECT_EQ(text.substr(0, 6), "30000 ");
    EXPECT_NE(text.find(std::string(kUniqueNameMaxLength, 'U') + " "), std::string::npos) << "names are cut to 31";
    // The cut falls between lines: the last one that fits whole ends the text.
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), "Vampiric: Steals 26% Mana") << text;
}

TEST_F(ItemDescriptionTest, StatRequirementsAgainstThePlayersStats) {
    ItemType item = Base("Helm", "Helms", 3);
    item.levelRequired = 50;
    g_gameData.items = {item};
    EXPECT_TRUE(MeetsStatRequirements(1)) << "the level plays no part";
    EXPECT_TRUE(MeetsStatRequirements(0));
    EXPECT_TRUE(MeetsStatRequirements(9)) << "an absent type has no requirements";

    // Pointers to members pair each requirement field with its player stat, so one loop checks all
    // six.
    struct Requirement {
        int16_t ItemType::*field;
        int PlayerStats::*stat;
    };
    const Requirement requirements[] = {
        {&ItemType::strengthRequired, &PlayerStats::strength},   {&ItemType::staminaRequired, &PlayerStats::stamina},
        {&ItemType::intellectRequired, &PlayerStats::intellect}, {&ItemType::magicRequired, &PlayerStats::magic},
        {&ItemType::constitutionRequired, &PlayerStats::constitution},
        {&ItemType::defenseRequired, &PlayerStats::defense},
    };
    // For each pair the item is reset and the player zeroed, so exactly one requirement, 20, is
    // set: a stat of 19 fails and a stat of 20, equal to it, passes.
    for (const Requirement& r : requirements) {
        g_gameData.items[0] = item;
        g_gameData.items[0].*r.field = 20;
        g_playerStats = {};
        g_playerStats.*r.stat = 19;
        EXPECT_FALSE(MeetsStatRequirements(1));
        g_playerStats.*r.stat = 20;
        EXPECT_TRUE(MeetsStatRequirements(1));
    }
}

}  // namespace
