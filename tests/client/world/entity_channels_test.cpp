// The entity channels: payloads in, entity fields and requests out, with the bad input each must
// drop or repair.
#include <gtest/gtest.h>

#include <filesystem>

#include "entity_fixture.h"
#include "temp_folder.h"
#include "world/entities/titles.h"
#include "world/upward_slots.h"
#include "world/world_client.h"

namespace world {
namespace {

using entity_test::AddP15;
using entity_test::Bytes;
using entity_test::PlayerA;
using entity_test::PutI16;
using entity_test::Sent;

// Fixture for feeding raw payloads into the entity channel handlers. It reads back what they did
// through the entity list, the requests collected in sent, and the clock in now. folder is the
// game directory that EnterAMap points the world at.
class EntityChannels : public entity_test::EntityWorldTest {
protected:
    testing_support::TempFolder folder;
    // Encodes the record and hands it to the player-update channel, so a test only has to set the
    // fields it cares about on PlayerA.
    void Player(const PlayerA& a) {
        const Bytes b = a.Encode();
        OnPlayerUpdate(b.data(), b.size());
    }
    // Builds a 'b' '!' message: the slot byte followed by the raw name bytes, with no length and
    // no terminator, so the name runs to the end of the payload.
    void Name(uint8_t slot, const std::string& name) {
        Bytes b = {'b', '!', slot};
        b.insert(b.end(), name.begin(), name.end());
        OnPlayerUpdate(b.data(), b.size());
    }
    // Monster messages name the map they are for.
    void EnterAMap() { ASSERT_TRUE(TheWorld().CurrentMap() == 1 || (TheWorld().SetGameDirectory(folder.String()), TheWorld().EnterMap(1, 30, 30, 0))); }
    // Counts the collected requests on one channel, for checks that ignore order and other
    // channels.
    size_t SentOn(uint8_t channel) const {
        return static_cast<size_t>(std::count_if(sent.begin(), sent.end(), [channel](const Sent& s) { return s.channel == channel; }));
    }
    // Layout: the slot, then six P15 values (x, y, three fixed values, then the revision), then
    // five trailing bytes. Only the revision differs between the updates the test sends, which is
    // what decides whether the appearance is asked for again.
    static Bytes CharacterUpdate(uint8_t slot, uint32_t x, uint32_t y, uint32_t revision) {
        Bytes b = {slot};
        for (uint32_t v : {x, y, 16000u, 10u, 0u, revision}) AddP15(b, v);
        b.insert(b.end(), {1, 0, 8, 0, 9});
        return b;
    }
};

// PlayerA's defaults give slot 5 at (100, 120), which is what the figure is expected to show.
// Helmet 77 lies past the item table, so it is read as 0. Speed 127 comes out as 16.0.
TEST_F(EntityChannels, PlayerUpdateFillsTheFigureAndAsksItsNameUntilItArrives) {
    PlayerA a;
    a.karma = 60;
    a.armour = 4;
    a.weapon = 6;
    a.helmet = 77;  // past the item table
    a.speed = 127;
    Player(a);
    Entity* e = TheEntities().FindCharacter(5);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(TheEntities().Head(), e);
    EXPECT_EQ(e->targetX, 100);
    EXPECT_EQ(e->targetY, 120);
    EXPECT_EQ(e->x, 100) << "an unnamed figure is placed at once";
    EXPECT_EQ(e->facing, 2u);
    EXPECT_EQ(e->karma, 60);
    EXPECT_EQ(e->armour, 4);
    EXPECT_EQ(e->weapon, 6);
    EXPECT_EQ(e->helmet, 0);
    EXPECT_FLOAT_EQ(e->speed, 16.0f);
    EXPECT_EQ(e->title.value_or("?"), "the Noble");
    // The only request after the first update is the name request on channel 7 for slot 5.
    EXPECT_EQ(sent, (std::vector<Sent>{{7, {5}}}));

    // Every movement message asks again, without spacing, until the name comes.
    a.x = 101;
    // Two more updates before the name arrives bring the count on channel 7 to 3; after the name,
    // a further update adds none.
    Player(a);
    Player(a);
    EXPECT_EQ(SentOn(7), 3u);
    Name(5, "Ada");
    a.x = 102;
    Player(a);
    EXPECT_EQ(SentOn(7), 3u);
    EXPECT_EQ(e->name.value_or(""), "Ada");
    EXPECT_EQ(ThePlayerNames().Name(5).value_or(""), "Ada");
    EXPECT_EQ(e->targetX, 102);
    // x is 101 because the unnamed updates placed the figure directly. Once named, only the target
    // moves, to 102.
    EXPECT_EQ(e->x, 101) << "a named figure walks on from where it was drawn";
}

// Expected look per body byte: 'c' hides the figure, 0 dresses it, and 130 and 3 become looks 2
// and 3.
TEST_F(EntityChannels, PlayerUpdateBodiesAurasAndBadPayloads) {
    struct Case {
        uint8_t body;
        int32_t look;
    } cases[] = {{'c', kHiddenBody}, {0, kDressedBody}, {130, 2}, {3, 3}};
    for (const Case& c : cases) {
        PlayerA a;
        a.body = c.body;
        Player(a);
        EXPECT_EQ(TheEntities().FindCharacter(5)->look, c.look) << int(c.body);
    }
    PlayerA a;
    // Aura 2 attaches effect 31. Switching to aura 1 must drop 31 as well as add 30, so aura
    // effects replace each other instead of piling up.
    a.aura = 2;
    Player(a);
    Entity* e = TheEntities().FindCharacter(5);
    EXPECT_TRUE(HasEffect(*e, 31));
    a.aura = 1;
    Player(a);
    EXPECT_FALSE(HasEffect(*e, 31));
    EXPECT_TRUE(HasEffect(*e, 30));

    // Short payloads and places off the map change nothing.
    Bytes shortA = a.Encode();
    // 39 bytes is too short for the record. The off-map payload also switches to slot 9, so any
    // figure found at 9 could only have come from a bad payload.
    shortA.resize(39);
    a.slot = 9;
    Bytes off = a.Encode();
    // Writes -1, and then 512, as a 16-bit value at offset 2; neither may create slot 9.
    PutI16(off, 2, -1);
    OnPlayerUpdate(shortA.data(), shortA.size());
    OnPlayerUpdate(off.data(), off.size());
    PutI16(off, 2, 512);
    OnPlayerUpdate(off.data(), off.size());
    EXPECT_EQ(TheEntities().FindCharacter(9), nullptr);
    // A 'b' 'C' message that stops one byte after slot 4 must not create the figure.
    const uint8_t cut[] = {'b', 'C', 4, 1};
    OnPlayerUpdate(cut, sizeof cut);
    EXPECT_EQ(TheEntities().FindCharacter(4), nullptr);
}

TEST_F(EntityChannels, OwnCharacterKeepsItsPlaceAndFeedsThePaperDoll) {
    // Static so the capture-free lambda can reach them. calls is reset because statics outlive a
    // single run of the test.
    static EquipmentView shown;
    static int calls = 0;
    calls = 0;
    EntityUpwardSlotsFor().paperDoll = [](const EquipmentView& v) {
        shown = v;
        ++calls;
    };
    // With the login position set, the own character from the 'L' list message (id 7, name "Me")
    // starts at (50, 60).
    TheEntityState().loginSet = true;
    TheEntityState().loginX = 50;
    TheEntityState().loginY = 60;
    const uint8_t own[] = {'L', 7, 'M', 'e'};
    OnPlayerList(own, sizeof own);
    Entity* me = TheEntities().Own();
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->id, 7);
    EXPECT_EQ(me->x, 50);
    PlayerA a;
    a.slot = 7;
    a.shield = 5;
    // An update for the own slot leaves the character's target at the login spot. It still
    // re-anchors the view to the update's x of 100 and pushes the equipment, including shield 5,
    // to the paper doll exactly once.
    Player(a);
    EXPECT_EQ(me->targetX, 50) << "the own character is driven by the player";
    EXPECT_EQ(TheView().AnchorTileX(), 100);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(shown.shield, 5);
    // Leaving messages never take the own character away.
    const uint8_t leave[] = {'-', 7};
    OnPlayerList(leave, sizeof leave);
    const uint8_t leaveB[] = {'b', 'L', 7};
    OnPlayerUpdate(leaveB, sizeof leaveB);
    EXPECT_FALSE(IsNowhere(*me));
    // Clears the slot so later tests do not write into this test's statics.
    EntityUpwardSlotsFor().paperDoll = nullptr;
}

// The first sight of character 3 asks for both its name (channel 7) and its appearance (channel
// 51).
TEST_F(EntityChannels, CharacterUpdateSpacesNameAndAppearanceRequests) {
    const Bytes first = CharacterUpdate(3, 200, 210, 1);
    OnCharacterUpdate(first.data(), first.size());
    EXPECT_EQ(sent, (std::vector<Sent>{{7, {3}}, {51, {3}}}));
    sent.clear();
    OnCharacterUpdate(first.data(), first.size());
    EXPECT_TRUE(sent.empty()) << "in the same tick";
    now += 1000;
    OnCharacterUpdate(first.data(), first.size());
    // At now = 1000 nothing is re-asked: neither request may repeat this soon.
    EXPECT_TRUE(sent.empty()) << "within 1.5 s and 3 s";
    now += 600;
    // At now = 1600 the revision changes from 1 to 2, so only the appearance is asked again. The
    // name, asked at 0, is not yet due.
    const Bytes second = CharacterUpdate(3, 201, 210, 2);
    OnCharacterUpdate(second.data(), second.size());
    EXPECT_EQ(sent, (std::vector<Sent>{{51, {3}}}));
    sent.clear();
    // At now = 3100 the name is asked again; the appearance, asked at 1600, is not.
    now += 1500;
    OnCharacterUpdate(second.data(), second.size());
    EXPECT_EQ(sent, (std::vector<Sent>{{7, {3}}}));
    sent.clear();
    // The equipment message brings the revision and everything else the figure wears.
    Bytes equipment = {2, 0, 3, 0, 1, 1};
    for (uint32_t v : {30u, 20u, 4u, 0u, 5u, 0u, 0u, 300u}) AddP15(equipment, v);
    // Alignment byte 0x0D, rendered as "Villain, Ally", the same text BuildAlignmentText gives
    // below.
    equipment.push_back(0x0D);
    OnCharacterEquipment(equipment.data(), equipment.size());
    Entity* e = TheEntities().FindCharacter(3);
    EXPECT_EQ(e->knownLook, 2);
    EXPECT_EQ(e->hpMax, 30);
    EXPECT_EQ(e->shield, 5);
    EXPECT_EQ(e->weapon, 0) << "past the item table";
    EXPECT_EQ(e->alignmentText.value_or(""), "Villain, Ally");
    EXPECT_TRUE(HasEffect(*e, 30));
    now += 2000;
    // Two seconds on, the same revision-2 update asks nothing on channel 51, because the known
    // revision already matches.
    OnCharacterUpdate(second.data(), second.size());
    EXPECT_EQ(SentOn(51), 0u);
    // Cut after the slot: nothing is read.
    const Bytes cut(first.begin(), first.begin() + 6);
    OnCharacterUpdate(cut.data(), cut.size());
    // targetX keeps the 201 from the second update.
    EXPECT_EQ(e->targetX, 201);
}

TEST_F(EntityChannels, GroundItemsWholeRecordsGatesAndRemoval) {
    // Writes an 11-byte ground record: op byte, then id, x, y and type as 16-bit values at offsets
    // 1, 3, 5 and 7, then level and alt bytes.
    const auto record = [](Bytes& b, char op, int id, int x, int y, int type, uint8_t level, uint8_t alt) {
        const size_t at = b.size();
        b.resize(at + 11, 0);
        b[at] = static_cast<uint8_t>(op);
        PutI16(b, at + 1, id);
        PutI16(b, at + 3, x);
        PutI16(b, at + 5, y);
        PutI16(b, at + 7, type);
        b[at + 9] = level;
        b[at + 10] = alt;
    };
    Bytes add;
    record(add, '+', 1, 10, 11, 3, 0, 1);
    record(add, 'q', 2, 12, 13, 25000, 2, 0);  // the first byte speaks for all records
    record(add, '+', 3, 600, 13, 3, 0, 0);     // off the map: skipped
    record(add, '+', 4, 14, 15, 500, 0, 0);    // past the item table
    // Seven bytes of '+' are too short for an 11-byte record, so the reader must stop instead of
    // reading a partial item.
    add.resize(add.size() + 7, '+');           // a cut record
    OnGroundItems(add.data(), add.size());
    Entity* item = TheEntities().Find(kGroundItem, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->x, 10);
    EXPECT_EQ(item->look, 3);
    // An ordinary item of type 3 gets look 3, the name "item3" and speed 3.0.
    EXPECT_EQ(item->name.value_or(""), "item3");
    EXPECT_FLOAT_EQ(item->speed, 3.0f);
    Entity* gate = TheEntities().Find(kGate, 2);
    ASSERT_NE(gate, nullptr);
    // Type 25000 under the 'q' lead makes a gate with look 0 and the name "Ethereal Gate".
    EXPECT_EQ(gate->look, 0);
    EXPECT_EQ(gate->name.value_or(""), "Ethereal Gate");
    EXPECT_EQ(TheEntities().Find(kGroundItem, 3), nullptr);
    EXPECT_EQ(TheEntities().Find(kGroundItem, 4)->look, 1);
    // Three entities: items 1 and 4 and gate 2. Item 3 is off the map and the cut record is
    // dropped; item 4, added last, is the tail.
    EXPECT_EQ(TheEntities().Count(), 3u);
    EXPECT_EQ(TheEntities().Tail(), TheEntities().Find(kGroundItem, 4));

    // Each removal is '-' plus a 16-bit id. The final '-' 9 has only one id byte and must be
    // ignored. Removing 1 and 2 also takes the gate, leaving only item 4.
    const Bytes remove = {'-', 1, 0, '-', 2, 0, '-', 9};
    OnGroundItems(remove.data(), remove.size());
    EXPECT_EQ(TheEntities().Count(), 1u);

    // The compact form: x from the low 9 bits, y from g and the rest, level and alt from g.
    Bytes compact;
    AddP15(compact, 7);
    AddP15(compact, 3);
    // Worked example: the packed value (5 << 9) | 300 gives x = 300 from the low 9 bits. The g
    // byte (1 << 6) | (2 << 3) | 1 gives y = (1 << 6) | 5 = 69, level 2 and alt 1.
    AddP15(compact, (5u << 9) | 300u);
    compact.push_back(static_cast<uint8_t>((1 << 6) | (2 << 3) | 1));
    AddP15(compact, 8);  // cut after the id
    OnCompactGroundItems(compact.data(), compact.size());
    Entity* c = TheEntities().Find(kGroundItem, 7);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->x, 300);
    EXPECT_EQ(c->y, (1 << 6) | 5);
    EXPECT_EQ(c->level, 2);
    EXPECT_EQ(c->itemAlt, 1u);
    EXPECT_EQ(TheEntities().Find(kGroundItem, 8), nullptr);
}

