// The demo world's game data: a few dozen items of every kind the interface describes, a handful of
// monsters, the affixes, spells and skills with their descriptions, and the resource entries that
// size, animate and light them.
#include <iterator>
#include <string>
#include <vector>

#include "data/description_files.h"
#include "data/game_data_files.h"
#include "datakit.h"
#include "demo_effects.h"
#include "platform/paths.h"

namespace {

using namespace client::data;

// The item pictures the art writer draws (image group 5), all in the standard 48 x 48 cell. Items
// share them by kind, on the ground and in the inventory alike.
enum ItemPictureNumber : uint16_t { kSwordPicture = 1, kPotionPicture, kCoinsPicture, kShieldPicture };
constexpr ItemPicture kItemPictures[] = {{48, 48, 0}, {48, 48, 0}, {48, 48, 0}, {48, 48, 0}};

// Weapons take the sword picture; consumables, spellbooks and scrolls the potion picture; code 0
// the coins; any other code, the armour codes among them, the shield. Code 0 covers gold, arrows,
// torch, ring, amulet and key, so all of these show coins unless a caller overrides the picture
// afterwards, as the arrows do.
uint16_t PictureFor(int code) {
    switch (code) {
        case item_code::kWeapon: return kSwordPicture;
        case item_code::kConsumable:
        case item_code::kSpellbook:
        case item_code::kScroll: return kPotionPicture;
        case 0: return kCoinsPicture;
        default: return kShieldPicture;
    }
}

struct ItemPlan {
    const char* name;
    const char* plural;
    int code;
};

// Builds an item with defaults that the Weapon, Armour and Consumable wrappers then refine.
// wornPicture is the position this item will take in data->items, counting from 1, because size()
// is read before Add pushes it. The first item gets 1 and the tenth gets 10. Calling this without
// pushing its result would give the next item the same number.
ItemType Item(GameData* data, const ItemPlan& plan) {
    ItemType item;
    item.name = plan.name;
    item.pluralName = plan.plural;
    item.typeCode = static_cast<uint8_t>(plan.code);
    item.worldPicture = PictureFor(plan.code);
    item.inventoryPicture = item.worldPicture;
    item.wornPicture = static_cast<uint8_t>(data->items.size() + 1);
    item.goldValue = 10;
    return item;
}

// The returned reference points into data->items and is valid only until the next push_back, which
// may reallocate. Each caller in AddItems finishes with one reference before the next Add, and any
// new caller must do the same.
ItemType& Add(GameData* data, const ItemPlan& plan) {
    data->items.push_back(Item(data, plan));
    return data->items.back();
}

// The price follows the top damage: the Long Sword, with maximum 10, costs 20 * 10 = 200. Damage
// values are narrowed to a byte, so they must stay within 0 to 255.
ItemType& Weapon(GameData* data, const char* name, const char* plural, int weaponClass, int low, int high, int strength) {
    ItemType& item = Add(data, {name, plural, item_code::kWeapon});
    item.weaponClass = static_cast<uint8_t>(weaponClass);
    item.minimumDamage = static_cast<uint8_t>(low);
    item.maximumDamage = static_cast<uint8_t>(high);
    item.strengthRequired = static_cast<int16_t>(strength);
    item.goldValue = static_cast<uint32_t>(20 * high);
    return item;
}

// The blocked amount goes in valueA, and the price is 40 per point plus a base of 40. Plate Mail
// blocks 9 and costs 40 * 10 = 400; the Leather Cap blocks 0 and costs 40.
ItemType& Armour(GameData* data, const char* name, const char* plural, int code, int blocked, int level) {
    ItemType& item = Add(data, {name, plural, code});
    item.valueA = static_cast<int16_t>(blocked);
    item.levelRequired = static_cast<int16_t>(level);
    item.goldValue = static_cast<uint32_t>(40 * (blocked + 1));
    return item;
}

// The effect number goes in valueA and the amount in valueB. Every consumable has no durability
// and a flat price of 5, whatever its amount.
ItemType& Consumable(GameData* data, const char* name, const char* plural, int effect, int amount) {
    ItemType& item = Add(data, {name, plural, item_code::kConsumable});
    item.valueA = static_cast<int16_t>(effect);
    item.valueB = static_cast<int16_t>(amount);
    item.noDurability = 1;
    item.goldValue = 5;
    return item;
}

void AddItems(GameData* data) {
    // The picture table is filled before any item, since every item below refers to it by picture
    // number.
    data->itemPictures.assign(std::begin(kItemPictures), std::end(kItemPictures));
    // The order of these calls fixes each item's number, counting from 1 (Short Sword 1, Buckler
    // 8, Leather Armour 10, Leather Cap 15, Gloves 16, Boots 17). The goblin's equipment list in
    // AddMonsters uses these numbers, so inserting or moving an item here changes what the goblin
    // wears.
    Weapon(data, "Short Sword", "Short Swords", 1, 2, 6, 10);
    Weapon(data, "Long Sword", "Long Swords", 2, 4, 10, 18);
    ItemType& axe = Weapon(data, "Battle Axe", "Battle Axes", 3, 6, 14, 25);
    axe.twoHanded = 1;
    Weapon(data, "Spear", "Spears", 4, 3, 9, 14);
    Weapon(data, "Short Bow", "Short Bows", 5, 0, 6, 8).twoHanded = 1;
    Weapon(data, "Long Bow", "Long Bows", 5, 0, 11, 16).twoHanded = 1;
    ItemType& dagger = Weapon(data, "Venom Dagger", "Venom Daggers", 1, 1, 4, 6);
    dagger.poisoning = 5;
    dagger.attackSpeed = 2;

    Armour(data, "Buckler", "Bucklers", item_code::kBlocksCritical, 1, 0);
    Armour(data, "Kite Shield", "Kite Shields", item_code::kBlocksCritical, 4, 8).strengthRequired = 15;
    Armour(data, "Leather Armour", "Leather Armours", item_code::kBlocks, 2, 0);
    Armour(data, "Chain Mail", "Chain Mails", item_code::kBlocks, 5, 5).staminaRequired = 12;
    ItemType& plate = Armour(data, "Plate Mail", "Plate Mails", item_code::kBlocks, 9, 15);
    // Chained assignment sets all six requirements of the plate to 20.
    plate.strengthRequired = plate.constitutionRequired = plate.defenseRequired = 20;
    plate.staminaRequired = plate.intellectRequired = plate.magicRequired = 20;
    ItemType& cloak = Armour(data, "Hooded Cloak", "Hooded Cloaks", item_code::kBlocks, 1, 0);
    cloak.hood = 1;
    Armour(data, "Iron Helm", "Iron Helms", item_code::kShieldsLine, 2, 3);
    Armour(data, "Leather Cap", "Leather Caps", item_code::kHelmet, 0, 0);
    Armour(data, "Leather Gloves", "Leather Gloves", item_code::kGloves, 1, 0).punchingBonus = 2;
    Armour(data, "Leather Boots", "Leather Boots", 2, 1, 0);
    Armour(data, "Crimson Boots", "Crimson Boots", item_code::kRedAura, 2, 10);

    Consumable(data, "Health Potion", "Health Potions", 1, 25);
    Consumable(data, "Mana Potion", "Mana Potions", 2, 25);
    Consumable(data, "Antidote", "Antidotes", 3, 10);
    Consumable(data, "Tome of Growth", "Tomes of Growth", 4, 0).levelRequired = 5;
    Consumable(data, "Elixir", "Elixirs", 5, 50);
    Consumable(data, "Loaf of Bread", "Loaves of Bread", 6, 20);
    Consumable(data, "Carrot", "Carrots", 7, 0);
    Consumable(data, "Bone Charm", "Bone Charms", 19, 0);

    // The spellbook and scroll keep the default price of 10 and get the potion picture from
    // PictureFor.
    ItemType& book = Add(data, {"Spellbook", "Spellbooks", item_code::kSpellbook});
    book.intellectRequired = 10;
    ItemType& scroll = Add(data, {"Scroll", "Scrolls", item_code::kScroll});
    scroll.noDurability = 1;

    ItemType& gold = Add(data, {"Gold Coin", "Gold Coins", 0});
    gold.noDurability = 1;
    gold.goldValue = 1;
    ItemType& arrows = Add(data, {"Arrow", "Arrows", 0});
    arrows.noDurability = 1;
    // Arrows have code 0 and would show coins, so both their pictures are reset to the sword.
    arrows.worldPicture = arrows.inventoryPicture = kSwordPicture;
    ItemType& torch = Add(data, {"Torch", "Torches", 0});
    torch.light = {1, 300, {255, 200, 120}, 1, 0};
    torch.chargesFlag = 1;
    ItemType& ring = Add(data, {"Ring of the Magi", "Rings of the Magi", 0});
    ring.uniqueMarker = 1;
    ring.statBonuses = {2, 2, 2, 2, 2, 2};
    ring.resistances = {10, 10, 10, 10, 10, 10};
    ring.spellBonusSpell = 1;
    ring.spellBonusLevels = 1;
    ring.noDurability = 1;
    ItemType& amulet = Add(data, {"Lost Amulet", "Lost Amulets", 0});
    amulet.uniqueMarker = -1;
    amulet.lostArtifact = 1;
    amulet.vampiricHealth = 5;
    amulet.noDurability = 1;
    ItemType& key = Add(data, {"Crypt Key", "Crypt Keys", 0});
    key.questItem = 1;
    key.noDurability = 1;
}

void AddAffixes(GameData* data) {
    // Each call appends a blank affix and hands back a reference to it. As with Add, a reference
    // stays valid only until the next call, so master and storms are finished with before anything
    // else is appended.
    auto affix = [&](const char* name) -> Affix& {
        data->affixes.push_back(Affix{});
        data->affixes.back().name = name;
        return data->affixes.back();
    };
    // Rusty and Sharp carry no stats or resistances, only their names.
    affix("Rusty");
    affix("Sharp");
    affix("Fine").stats[kAffixDefense] = 1;
    Affix& master = affix("Masterwork");
    master.stats[kAffixStrength] = 2;
    master.stats[kAffixDefense] = 2;
    affix("of the Bear").stats[kAffixStrength] = 4;
    affix("of the Fox").stats[kAffixIntellect] = 3;
    affix("of Warmth").resistances[kResistFire] = 15;
    Affix& storms = affix("of Storms");
    storms.lightningHitDamage = 10;
    storms.knockbackChance = 5;
}

void AddMonsters(GameData* data) {
    struct Plan {
        const char* name;
        uint16_t speed;
        uint8_t bleeds;
    };
    // The order of these plans fixes the indices used below: 3 is the Goblin, 4 the Shopkeeper and
    // 5 the Fire Imp.
    const Plan plans[] = {{"Rat", 0, 1}, {"Wolf", 1, 1}, {"Skeleton", 2, 0}, {"Goblin", 1, 1}, {"Shopkeeper", 2, 1},
                          {"Fire Imp", 1, 0}};
    for (const Plan& plan : plans) {
        MonsterType monster;
        monster.name = plan.name;
        monster.speed = plan.speed;
        monster.bleeds = plan.bleeds;
        data->monsters.push_back(monster);

        // Every pass appends one body next to its monster, so monsters[i] and bodies[i] stay
        // paired. All six bodies start identical: 64 by 64, with four walking frames and three
        // frames each for attacking and dying.
        Body body;
        body.width = 64;
        body.height = 64;
        body.walkFrameCount = 4;
        body.attackFrames = 1;
        body.attackFrameCount = 3;
        body.deathFrameCount = 3;
        body.speedByte = 4;
        data->bodies.push_back(body);
    }
    // These references into monsters are all used before the warden is pushed at the end, which
    // could reallocate the vector.
    MonsterType& goblin = data->monsters[3];
    goblin.humanoid = 1;
    // Equipment entries are item numbers from AddItems: 10 is Leather Armour, 8 the Buckler, 1 the
    // Short Sword, 16 the gloves, 17 the Leather Boots and 15 the Leather Cap.
    goblin.equipment = {10, 8, 1, 16, 17, 15};  // item types: armour, shield, weapon, gloves, boots, cap
    goblin.alternativeNames = {"Goblin Scout", "Goblin Chief", "", "", ""};
    MonsterType& keeper = data->monsters[4];
    keeper.talkA = 1;
    keeper.talkB = 1;
    keeper.text = "Welcome, traveller. Have a look at my wares.";
    MonsterType& imp = data->monsters[5];
    imp.lightRadius = 3;
    imp.lightColour = {255, 120, 40};
    imp.attackEffect = 1;
    imp.deathEffect = 2;
    // Index 5 is the imp's body, matching monsters[5].
    data->bodies[5].hovering = 1;
    // A creature the server names itself and dresses as a figure (the test peer's warden).
    MonsterType warden;
    warden.name = "Warden";
    warden.speed = 2;
    warden.bleeds = 1;
    warden.named = 1;
    data->monsters.push_back(warden);
    // The warden reuses the Skeleton's body at index 2, which keeps monsters and bodies at the
    // same length of seven.
    data->bodies.push_back(data->bodies[2]);
}

void AddSpellsAndSkills(GameData* data) {
    struct SpellPlan {
        const char* name;
        const char* words;
        uint8_t target;
        int16_t mana;
        int16_t perLevel;
        uint8_t school;
    };
    // A spell's position in this table sets both its serverId and its icon to position + 1: Fire
    // Bolt is 1 and Regeneration 7. Regeneration has no words and costs no mana.
    const SpellPlan spells[] = {
        {"Fire Bolt", "Por Flam", kTargetCreature, 8, 2, 3},  {"Heal", "In Mani", kTargetCreature, 6, 1, 1},
        {"Light", "In Lor", kTargetNone, 3, 0, 0},            {"Chain Lightning", "Vas Ort Grav", kTargetDirection, 15, 3, 3},
        {"Raise Dead", "Corp Vas", kTargetCorpse, 20, 4, 2},  {"Blink", "Rel Por", kTargetLocation, 10, 2, 0},
        {"Regeneration", "", kTargetAutomatic, 0, 0, 1},
    };
    for (size_t i = 0; i < std::size(spells); ++i) {
        Spell spell;
        spell.name = spells[i].name;
        spell.words = spells[i].words;
        spell.targetType = spells[i].target;
        spell.serverId = static_cast<uint16_t>(i + 1);
        spell.icon = static_cast<uint16_t>(i + 1);
        spell.baseMana = spells[i].mana;
        spell.manaPerLevel = spells[i].perLevel;
        spell.school = spells[i].school;
        data->spells.push_back(spell);
    }
    struct SkillPlan {
        const char* name;
        uint8_t use;
        const char* extension;
        const char* profession;
    };
    const SkillPlan skills[] = {
        {"Swordsmanship", kSkillAutomatic, "", "Swordsman"}, {"Archery", kSkillAutomatic, "", "Archer"},
        {"Mining", kSkillTargetLocation, "", "Miner"},       {"Fishing", kSkillTargetLocation, "", "Fisher"},
        {"Blacksmithing", kSkillWindowExtension, "smithing", "Blacksmith"},
        {"Healing", kSkillTargetCreature, "", "Healer"},     {"Trading", kSkillTrade, "", "Merchant"},
        {"Herbalism", kSkillTargetObjectOrPlant, "", "Herbalist"}, {"Meditation", kSkillNoTarget, "", "Mystic"},
    };
    // Skills are numbered the same way, Swordsmanship 1 through Meditation 9. Blacksmithing is the
    // only skill with a non-empty extension.
    for (size_t i = 0; i < std::size(skills); ++i) {
        Skill skill;
        skill.name = skills[i].name;
        skill.useType = skills[i].use;
        skill.serverId = static_cast<uint8_t>(i + 1);
        skill.extension = skills[i].extension;
        skill.profession = skills[i].profession;
        data->skills.push_back(skill);
    }
}

void AddWorldTables(GameData* data) {
    // Floors: grass, dirt, stone, sand, shallow water (slow), lava (animated, glowing), roof tiles.
    data->floors = {{0, 0, 2, 32, 0}, {0, 0, 3, 32, 0}, {0, 10, 4, 32, 0},
                    {0, -10, 5, 32, 0}, {-4, -50, 6, 32, 3}, {0, -20, 7, 32, 7}, {0, 0, 3, 32, 0}};
    // The other walls start as copies of this one, so they inherit its 64 by 128 size unless they
    // override it, as the brazier does with height 96.
    Wall stone;
    stone.width = 64;
    stone.height = 128;
    Wall door = stone;
    door.flags = wall_flag::kDoor | wall_flag::kBlocksUntilOpen;
    door.animation = 4;
    Wall window = stone;
    window.flags = wall_flag::kTransparent;
    Wall stairs = stone;
    stairs.flags = wall_flag::kWalkable | wall_flag::kHeightSteps;
    stairs.stepValues = 0x00010000;  // variant 0 one step up
    Wall brazier = stone;
    brazier.height = 96;
    brazier.animation = 3;  // four rows of flames
    brazier.flags = wall_flag::kTransparent;
    brazier.lightRadius[0] = 5;
    brazier.lightRed[0] = 255;
    brazier.lightGreen[0] = 160;
    brazier.lightBlue[0] = 60;
    // Glass is copied from the window, so it keeps the transparent flag and adds its blend mode
    // and value.
    Wall glass = window;
    glass.blendMode = 4;
    glass.blendValue = 128;
    // A lamp on a post that shines away from the wall behind it (direction code 3: towards -y).
    Wall lamp = stone;
    lamp.animation = 1;
    lamp.flags = wall_flag::kTransparent;
    lamp.lightDirection[0] = 3;
    lamp.lightRadius[0] = 5;
    lamp.lightRed[0] = 255;
    lamp.lightGreen[0] = 220;
    lamp.lightBlue[0] = 150;
    // A wall's number is its position in this list, starting with stone.
    data->walls = {stone, door, window, stairs, brazier, glass, lamp};

    // Sets every frame to step to the next one, then makes the last frame hold. With 6 frames,
    // frames 0 to 4 step and frame 5 stays. The lambda needs at least one frame, because it writes
    // index frames - 1.
    auto sequence = [](auto* rules, int frames) {
        for (int f = 0; f < frames; ++f) (*rules)[f] = kNextFrame;
        (*rules)[frames - 1] = kStayOnFrame;
    };
    // The bolt flies on frames 0-3 (one a time unit), bursts on 4 and 5 and then ends: frame 5 jumps
    // past the frame table, which ends a projectile.
    Projectile bolt;
    bolt.tempo = 50;
    bolt.imageGroup = 10;
    bolt.imageNumber = 1;
    bolt.impactFrame = 4;
    for (int f = 0; f < 6; ++f) {
        bolt.speedFactor[f] = 8;
        bolt.lightRadius[f] = 200;
        bolt.lightRed[f] = 255;
        bolt.lightGreen[f] = 120;
    }
    sequence(&bolt.nextRule, 6);
    // Jumping from frame 3 back to 0 makes the flight frames repeat. Frame 4 keeps the step rule
    // that sequence gave it, so the burst runs from 4 to 5.
    bolt.nextRule[3] = kJumpToFrame;
    bolt.jumpTarget[3] = 0;
    bolt.nextRule[5] = kJumpToFrame;
    bolt.jumpTarget[5] = 200;
    // The arrow has a single frame that holds, drawn from the same image group as the bolt.
    Projectile arrow = Projectile{};
    arrow.tempo = 1;
    arrow.imageGroup = 10;
    arrow.imageNumber = 2;
    arrow.speedFactor[0] = 12;
    sequence(&arrow.nextRule, 1);
    data->projectiles = {bolt, arrow};

    data->effects = datakit::DemoEffects();

    Animation fountain;
    fountain.tempo = 3;
    fountain.imageGroup = 11;
    fountain.imageNumber = 1;
    for (int f = 0; f < 4; ++f) {
        fountain.width[f] = 64;
        fountain.height[f] = 64;
        fountain.sourceColumn[f] = static_cast<int16_t>(f);
    }
    // Frame 3 jumps back to 0, so the fountain cycles its four columns indefinitely.
    fountain.nextRule[3] = kJumpToFrame;
    fountain.jumpTarget[3] = 0;
    data->animations = {fountain};

    // Rain splashes, animations 13 to 15 (a small ring, a wider one, a faint one): four frames of the
    // splash sheet, then the animation ends. The numbers between stay unused: each ends at once.
    constexpr int kFirstSplash = 13, kSplashFrames = 4;
    constexpr int16_t kEndAnimation = 2, kTranslucentCode = 2;
    Animation unused;
    unused.nextRule[0] = kEndAnimation;
    // The fountain sits at index 0, so this adds twelve fillers at indices 1 to 12. The three
    // splashes pushed next then land at 13, 14 and 15.
    data->animations.resize(kFirstSplash, unused);
    // k selects the variant. 0 is drawn offset by (-6, 8); 1 is offset by (12, 6); 2 uses the
    // offset of 0 with the translucent blend at 140.
    for (int k = 0; k < 3; ++k) {
        Animation splash;
        splash.tempo = 2;
        splash.imageGroup = 11;
        splash.imageNumber = 2;
        for (int f = 0; f < kSplashFrames; ++f) {
            splash.width[f] = 32;
            splash.height[f] = 16;
            splash.sourceColumn[f] = static_cast<int16_t>(f);
            splash.offsetX[f] = static_cast<int16_t>(k == 1 ? 12 : -6);
            splash.offsetY[f] = static_cast<int16_t>(k == 1 ? 6 : 8);
            if (k == 2) {
                splash.blendCode[f] = kTranslucentCode;
                splash.blendValue[f] = 140;
            }
        }
        // Only the last of the four frames ends the animation.
        splash.nextRule[kSplashFrames - 1] = kEndAnimation;
        data->animations.push_back(splash);
    }
}

// Builds every table into one GameData in a fixed order and writes it out. It then writes the
// spell and skill descriptions from the same lists, so their names match the entries just written.
// It stops at the first failure.
bool WriteGameData(const datakit::DemoPaths& paths, std::string* error) {
    GameData data;
    AddItems(&data);
    AddAffixes(&data);
    AddMonsters(&data);
    AddSpellsAndSkills(&data);
    AddWorldTables(&data);
    // Returning here means no description files are written after a failed game-data write.
    if (!WriteGameDataFiles(paths.installation, data, error)) return false;

    DescriptionList spells, skills;
    for (const Spell& spell : data.spells)
        spells.emplace_back(spell.name, spell.name + ", a spell of " + SchoolName(spell.school) + ".");
    for (const Skill& skill : data.skills)
        skills.emplace_back(skill.name, "The craft of the " + skill.profession + ".");
    // Both files go through the same loop. A failure stops it and names the file in the error, so
    // skill descriptions are not attempted if the spell file fails.
    for (const auto& [file, list] : {std::pair{kSpellDescriptionsFileName, &spells}, std::pair{kSkillDescriptionsFileName, &skills}}) {
        if (!WriteDescriptions(platform::JoinPath(paths.installation, file), *list)) {
            *error = std::string("cannot write ") + file;
            return false;
        }
    }
    return true;
}

}  // namespace

// Everything above sits in an anonymous namespace, so this registration is the only way
// WriteGameData is reached from outside this file.
QUORIN_DEMO_WRITER(game_data, 20, &WriteGameData);
