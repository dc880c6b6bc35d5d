// Casting, skill use and the target prompt against a small world: the own character at (100, 100),
// a monster, another player, a corpse, a ground item and a decoration nearby. Each table row names
// what is aimed at and the bytes that must leave, or the line that says why nothing did.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/game_data.h"
#include "protocol/dispatch_table.h"
#include "ui_fixture.h"
#include "windows/magic/magic_actions.h"
#include "windows/magic/magic_state.h"
#include "windows/magic/upward_slots.h"
#include "world/entities/entity_channels.h"
#include "world/entities/entity_list.h"
#include "world/entities/view.h"

namespace {

using Bytes = std::vector<uint8_t>;
using interface_test::SentPackets;
namespace data = client::data;

// Monsters live in the entity list under world::kMonsterIdBase plus kMonsterNumber, but the
// packets below carry only the bare number (20), while players go by their id (9).
constexpr int32_t kOwnId = 7, kOtherPlayer = 9, kMonsterNumber = 20, kCorpseId = 40, kItemId = 41, kPlantId = 42;

// Collects every text the magic code sends through slots.statusLine; SetUp and each table row
// clear it, so an expectation sees only the lines of its own call.
std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
}
// Returned by the currentMana slot; SetUp restores 100 so a test that lowers it does not leak into
// the next.
int32_t mana = 100;
// Returned by the currentAction slot, which picks what UseCurrentActionOnTarget does when no
// prompt is active.
int32_t action = 0;
// Records extension, trade and plug-in requests as text such as "trade 9", so the skill table can
// compare them as strings.
std::vector<std::string> opened;

// With the defaults, base 10 and 2 per level, ManaCost at level 4 comes to 16, the threshold the
// mana test relies on.
data::Spell MakeSpell(const char* name, uint8_t target, uint16_t serverId, int16_t base = 10, int16_t perLevel = 2) {
    data::Spell s;
    s.name = name;
    s.words = "Words";
    s.targetType = target;
    s.serverId = serverId;
    s.baseMana = base;
    s.manaPerLevel = perLevel;
    return s;
}

// Every skill gets the extra byte 0x33, which the no-target row expects right after the server id.
data::Skill MakeSkill(const char* name, uint8_t use, uint8_t serverId, const char* extension = "") {
    data::Skill s;
    s.name = name;
    s.useType = use;
    s.serverId = serverId;
    s.extraByte = 0x33;
    s.extension = extension;
    return s;
}

// Current and target positions are set to the same tile; the location rows read these coordinates,
// e.g. the monster at 103, 98.
world::Entity* Place(uint32_t kind, int32_t id, int32_t x, int32_t y) {
    world::Entity* e = kind == world::kCharacter ? world::TheEntities().CreateCharacter(id) : world::TheEntities().CreateOther(kind);
    e->id = id;
    e->x = e->targetX = x;
    e->y = e->targetY = y;
    return e;
}