TEST_F(EntityChannels, ScriptedAnimationsReadWholeRecordsOnly) {
    struct Case {
        size_t length;
        size_t created;
    } cases[] = {{0, 0}, {1, 0}, {9, 0}, {10, 1}, {19, 1}, {20, 2}, {25, 2}};
    for (const Case& c : cases) {
        ResetEntities();
        Bytes b(c.length, 0);
        // Fills only whole records: 16-bit values at offsets 2, 4 and 6, and animation 1 in byte
        // 9.
        for (size_t at = 0; at + 10 <= b.size(); at += 10) {
            PutI16(b, at + 2, 40);
            PutI16(b, at + 4, 41);
            PutI16(b, at + 6, 100);
            b[at + 9] = 1;
        }
        OnScriptedAnimations(b.data(), b.size());
        EXPECT_EQ(TheEntities().Count(), c.created) << c.length;
    }
    Bytes unknown(10, 0);
    unknown[9] = 2;  // past the animation table
    ResetEntities();
    OnScriptedAnimations(unknown.data(), unknown.size());
    EXPECT_EQ(TheEntities().Count(), 0u);
}

TEST_F(EntityChannels, MonsterRecordsByForm) {
    EnterAMap();
    const uint8_t map = static_cast<uint8_t>(TheWorld().CurrentMap());
    // Every record starts with a P15 of number * 4 + form: form 0 is full state, 1 is condition, 2
    // is a step.
    Bytes b = {map};
    // Full state of monster 0, type 1 (Rat), body 2, facing 3, name variant 2.
    AddP15(b, 0 * 4 + 0);
    // Fields per the comment above: type at bit 7, body at bit 15, facing at bit 23, name variant
    // at bit 26. The four bytes are appended low byte first.
    const uint32_t v = 5u | (1u << 7) | (2u << 15) | (3u << 23) | (2u << 26);
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    const uint32_t u = 30u | (40u << 9) | (7u << 18) | (1u << 25);
    // Here the high byte goes first, followed by the three low bytes. x 30 sits in the low 9 bits
    // and y 40 at bit 9.
    b.insert(b.end(), {static_cast<uint8_t>(u >> 24), static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8),
                       static_cast<uint8_t>(u >> 16)});
    // Condition of monster 0.
    AddP15(b, 0 * 4 + 1);
    AddP15(b, (3u << 7) | 27u);
    // Step of monster 0 to (31, 41).
    AddP15(b, 0 * 4 + 2);
    // Worked example: x 31 at bit 3, facing 4 in the low 3 bits, and y's low three bits (41 & 7 =
    // 1) at bit 12. The trailing byte carries 41 >> 3 = 5, giving y = 5 * 8 + 1 = 41.
    const uint32_t c = (31u << 3) | ((41u & 7) << 12) | 4u;
    AddP15(b, c);
    b.push_back(static_cast<uint8_t>(41u >> 3));
    // A condition for a monster nobody knows, then a record cut short.
    AddP15(b, 9 * 4 + 1);
    AddP15(b, 1);
    AddP15(b, 5 * 4 + 0);
    b.push_back(1);
    OnMonsterUpdates(b.data(), b.size());

    Entity* m = TheEntities().FindCharacter(kMonsterIdBase);
    ASSERT_NE(m, nullptr);
    // x stays at 30 from the full record, while the step only moves the target to (31, 41).
    EXPECT_EQ(m->x, 30) << "a new monster is placed at once";
    EXPECT_EQ(m->targetX, 31);
    EXPECT_EQ(m->targetY, 41);
    EXPECT_EQ(m->targetLevel, 1);
    EXPECT_EQ(m->hp, 100);
    EXPECT_EQ(m->mana, 3);
    EXPECT_EQ(m->look, 2);
    EXPECT_EQ(m->itemLook, 1);
    EXPECT_EQ(m->facing, 4u) << "the step record turns it while no step runs";
    EXPECT_EQ(m->name.value_or(""), "Big rat");
    EXPECT_FLOAT_EQ(m->speed, 0.0f);
    EXPECT_EQ(m->attackRate, 3);
    EXPECT_EQ(TheEntities().Count(), 1u);

    // Another map's records are not this map's monsters.
    Bytes other = b;
    // Changing only the map byte must make the whole payload ignored.
    other[0] = static_cast<uint8_t>(map + 1);
    ResetEntities();
    OnMonsterUpdates(other.data(), other.size());
    EXPECT_EQ(TheEntities().Count(), 0u);
}