// Installs the slot callbacks, the spell and skill tables and a small world around (100, 100);
// TearDown puts empty slots and tables back, because all of these are globals shared by every
// test.
class MagicActions : public interface_test::InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        world::ResetEntities();
        magic::ResetMagicState();
        Lines().clear();
        opened.clear();
        mana = 100;
        action = 0;
        // Spell numbers are 1-based positions in this table: 1 Blink (location, server id 0x106),
        // 2 Fire Bolt, through 7 Odd, whose target type 9 matches no named kind.
        data::g_gameData.spells = {
            MakeSpell("Blink", data::kTargetLocation, 0x106),     MakeSpell("Fire Bolt", data::kTargetCreature, 1),
            MakeSpell("Chain", data::kTargetDirection, 4),        MakeSpell("Light", data::kTargetNone, 3),
            MakeSpell("Raise", data::kTargetCorpse, 5),           MakeSpell("Regen", data::kTargetAutomatic, 7),
            MakeSpell("Odd", 9, 8),
        };
        // Skill numbers are 1-based here too, and each server id equals its position, so skill 5
        // sends 5.
        data::g_gameData.skills = {
            MakeSkill("Sword", data::kSkillAutomatic, 1),           MakeSkill("Broken", data::kSkillUnusable, 2),
            MakeSkill("Healing", data::kSkillTargetCreature, 3),    MakeSkill("Steal", data::kSkillTargetPlayer, 4),
            MakeSkill("Tame", data::kSkillTargetMonster, 5),        MakeSkill("Lockpick", data::kSkillTargetObject, 6),
            MakeSkill("Mining", data::kSkillTargetLocation, 7),     MakeSkill("Meditate", data::kSkillNoTarget, 8),
            MakeSkill("Trading", data::kSkillTrade, 9),             MakeSkill("Smithing", data::kSkillWindowExtension, 10, "smithing"),
            MakeSkill("Board", data::kSkillPlugin, 11, "board"),    MakeSkill("Herbs", data::kSkillTargetObjectOrPlant, 12),
        };
        magic::MagicSlots& slots = magic::MagicSlotsFor();
        // Resetting first drops callbacks such as stunned or heldBookLevel that an earlier test
        // set.
        slots = magic::MagicSlots();
        slots.statusLine = [](const std::string& text) { Lines().push_back(text); };
        slots.currentMana = [] { return mana; };
        slots.currentAction = [] { return action; };
        slots.ownPlayerId = [] { return kOwnId; };
        slots.openExtension = [](const std::string& name) { opened.push_back("extension " + name); };
        slots.openTrade = [](int32_t id) { opened.push_back("trade " + std::to_string(id)); };
        slots.loadPlugin = [](const std::string& name) { opened.push_back("plug-in " + name); };
        world::EntityList& list = world::TheEntities();
        // The own slot and the own entity both use id 7, which ownPlayerId also returns; the
        // prompt test compares against that id.
        list.SetOwnSlot(kOwnId);
        list.SetOwn(Place(world::kCharacter, kOwnId, 100, 100));
        Place(world::kCharacter, world::kMonsterIdBase + kMonsterNumber, 103, 98);
        Place(world::kCharacter, kOtherPlayer, 97, 101);
        Place(world::kCorpse, kCorpseId, 102, 102);
        Place(world::kGroundItem, kItemId, 99, 104);
        Place(world::kDecoration, kPlantId, 101, 96);
        // The view is centred on the own character, so a location at 300, 300 falls outside the
        // drawn tiles and is refused.
        world::TheView().x = 100;
        world::TheView().y = 100;
        // Every spell at level 1 unless a test says otherwise.
        const uint8_t levels[] = {1, 1, 2, 1, 3, 1, 4, 1, 5, 1, 6, 1, 7, 1};
        // Pairs of spell number and level: spells 1 to 7 each at level 1, replacing whatever
        // levels were held before.
        magic::ReadSpellLevels(levels, sizeof levels);
    }
    void TearDown() override {
        world::ResetEntities();
        magic::ResetMagicState();
        magic::MagicSlotsFor() = magic::MagicSlots();
        data::g_gameData.spells.clear();
        data::g_gameData.skills.clear();
        InterfaceTest::TearDown();
    }
};

// Aggregate order is kind, id, x, y, level, screenX, screenY, so {0, -1, 105, 103, 40} is a tile
// at level 40; the screen point decides the direction rows.
struct Aim {
    uint32_t kind = 0;
    int32_t id = -1;  // -1: a tile only
    int32_t x = 105, y = 103, level = 0;
    int32_t screenX = 100, screenY = 100;
};
// An entity aim still carries the default tile 105, 103, yet the rows expect the entity's own
// place (103, 98 for the monster), so the entity wins over the tile.
magic::ActionTarget TargetOf(const Aim& aim) {
    magic::ActionTarget t;
    t.hasEntity = aim.id >= 0;
    t.entityKind = aim.kind;
    t.entityId = aim.id;
    t.hasLocation = true;
    t.x = aim.x;
    t.y = aim.y;
    t.level = aim.level;
    t.screenX = aim.screenX;
    t.screenY = aim.screenY;
    return t;
}
// The named aims reuse the placed entities' kinds and ids; kTile has no entity.
const Aim kTile{};
const Aim kMonster{world::kCharacter, world::kMonsterIdBase + kMonsterNumber};
const Aim kPlayer{world::kCharacter, kOtherPlayer};
const Aim kCorpse{world::kCorpse, kCorpseId};
const Aim kItem{world::kGroundItem, kItemId};
const Aim kPlant{world::kDecoration, kPlantId};