TEST_F(EntityChannels, NamedAndHumanoidMonstersDeathsAndCorpses) {
    EnterAMap();
    const uint8_t map = static_cast<uint8_t>(TheWorld().CurrentMap());
    // Builds a full record for monster number on this map, with type at bit 7 and body at bit 15,
    // at position (20, 0).
    const auto full = [map](uint32_t number, uint32_t type, uint32_t body) {
        Bytes b = {map};
        AddP15(b, number * 4);
        const uint32_t v = (type << 7) | (body << 15);
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
        b.insert(b.end(), {0x80 | 0, 20, 0});  // 3-byte VarU31: x 20, y 0
        return b;
    };
    Bytes named = full(1, 3, 1);
    OnMonsterUpdates(named.data(), named.size());
    Entity* lord = TheEntities().FindCharacter(kMonsterIdBase + 1);
    // Type 3 with body 1 starts hidden under the placeholder name and asks channel 55 for its
    // appearance with the map, the number and a zero byte.
    EXPECT_EQ(lord->name.value_or(""), "Loading...");
    EXPECT_EQ(lord->look, kHiddenBody);
    EXPECT_EQ(sent, (std::vector<Sent>{{55, {map, 1, 0}}}));
    // The appearance reply: map, monster number, a 16-byte space-padded name at offset 3, then
    // 16-bit values at 19 and 21. The value 7 at 21 becomes the weapon, and the trailing spaces
    // are trimmed.
    Bytes look(34, 0);
    look[0] = map;
    look[1] = 1;
    const char name[] = "Lord Varn       ";
    std::copy(name, name + 16, look.begin() + 3);
    PutI16(look, 19, 0);
    PutI16(look, 21, 7);
    OnMonsterAppearance(look.data(), look.size());
    EXPECT_EQ(lord->name.value_or(""), "Lord Varn");
    EXPECT_EQ(lord->look, kDressedBody);
    EXPECT_EQ(lord->weapon, 7);
    sent.clear();
    now += 5000;
    // Five seconds later the same full record neither asks again nor puts the placeholder name
    // back.
    OnMonsterUpdates(named.data(), named.size());
    EXPECT_TRUE(sent.empty()) << "the appearance arrived";
    EXPECT_EQ(lord->name.value_or(""), "Lord Varn");

    // Type 2 is drawn dressed, with fixed gear and attack rate 9 that the record itself does not
    // carry.
    Bytes bandit = full(2, 2, 0);
    OnMonsterUpdates(bandit.data(), bandit.size());
    Entity* b = TheEntities().FindCharacter(kMonsterIdBase + 2);
    EXPECT_EQ(b->look, kDressedBody);
    EXPECT_EQ(b->armour, 4);
    EXPECT_EQ(b->shield, 5);
    EXPECT_EQ(b->helmet, 0);
    EXPECT_EQ(b->attackRate, 9);

    Bytes rat = full(3, 1, 1);
    OnMonsterUpdates(rat.data(), rat.size());
    // Action payloads lead with 0x80 | number; here it is monster 3 with action 6, giving sound 61
    // and one particle burst at (12, 20, 0, 0).
    const uint8_t act[] = {0x83, 6};
    OnMonsterAction(act, sizeof act);
    EXPECT_EQ(sounds, std::vector<int32_t>{61});
    // The blow and the death start the monster type's particle effects where the monster stands;
    // a type without them (the bandit has no attack effect) starts nothing.
    using Burst = std::array<int, 4>;
    EXPECT_EQ(particles, (std::vector<Burst>{{12, 20, 0, 0}}));
    const uint8_t banditActs[] = {0x82, 1};
    OnMonsterAction(banditActs, sizeof banditActs);
    EXPECT_EQ(particles.size(), 1u);
    const uint8_t deaths[] = {0x83};
    // Death turns monster 3 into a nameless corpse with id 3 at its x of 20 and removes the
    // monster.
    OnMonsterDeath(deaths, sizeof deaths);
    Entity* corpse = TheEntities().Find(kCorpse, 3);
    ASSERT_NE(corpse, nullptr);
    EXPECT_EQ(corpse->x, 20);
    EXPECT_FALSE(corpse->name.has_value());
    EXPECT_EQ(TheEntities().FindCharacter(kMonsterIdBase + 3), nullptr);
    const uint8_t banditDies[] = {0x82};
    OnMonsterDeath(banditDies, sizeof banditDies);
    // The bandit's death adds bursts 13 and 17. It leaves a dead copy instead of a corpse, and
    // that copy must not answer FindCharacter(0).
    EXPECT_EQ(particles, (std::vector<Burst>{{12, 20, 0, 0}, {13, 20, 0, 0}, {17, 20, 0, 0}}));
    EXPECT_EQ(TheEntities().FindCharacter(0), nullptr) << "a dead copy answers to no player's id";
    size_t copies = 0;
    TheEntities().ForEach([&copies](const Entity& e) { copies += e.deadCopy ? 1 : 0; });
    EXPECT_EQ(copies, 1u);

    // Channel 55: a corpse only for a body that leaves one.
    const uint8_t corpses[][6] = {{1, 10, 0, 11, 0, 0}, {2, 10, 0, 11, 0, 0}, {40, 10, 0, 11, 0, 0}};
    const size_t before = TheEntities().Count();
    for (const auto& c : corpses) OnCorpse(c, sizeof c);
    EXPECT_EQ(TheEntities().Count(), before + 1);
}

TEST_F(EntityChannels, TeleportAndMapChangeCheckBeforeTheyMove) {
    // Shadows the fixture's folder, so the NM*.MAP checks below look in this directory.
    testing_support::TempFolder folder;
    TheWorld().SetGameDirectory(folder.String());
    ASSERT_TRUE(TheWorld().EnterMap(1, 100, 100, 0));
    TheEntityState().loginSet = true;
    TheEntityState().loginX = 100;
    TheEntityState().loginY = 100;
    const uint8_t own[] = {'L', 2, 'M', 'e'};
    OnPlayerList(own, sizeof own);
    Entity* me = TheEntities().Own();

    // x and y as 16-bit values, then a final byte. A valid teleport moves the character and the
    // view together and freezes input for 3.0.
    const uint8_t teleport[] = {110, 0, 120, 0, 1};
    OnOwnTeleport(teleport, sizeof teleport);
    EXPECT_EQ(me->x, 110);
    EXPECT_EQ(me->y, 120);
    EXPECT_EQ(TheView().x, 110);
    EXPECT_FLOAT_EQ(TheEntityState().freezeTime, 3.0f);
    // x 512, x 0xFFFF and a final byte of 2 are each refused, leaving the character at (110, 120).
    const uint8_t bad[][5] = {{0x00, 0x02, 120, 0, 1}, {0xFF, 0xFF, 120, 0, 1}, {5, 0, 5, 0, 2}};
    for (const auto& t : bad) OnOwnTeleport(t, sizeof t);
    EXPECT_EQ(me->x, 110);
    EXPECT_EQ(me->y, 120);

    struct Case {
        Bytes payload;
        int map, x;
    } cases[] = {
        {{200, 0, 10, 0, 10, 0, 0}, 1, 110},     // map 200: refused, no file
        {{2, 0, 0, 2, 10, 0, 0}, 1, 110},        // x 512
        {{2, 0, 10, 0, 10, 0, 9}, 1, 110},       // level 9
        {{2, 0, 10, 0, 10}, 1, 110},             // cut
        {{2, 0, 30, 0, 40, 0}, 2, 30},           // no level byte: the current level
    };
    for (const Case& c : cases) {
        OnMapChange(c.payload.data(), c.payload.size());
        EXPECT_EQ(TheWorld().CurrentMap(), c.map);
        EXPECT_EQ(me->x, c.x);
    }
    // A refused map must not create a map file, while the accepted map 2 does.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "NM200.MAP"));
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "NM2.MAP"));
    EXPECT_EQ(TheView().AnchorTileX(), 30);
    EXPECT_TRUE(TheEntityState().mapChanged);
}