// A 6-byte payload becomes 0x86, channel, payload; a payload of 128 bytes or more takes two length
// bytes, high byte first.
Bytes Packet(uint8_t channel, Bytes payload) {
    // The send path frames a packet as length (packed15), channel, payload; the tests read it back.
    Bytes out;
    const uint32_t length = static_cast<uint32_t>(payload.size());
    if (length < 128) out.push_back(static_cast<uint8_t>(0x80 | length));
    else out.insert(out.end(), {static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length & 0xFF)});
    out.push_back(channel);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// Coordinates and numbers in the payloads are two bytes, low byte first: x 105 is 105, 0.
struct CastRow {
    const char* what;
    int32_t spell;
    Aim aim;
    Bytes payload;     // empty: nothing sent
    const char* line;  // the status line, or ""
};

TEST_F(MagicActions, CastsEachTargetTypeWithItsChecksAndBytes) {
    const Aim farLeft{0, -1, 0, 700, 20};
    // For the direction spell the last two bytes are 1, 0 for lower-left and upper-right and 0, 1
    // for upper-left and lower-right, chosen by the screen point, not by the tile.
    const Aim lowLeft{0, -1, 105, 103, 0, 100, 300}, highLeft{0, -1, 105, 103, 0, 100, 100};
    const Aim lowRight{0, -1, 105, 103, 0, 500, 300}, highRight{0, -1, 105, 103, 0, 500, 160};
    const CastRow rows[] = {
        {"location: the server id's low byte, x, y, level", 1, kTile, {0x06, 105, 0, 103, 0, 0}, ""},
        {"location: the level up to 15", 1, {0, -1, 105, 103, 40}, {0x06, 105, 0, 103, 0, 15}, ""},
        {"location: beyond the drawn tiles", 1, {0, -1, 300, 300, 0}, {}, magic::kCannotTargetLine},
        {"location at an entity: its place", 1, kMonster, {0x06, 103, 0, 98, 0, 0}, ""},
        {"creature: a monster by its number", 2, kMonster, {1, 0, kMonsterNumber, 0}, ""},
        {"creature: a player by its id", 2, kPlayer, {1, 1, kOtherPlayer, 0}, ""},
        {"creature: a tile", 2, kTile, {}, magic::kLivingCreatureLine},
        {"creature: an item", 2, kItem, {}, magic::kLivingCreatureLine},
        {"direction: lower left", 3, lowLeft, {4, 105, 0, 103, 0, 1, 0}, ""},
        {"direction: upper left", 3, highLeft, {4, 105, 0, 103, 0, 0, 1}, ""},
        {"direction: lower right", 3, lowRight, {4, 105, 0, 103, 0, 0, 1}, ""},
        {"direction: upper right (y 160 is upper)", 3, highRight, {4, 105, 0, 103, 0, 1, 0}, ""},
        {"none", 4, kMonster, {3}, ""},
        {"corpse: a monster", 5, kMonster, {}, magic::kCorpseLine},
        {"automatic", 6, kMonster, {}, magic::kAutomaticSpellLine},
        {"unknown type", 7, kMonster, {}, ""},
        {"spell 0", 0, kMonster, {}, ""},
        {"beyond the table", 8, kMonster, {}, ""},
    };
    (void)farLeft;
    // Both collections are cleared per row, so a refusal in one row cannot show up in the next.
    for (const CastRow& row : rows) {
        SentPackets().clear();
        Lines().clear();
        magic::CastSpell(row.spell, TargetOf(row.aim));
        // An empty payload expects no packet at all; otherwise exactly one packet on channel 15.
        if (row.payload.empty())
            EXPECT_TRUE(SentPackets().empty()) << row.what;
        else
            EXPECT_EQ(SentPackets(), std::vector<Bytes>{Packet(15, row.payload)}) << row.what;
        // An empty line means the call must stay silent, as for spell 0, spell 8 beyond the table
        // and the unknown type 9.
        if (row.line[0] != '\0')
            EXPECT_EQ(Lines(), std::vector<std::string>{row.line}) << row.what;
        else
            EXPECT_TRUE(Lines().empty()) << row.what;
    }
}