TEST_F(EntityChannels, DecorationsEffectsActionsAndLongNames) {
    Bytes stat;
    AddP15(stat, 4);
    // Static record: P15 id, two bytes, then P15 x and y. Sending it twice must still leave one
    // entity.
    stat.insert(stat.end(), {3, 0});
    AddP15(stat, 50);
    AddP15(stat, 60);
    Bytes twice = stat;
    twice.insert(twice.end(), stat.begin(), stat.end());
    OnStaticDecorations(twice.data(), twice.size());
    Entity* d = TheEntities().Find(kStaticDecoration, 4);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->look, 441);
    // The start frame is only bounded to -15..0, so the test checks the range instead of a value.
    EXPECT_LE(d->frame, 0);
    EXPECT_GE(d->frame, -15);
    EXPECT_EQ(TheEntities().Count(), 1u);
    Bytes going;
    AddP15(going, 4);
    OnDecorationsGoing(going.data(), going.size());
    EXPECT_EQ(d->frame, 24);

    Bytes dir;
    AddP15(dir, 6);
    // Worked example: the byte's bits above 3 give hp 5. Its low bits, 2, set the frame: 11 - (2 *
    // 2 - 2 + 1) = 8.
    dir.insert(dir.end(), {static_cast<uint8_t>(0x80 | (5 << 3) | 2), 3});
    AddP15(dir, 50);
    AddP15(dir, 61);
    dir.push_back(1);
    OnDecorations(dir.data(), dir.size());
    Entity* door = TheEntities().Find(kDecoration, 6);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->look, 434);
    EXPECT_EQ(door->frame, 11 - (2 * 2 - 2 + 1));
    EXPECT_EQ(door->hp, 5);
    // Removal is per kind, so id 4 is not matched against the static decoration with that id.
    OnDecorationsRemoved(going.data(), going.size());  // id 4 is no kind-6 entity
    EXPECT_FALSE(IsNowhere(*d));
    Bytes gone;
    AddP15(gone, 6);
    OnDecorationsRemoved(gone.data(), gone.size());
    EXPECT_TRUE(IsNowhere(*door));

    PlayerA a;
    Player(a);
    Entity* p = TheEntities().FindCharacter(5);
    // The third byte is 0x80 | 5, naming slot 5. Effect 12 must attach; the record with lead byte
    // 7 and effect 13 must not.
    const uint8_t effects[][3] = {{1, 12, 0x85}, {1, 200, 0x85}, {7, 13, 0x85}, {0, 14, 0x85}};
    for (const auto& e : effects) OnAttachedEffect(e, sizeof e);
    EXPECT_TRUE(HasEffect(*p, 12));
    EXPECT_FALSE(HasEffect(*p, 13));
    const uint8_t flash[] = {5};
    OnFlash(flash, sizeof flash);
    EXPECT_TRUE(HasEffect(*p, 3));

    p->gender = 1;
    // With gender 1, action 3 sets animSub 14 and plays sound 108; unknown action 60 leaves
    // animSub as it was.
    const uint8_t laugh[] = {5, 3};
    OnCharacterAction(laugh, sizeof laugh);
    EXPECT_EQ(p->animSub, 14);
    EXPECT_EQ(sounds, std::vector<int32_t>{108});
    const uint8_t none[] = {5, 60};
    OnCharacterAction(none, sizeof none);
    EXPECT_EQ(p->animSub, 14);

    // A name of 32 KB without a terminator is cut, not read past.
    Bytes huge = {'+', 9};
    huge.resize(32 * 1024, 'x');
    OnPlayerList(huge.data(), huge.size());
    ASSERT_TRUE(ThePlayerNames().Name(9).has_value());
    // The stored name is capped at 255 characters.
    EXPECT_EQ(ThePlayerNames().Name(9)->size(), 255u);
}