TEST_F(MagicActions, CastsOnTheLastSpellAndClampsCoordinatesToTheMapsInside) {
    // Replacing the last entry shows spell 7 is still in range; server id 99 with no target sends
    // the single byte 99.
    data::g_gameData.spells.back() = MakeSpell("Last", data::kTargetNone, 99);
    magic::CastSpell(7, TargetOf(kTile));
    EXPECT_EQ(SentPackets(), std::vector<Bytes>{Packet(15, {99})});
    // A creature at the map's edge is sent as it is; a location spell's tile is clamped to 1-510.
    world::TheView().x = world::TheView().y = 5;
    world::TheEntities().Own()->x = world::TheEntities().Own()->y = 5;
    SentPackets().clear();
    // Tile 0, 0 at level 0, which the location spell sends as 1, 1.
    magic::CastSpell(1, TargetOf({0, -1, 0, 0, 0}));
    EXPECT_EQ(SentPackets(), std::vector<Bytes>{Packet(15, {0x06, 1, 0, 1, 0, 0})});
}

TEST_F(MagicActions, ACorpseSpellRemovesTheCorpseAtOnce) {
    magic::CastSpell(5, TargetOf(kCorpse));
    ASSERT_EQ(SentPackets().size(), 1u);
    const Bytes& sent = SentPackets()[0];
    // Two header bytes (length and channel) plus seven payload bytes: server id, x and y of the
    // corpse, then two more bytes.
    ASSERT_EQ(sent.size(), 2u + 7u);
    EXPECT_EQ(Bytes(sent.begin() + 2, sent.begin() + 7), (Bytes{5, 102, 0, 102, 0}));
    EXPECT_EQ(sent[8], 0) << "the random number fits a byte";
    // The corpse leaves the entity list as soon as the spell is sent, without waiting for the
    // server.
    EXPECT_EQ(world::TheEntities().Find(world::kCorpse, kCorpseId), nullptr);
}

TEST_F(MagicActions, ManaCostRisesWithTheLevelAndTooLittleManaSendsNothing) {
    const uint8_t levels[] = {2, 4};
    // Replaces all levels: spell 2 is at 4 and spell 1 drops to 0.
    magic::ReadSpellLevels(levels, sizeof levels);
    EXPECT_EQ(data::ManaCost(data::g_gameData.spells[1], magic::EffectiveSpellLevel(2)), 16);
    // A cost of 16 against 15 mana is refused with kNoManaLine; at exactly 16 the spell is sent,
    // so equal mana is enough.
    mana = 15;
    magic::CastSpell(2, TargetOf(kMonster));
    EXPECT_TRUE(SentPackets().empty());
    EXPECT_EQ(Lines(), std::vector<std::string>{magic::kNoManaLine});
    mana = 16;
    Lines().clear();
    magic::CastSpell(2, TargetOf(kMonster));
    EXPECT_EQ(SentPackets().size(), 1u);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(MagicActions, NothingIsCastUnknownStunnedOrWithoutTheOwnCharacter) {
    // Spell 1 at level 0 counts as unknown; the three refusals below (unknown, stunned, no own
    // character) all send nothing and write no line.
    const uint8_t none[] = {1, 0};
    magic::ReadSpellLevels(none, sizeof none);
    magic::CastSpell(1, TargetOf(kTile));
    EXPECT_TRUE(SentPackets().empty());
    const uint8_t known[] = {1, 1};
    magic::ReadSpellLevels(known, sizeof known);
    magic::MagicSlotsFor().stunned = [] { return true; };
    magic::CastSpell(1, TargetOf(kTile));
    EXPECT_TRUE(SentPackets().empty());
    magic::MagicSlotsFor().stunned = nullptr;
    world::TheEntities().SetOwn(nullptr);
    magic::CastSpell(1, TargetOf(kTile));
    EXPECT_TRUE(SentPackets().empty());
    EXPECT_TRUE(Lines().empty());
}

TEST_F(MagicActions, TheEffectiveLevelTakesTheHeldBookAndTheEquipmentsBonus) {
    const uint8_t levels[] = {2, 4};
    magic::ReadSpellLevels(levels, sizeof levels);
    EXPECT_EQ(magic::EffectiveSpellLevel(2), 4);
    magic::MagicSlots& slots = magic::MagicSlotsFor();
    // A held book replaces the learned level (6, not 4 + 6); -1 means no book, so spell 3 keeps
    // its learned 0.
    slots.heldBookLevel = [](int32_t spell) { return spell == 2 ? 6 : -1; };
    EXPECT_EQ(magic::EffectiveSpellLevel(2), 6);
    EXPECT_EQ(magic::EffectiveSpellLevel(3), 0);
    // The equipment bonus is added on top: 6 + 1 = 7, and 0 - 5 is floored to 0, which also makes
    // the spell unknown.
    slots.equipmentSpellBonus = [](int32_t spell) { return spell == 3 ? -5 : 1; };
    EXPECT_EQ(magic::EffectiveSpellLevel(2), 7);
    EXPECT_EQ(magic::EffectiveSpellLevel(3), 0) << "never below 0";
    EXPECT_FALSE(magic::SpellKnown(3));
    // Numbers beyond the byte the wire carries have no level and are never indexes.
    EXPECT_EQ(magic::EffectiveSpellLevel(300), 0);
    EXPECT_EQ(magic::EffectiveSpellLevel(-1), 0);
    EXPECT_EQ(magic::FractionalSkillLevel(256), 0.0);
}

struct SkillRow {
    const char* what;
    int32_t skill;
    Aim aim;
    Bytes payload;
    const char* line;
    const char* opened;
};

// Skills go out on channel 16; each row checks the packet, the status line and the opened text
// together.
TEST_F(MagicActions, UsesEachSkillTypeWithItsRefusalAndBytes) {
    // In the location row x 600 is clamped to 510, sent as 0xFE, 1; y 0 becomes 1; level 9 is
    // capped at 7, unlike the spells' 15. Player and monster skills send a one-byte id or two-byte
    // number; the plug-in name gets ".dll" appended.
    const SkillRow rows[] = {
        {"automatic", 1, kMonster, {}, magic::kAutomaticSkillLine, ""},
        {"unusable", 2, kMonster, {}, magic::kUnusableSkillLine, ""},
        {"creature: a monster", 3, kMonster, {3, 0, kMonsterNumber, 0}, "", ""},
        {"creature: a player", 3, kPlayer, {3, 1, kOtherPlayer, 0}, "", ""},
        {"creature: an item", 3, kItem, {}, magic::kCreatureLine, ""},
        {"player", 4, kPlayer, {4, kOtherPlayer}, "", ""},
        {"player: a monster", 4, kMonster, {}, magic::kPlayerLine, ""},
        {"monster", 5, kMonster, {5, kMonsterNumber, 0}, "", ""},
        {"monster: a player", 5, kPlayer, {}, magic::kMonsterLine, ""},
        {"object: an item", 6, kItem, {6, kItemId, 0}, "", ""},
        {"object: a tile", 6, kTile, {}, magic::kObjectLine, ""},
        {"location", 7, {0, -1, 600, 0, 9}, {7, 0xFE, 1, 1, 0, 7}, "", ""},
        {"no target: the extra byte", 8, kTile, {8, 0x33}, "", ""},
        {"trade", 9, kPlayer, {9, 1, kOtherPlayer, 0, 0, 0, 0}, "", "trade 9"},
        {"trade: a monster", 9, kMonster, {}, magic::kPlayerLine, ""},
        {"extension", 10, kTile, {}, "", "extension smithing"},
        {"plug-in", 11, kTile, {}, "", "plug-in board.dll"},
        {"object or plant: a plant", 12, kPlant, {12, 1, kPlantId, 0}, "", ""},
        {"object or plant: an item", 12, kItem, {12, 0, kItemId, 0}, "", ""},
        {"object or plant: a player", 12, kPlayer, {}, magic::kObjectOrPlantLine, ""},
        {"beyond the table", 13, kPlayer, {}, "", ""},
    };
    for (const SkillRow& row : rows) {
        SentPackets().clear();
        Lines().clear();
        opened.clear();
        magic::UseSkill(row.skill, TargetOf(row.aim));
        if (row.payload.empty())
            EXPECT_TRUE(SentPackets().empty()) << row.what;
        else
            EXPECT_EQ(SentPackets(), std::vector<Bytes>{Packet(16, row.payload)}) << row.what;
        // An empty expected text means no line and nothing opened.
        EXPECT_EQ(Lines(), row.line[0] ? std::vector<std::string>{row.line} : std::vector<std::string>{}) << row.what;
        EXPECT_EQ(opened, row.opened[0] ? std::vector<std::string>{row.opened} : std::vector<std::string>{}) << row.what;
    }
}

// The prompt's answer starts with a kind byte (255 location, 2 monster, 1 player, 0 item), then
// id, x, y and level, and ends with the two bytes the prompt carried.
struct PromptRow {
    const char* what;
    uint8_t flags;
    Aim aim;
    Bytes answer;  // empty: refused, the prompt stays
    const char* line;
};

TEST_F(MagicActions, AnswersTheTargetPromptByItsFlagsAndEntityKinds) {
    const Aim tooHigh{0, -1, 105, 103, 8};
    const PromptRow rows[] = {
        {"location mode: the tile", 0, kTile, {255, 0, 0, 105, 0, 103, 0, 0, 0x34, 0x12}, ""},
        {"location mode at an entity: its place, kind 255", 0, kMonster, {255, 0, 0, 103, 0, 98, 0, 0, 0x34, 0x12}, ""},
        {"location level above 7", 0, tooHigh, {}, magic::kCannotTargetLine},
        {"monsters: a monster", 0x04, kMonster, {2, kMonsterNumber, 0, 103, 0, 98, 0, 0, 0x34, 0x12}, ""},
        {"monsters: a player", 0x04, kPlayer, {}, magic::kNoPlayersLine},
        {"players: a player", 0x02, kPlayer, {1, kOtherPlayer, 0, 97, 0, 101, 0, 0, 0x34, 0x12}, ""},
        {"players: a monster", 0x02, kMonster, {}, magic::kNoMonstersLine},
        {"items: an item", 0x08, kItem, {0, kItemId, 0, 99, 0, 104, 0, 0, 0x34, 0x12}, ""},
        {"players: an item", 0x02, kItem, {}, magic::kNoObjectsLine},
        {"entities: a tile", 0x0E, kTile, {}, magic::kEntityLine},
        {"entities: a corpse", 0x0E, kCorpse, {}, magic::kNoSuchKindLine},
    };
    for (const PromptRow& row : rows) {
        SentPackets().clear();
        Lines().clear();
        // Bytes 1 and 2 (0x34, 0x12) come back at the end of the answer; byte 3 holds the flags, 0
        // meaning location mode.
        uint8_t prompt[] = {0, 0x34, 0x12, row.flags};
        ASSERT_TRUE(magic::ReadTargetPrompt(prompt, sizeof prompt)) << row.what;
        magic::UseCurrentActionOnTarget(TargetOf(row.aim));
        // A refusal writes its line and keeps the prompt active for another try; an answer clears
        // it.
        if (row.answer.empty()) {
            EXPECT_TRUE(SentPackets().empty()) << row.what;
            EXPECT_TRUE(magic::ThePrompt().active) << row.what << ": a refusal keeps the prompt";
            EXPECT_EQ(Lines(), std::vector<std::string>{row.line}) << row.what;
        } else {
            EXPECT_EQ(SentPackets(), std::vector<Bytes>{Packet(141, row.answer)}) << row.what;
            EXPECT_FALSE(magic::ThePrompt().active) << row.what;
        }
    }
}

TEST_F(MagicActions, APromptForAnotherPlayerIsDroppedAndMalformedPromptsIgnored) {
    // Flags 0x05 followed by an id: the prompt is kept when the id is the own one (7) and dropped
    // when it names another player.
    const uint8_t ours[] = {0, 1, 0, 0x05, kOwnId};
    ASSERT_TRUE(magic::ReadTargetPrompt(ours, sizeof ours));
    EXPECT_TRUE(magic::ThePrompt().active);
    const uint8_t theirs[] = {0, 2, 0, 0x05, kOtherPlayer};
    magic::ReadTargetPrompt(theirs, sizeof theirs);
    EXPECT_FALSE(magic::ThePrompt().active);
    // Rejected: no bytes, too short, a first byte of 1, and flags 0x01 with nothing after them;
    // each read returns false and leaves no prompt.
    const Bytes malformed[] = {{}, {0, 1, 0}, {1, 1, 0, 4}, {0, 1, 0, 0x01}};
    for (const Bytes& bad : malformed) {
        EXPECT_FALSE(magic::ReadTargetPrompt(bad.data(), bad.size()));
        EXPECT_FALSE(magic::ThePrompt().active);
    }
    // Without a prompt the right click uses the current action.
    action = 2;
    // With no prompt, action 2 casts spell 2 on the monster, giving the channel-15 creature
    // packet.
    magic::UseCurrentActionOnTarget(TargetOf(kMonster));
    EXPECT_EQ(SentPackets(), std::vector<Bytes>{Packet(15, {1, 0, kMonsterNumber, 0})});
    // Actions from kFirstSkillAction on are skills: offset 5 uses Tame, sending {5, 20, 0} on
    // channel 16.
    action = magic::kFirstSkillAction + 5;
    SentPackets().clear();
    magic::UseCurrentActionOnTarget(TargetOf(kMonster));
    EXPECT_EQ(SentPackets(), std::vector<Bytes>{Packet(16, {5, kMonsterNumber, 0})});
}

TEST_F(MagicActions, LevelsMessagesReplaceAllLevelsAndIgnoreTheirPartialTail) {
    // Pairs (3, 5) and (200, 9) are read; the lone trailing 4 is ignored, and spell 1, set in
    // SetUp, falls back to 0.
    const uint8_t spells[] = {3, 5, 200, 9, 4};
    magic::ReadSpellLevels(spells, sizeof spells);
    EXPECT_TRUE(magic::TheLevels().spellsReceived);
    EXPECT_EQ(magic::TheLevels().spell[1], 0) << "replaced wholesale";
    EXPECT_EQ(magic::TheLevels().spell[3], 5);
    EXPECT_EQ(magic::TheLevels().spell[200], 9);
    EXPECT_EQ(magic::TheLevels().spell[4], 0) << "a lone byte is no pair";
    // Triples of skill, level and hundredths: 12 and 50 give 12.5, 4 and 25 give 4.25, and the
    // incomplete 3, 9 is ignored, so the sum is 16.75.
    const uint8_t skills[] = {1, 12, 50, 2, 4, 25, 3, 9};
    magic::ReadSkillLevels(skills, sizeof skills);
    EXPECT_DOUBLE_EQ(magic::FractionalSkillLevel(1), 12.5);
    EXPECT_DOUBLE_EQ(magic::FractionalSkillLevel(2), 4.25);
    EXPECT_EQ(magic::SkillLevel(3), 0);
    EXPECT_DOUBLE_EQ(magic::FractionalSkillSum(), 16.75);
}

TEST_F(MagicActions, WordsGoOverTheSpeakerAndAreDroppedForAbsentCharacters) {
    // Clearing channel 23 first means the handler called below can only be the one
    // RegisterMagicChannels installs.
    protocol::RegisterChannelHandler(23, nullptr);
    magic::RegisterMagicChannels();
    // First byte the speaker's id, the rest the words shown in its bubble.
    uint8_t player[] = {kOtherPlayer, 'P', 'o', 'r'};
    protocol::ChannelHandlerOf(23)(player, sizeof player);
    EXPECT_EQ(world::TheEntities().FindCharacter(kOtherPlayer)->bubble, std::optional<std::string>("Por"));
    uint8_t fizzle[] = {kOwnId, magic::kFizzleByte};
    protocol::ChannelHandlerOf(23)(fizzle, sizeof fizzle);
    EXPECT_EQ(world::TheEntities().Own()->bubble, std::optional<std::string>(magic::kFizzleText));
    // A set top bit marks a monster number: 0x80 | 20 lands on the monster's entity.
    uint8_t monster[] = {0x80 | kMonsterNumber, 'G', 'r'};
    protocol::ChannelHandlerOf(28)(monster, sizeof monster);
    EXPECT_EQ(world::TheEntities().FindCharacter(world::kMonsterIdBase + kMonsterNumber)->bubble, std::optional<std::string>("Gr"));
    // Unknown speakers and a payload with no words are dropped, leaving the player's earlier
    // bubble "Por" in place.
    uint8_t absent[] = {0x80 | 99, 'X'};
    protocol::ChannelHandlerOf(199)(absent, sizeof absent);
    uint8_t absentPlayer[] = {200, 'X'};
    protocol::ChannelHandlerOf(23)(absentPlayer, sizeof absentPlayer);
    uint8_t empty[] = {kOtherPlayer};
    protocol::ChannelHandlerOf(23)(empty, sizeof empty);
    EXPECT_EQ(world::TheEntities().FindCharacter(kOtherPlayer)->bubble, std::optional<std::string>("Por"));
}

}  // namespace