TEST_F(EntityChannels, DeathsResetsBodiesStrikesAndParalysis) {
    // Statics for the same reason as the paper-doll test: the slot lambdas capture nothing.
    static int ownDeaths = 0, resets = 0, notices = 0;
    ownDeaths = resets = notices = 0;
    EntityUpwardSlotsFor().ownDeath = [] { ++ownDeaths; };
    EntityUpwardSlotsFor().ownReset = [] { ++resets; };
    EntityUpwardSlotsFor().deathNotice = [](const uint8_t*, size_t) { ++notices; };
    const uint8_t own[] = {'L', 7, 'M', 'e'};
    OnPlayerList(own, sizeof own);
    // 'b' 'J' makes a hidden figure with the armour; 'b' 'C' places one at once.
    const uint8_t wear[] = {'b', 'J', 9, 0, 4, 0};
    OnPlayerUpdate(wear, sizeof wear);
    Entity* p = TheEntities().FindCharacter(9);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->look, kHiddenBody);
    EXPECT_EQ(p->armour, 4);
    // Worked example: x = 20 + 1 * 256 = 276 and y = 30 + 256 = 286, both read low byte first.
    const uint8_t place[] = {'b', 'D', 9, 20, 1, 30, 1};
    OnPlayerUpdate(place, sizeof place);
    EXPECT_EQ(p->x, 276);
    EXPECT_EQ(p->targetY, 286);

    const uint8_t dies[] = {9};
    OnCharacterDeath(dies, sizeof dies);
    // The death animation is one of two, so either value is accepted.
    EXPECT_TRUE(p->animSub == 5 || p->animSub == 6);
    const uint8_t iDie[] = {7};
    OnCharacterDeath(iDie, sizeof iDie);
    EXPECT_TRUE(TheEntityState().ownDeath);
    const uint8_t zero[] = {0, 1};
    // After the three death messages the own-death slot and the death notice have each run exactly
    // once.
    OnCharacterDeath(zero, sizeof zero);
    EXPECT_EQ(ownDeaths, 1);
    EXPECT_EQ(notices, 1);
    const uint8_t resetOwn[] = {'D', 7}, resetOther[] = {'D', 9};
    // Resetting the own id clears the death state, stands the character and runs the reset slot;
    // resetting another id removes that figure.
    OnCharacterReset(resetOwn, sizeof resetOwn);
    Entity* me = TheEntities().Own();
    EXPECT_FALSE(TheEntityState().ownDeath);
    EXPECT_EQ(me->animName, "stand");
    EXPECT_FLOAT_EQ(me->idleTime, 180.0f);
    EXPECT_EQ(resets, 1);
    OnCharacterReset(resetOther, sizeof resetOther);
    EXPECT_TRUE(IsNowhere(*p));

    // Body 99 hides the figure and cuts its bubble short; a strike asks for a blow.
    PlayerA a;
    a.slot = 12;
    Player(a);
    Entity* q = TheEntities().FindCharacter(12);
    q->bubbleTime = 40.0f;
    const uint8_t hide[] = {12, 99};
    OnBodyChange(hide, sizeof hide);
    EXPECT_EQ(q->look, kHiddenBody);
    // Body 99 also shortens a 40-unit bubble to 0.1.
    EXPECT_FLOAT_EQ(q->bubbleTime, 0.1f);
    const uint8_t strike[] = {12, 6};
    OnCharacterStrike(strike, sizeof strike);
    EXPECT_EQ(q->facing, 6u);
    EXPECT_EQ(q->animating, 1);
    EXPECT_TRUE(q->animSub == 3 || q->animSub == 4);

    // Paralysis holds the own character for 28 units, not renewed while it runs.
    OnParalyzed(nullptr, 0);
    EXPECT_FLOAT_EQ(TheEntityState().freezeTime, 28.0f);
    TheEntityState().freezeTime = 5.0f;
    OnParalyzed(nullptr, 0);
    EXPECT_FLOAT_EQ(TheEntityState().freezeTime, 5.0f);
    // Restores default slots so no later test calls these lambdas.
    EntityUpwardSlotsFor() = EntityUpwardSlots{};
}

TEST(EntityTexts, TitlesAndAlignment) {
    // One skill whose profession is padded with spaces. Profession 1 yields "Smith" trimmed, and 9
    // is past the table and adds nothing.
    client::data::g_gameData.skills.assign(1, client::data::Skill{});
    client::data::g_gameData.skills[0].profession = " Smith ";
    struct TitleCase {
        int karma, level, profession;
        const char* title;
    } titles[] = {
        {0, 4, 0, ""},          {60, 0, 9, "the Noble Person"}, {-6000, 199, 1, "the Devil Incarnate Divine Smith"},
        {11, 5, 0, "the Humble Novice"}, {-11, 0, 0, "the Savage"}, {5001, 98, 0, "the Angelic Master"},
    };
    for (const TitleCase& c : titles) EXPECT_EQ(BuildTitle(c.karma, c.level, c.profession), c.title);
    struct AlignCase {
        uint8_t a;
        const char* text;
    } aligns[] = {{0, ""}, {0x70, ""}, {0x0D, "Villain, Ally"}, {0x09, "Murderer, Ally"}, {0x03, "Fellow"}, {0x4C, "Villain, High Priest"},
                  {0x64, "Criminal"}, {0x1F, "Villain, Fellow, Believer"}};
    for (const AlignCase& c : aligns) EXPECT_EQ(BuildAlignmentText(c.a), c.text) << int(c.a);
    // Clears the shared game data so the skill does not leak into other tests.
    client::data::ClearGameData();
}

}  // namespace
}  // namespace world
