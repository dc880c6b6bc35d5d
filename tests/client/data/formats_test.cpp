// Every data file format: round trips through writer and reader, the layout checked against records
// assembled byte by byte (so a wrong offset in both reader and writer is still caught), and the
// rules each reader applies to what it finds.
#include <gtest/gtest.h>

#include "game_data_fixtures.h"

namespace {

using namespace gamedata_test;
using formats::StoreU16;
using formats::StoreU32;

// Checks each data file format in two ways: writing records with the fixture writers and parsing
// them back, and parsing records assembled byte by byte at fixed offsets, so the reader's layout
// is tested apart from the writer's. Put16 and PutText write into a buffer the test has zeroed or
// filled with blanks. Put16 converts any int to uint16_t, so -3 is stored as 0xFFFD. PutText
// copies only the characters, with no terminator. The tests also cover each reader's rules: record
// counts, blank or zero-ended texts, default sizes, a check byte, and extension files merged into
// tables already parsed.
void Put16(Bytes* file, size_t at, int value) { StoreU16(file->data() + at, static_cast<uint16_t>(value)); }
void PutText(Bytes* file, size_t at, const std::string& text) { std::copy(text.begin(), text.end(), file->begin() + at); }

TEST(ObjectsFile, RoundTripKeepsEveryFieldAndTheKeptBytes) {
    // Two rich items and a default one named Apple, compared through WithoutStored, with the two
    // stored bytes checked directly afterwards.
    std::vector<ItemType> items = {RichItem(1), RichItem(2), ItemType{}};
    items[2].name = "Apple";
    items[1].stored[50] = 0x77;  // a kept field travels on
    items[1].stored[300] = 0x55;  // and so does a byte the client never reads
    const Bytes file = WriteObjects(items);
    // The file is exactly three records long, so the writer adds neither a header nor padding.
    ASSERT_EQ(file.size(), 3 * kObjectRecordSize);
    const std::vector<ItemType> read = ParseObjects(file);
    ASSERT_EQ(read.size(), 3u);
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(WithoutStored(read[i]), WithoutStored(items[i])) << i;
    EXPECT_EQ(read[1].stored[50], 0x77);
    EXPECT_EQ(read[1].stored[300], 0x55);
    EXPECT_EQ(WriteObjects(read), file) << "reading and writing again changes nothing";
}

TEST(ObjectsFile, FieldsSitAtTheirOffsets) {
    Bytes file(kObjectRecordSize, 0);
    // The name field is 25 bytes padded with blanks, and the trailing blanks are dropped on
    // reading; the plural name starts right after it, at 25.
    PutText(&file, 0, "Long Bow                 ");
    PutText(&file, 25, "Long Bows");
    // The picture numbers are split: worldPicture takes its low byte from 52 and its high byte
    // from 149, so 0x34 and 0x12 read as 0x1234; inventoryPicture pairs 53 with 150 in the same
    // way.
    file[52] = 0x34;
    file[149] = 0x12;
    file[53] = 0x78;
    file[150] = 0x56;
    file[54] = 5;
    // The requirements are not contiguous: strength, intellect and stamina are at 55, 57 and 59;
    // constitution, defense and magic at 137, 139 and 141; and level at 151.
    Put16(&file, 55, 40);
    Put16(&file, 57, 41);
    Put16(&file, 59, 42);
    Put16(&file, 137, 43);
    Put16(&file, 139, 44);
    Put16(&file, 141, 45);
    Put16(&file, 151, 46);
    // valueA is signed: the stored 0xFFFD reads back as -3.
    Put16(&file, 67, -3);
    file[71] = 5;
    file[76] = 99;
    // Each stat bonus byte carries a bias of 127, so the third byte, 129, reads as Strength +2.
    for (int i = 0; i < 6; ++i) file[81 + i] = static_cast<uint8_t>(127 + i);  // Stamina 0 ... Magic +5
    // The 0xFFFF at 100 reads as a uniqueMarker of -1, the signed value.
    Put16(&file, 100, 0xFFFF);
    // Resistances are two bytes each from 161, so index 5 is at 171.
    Put16(&file, 161 + 2 * 5, -7);  // Paralysis
    // The gold value is an unsigned 32-bit field at 157 to 160, just before the resistances.
    StoreU32(file.data() + 157, 123456);
    // The spell bonus spell is at 198 and its levels at 200; the quest item flag is the single
    // byte at 191.
    Put16(&file, 198, 4);
    Put16(&file, 200, 2);
    file[191] = 1;
    const ItemType item = ParseObjects(file).at(0);
    EXPECT_EQ(item.name, "Long Bow");
    EXPECT_EQ(item.pluralName, "Long Bows");
    EXPECT_EQ(item.worldPicture, 0x1234);
    EXPECT_EQ(item.inventoryPicture, 0x5678);
    EXPECT_EQ(item.typeCode, 5);
    EXPECT_EQ((std::array<int, 7>{item.strengthRequired, item.intellectRequired, item.staminaRequired,
                                  item.constitutionRequired, item.defenseRequired, item.magicRequired,
                                  item.levelRequired}),
              (std::array<int, 7>{40, 41, 42, 43, 44, 45, 46}));
    EXPECT_EQ(item.valueA, -3);
    EXPECT_EQ(item.weaponClass, 5);
    EXPECT_EQ(item.maximumDamage, 99);
    EXPECT_EQ(item.statBonuses[kItemStamina], 0);
    EXPECT_EQ(item.statBonuses[kItemStrength], 2);
    EXPECT_EQ(item.statBonuses[kItemMagic], 5);
    EXPECT_EQ(item.uniqueMarker, -1);
    EXPECT_EQ(item.resistances[kResistParalysis], -7);
    EXPECT_EQ(item.goldValue, 123456u);
    EXPECT_EQ(item.spellBonusSpell, 4);
    EXPECT_EQ(item.spellBonusLevels, 2);
    EXPECT_EQ(item.questItem, 1);
}

TEST(ObjectsFile, CountIsWholeRecordsAndBlankNamesAreEmpty) {
    // The counts show one record is 499 bytes: 998 bytes hold two records, the two extra bytes of
    // 1000 are ignored, and 498 bytes hold none.
    EXPECT_EQ(ParseObjects(Bytes(998, 0)).size(), 2u);
    EXPECT_EQ(ParseObjects(Bytes(1000, 0)).size(), 2u);
    EXPECT_EQ(ParseObjects(Bytes(498, 0)).size(), 0u);
    // A record made entirely of blanks gives an empty name.
    Bytes file(kObjectRecordSize, ' ');
    EXPECT_EQ(ParseObjects(file).at(0).name, "");
    file[3] = 0;  // a zero ends the text wherever it stands
    file[0] = 'A';
    file[5] = 'B';
    // The B after the zero is never read.
    EXPECT_EQ(ParseObjects(file).at(0).name, "A");
}

TEST(ObjectsFile, LightSurvivesOnlyWithItsCheckByte) {
    Bytes file(kObjectRecordSize, 0);
    file[175] = 1;
    Put16(&file, 176, 150);
    Put16(&file, 178, 10);
    Put16(&file, 180, 20);
    Put16(&file, 182, 30);
    file[184] = 2;
    file[190] = 45;  // 255 - ((150 + 10 + 20 + 30 + 0) & 0xFF)
    ItemType item = ParseObjects(file).at(0);
    EXPECT_EQ(item.light.givesLight, 1);
    EXPECT_EQ(item.light.radius, 150);
    EXPECT_EQ(item.light.colour, (std::array<int16_t, 3>{10, 20, 30}));
    EXPECT_EQ(item.light.kind, 2);

    // With 150, 10, 20 and 30 the sum is 210, so the check byte must be 45. With 46 the reader
    // discards the light and zeroes every field, givesLight and kind included.
    file[190] = 46;
    item = ParseObjects(file).at(0);
    EXPECT_EQ(item.light, ItemLight{}) << "a wrong check byte clears every light field";
}

TEST(TintMatrix, DecodesBothHalvesAndZero) {
    const std::pair<uint8_t, int> cases[] = {{0, 0}, {128, 3}, {191, 255}, {255, 510}, {127, -4}, {64, -257}, {1, -510}};
    // Zero stands alone at 0; codes from 128 up give positive values and codes below give negative
    // ones, reaching 510 and -510 at the two ends.
    for (auto [code, value] : cases) EXPECT_EQ(DecodeTintByte(code), value) << int(code);
    TintCodes codes{};
    // The codes run column by column in steps of three, so index 1 is row 1 of column 0 and index
    // 3 is row 0 of column 1.
    codes[1] = 191;  // row 1, column 0
    codes[3] = 191;  // row 0, column 1
    const TintMatrix matrix = DecodeTintMatrix(codes);
    EXPECT_EQ(matrix[1][0], 255);
    EXPECT_EQ(matrix[0][1], 255);
    EXPECT_EQ(matrix[0][0], 0);
}

TEST(MonstersFile, RoundTripAndLayout) {
    std::vector<MonsterType> monsters = {RichMonster(1), RichMonster(2)};
    monsters[0].stored[20] = 0x42;  // kept bytes travel on
    const Bytes file = WriteMonsters(monsters);
    ASSERT_EQ(file.size(), 2 * kMonsterRecordSize);
    const std::vector<MonsterType> read = ParseMonsters(file);
    ASSERT_EQ(read.size(), 2u);
    for (size_t i = 0; i < monsters.size(); ++i) EXPECT_EQ(WithoutStored(read[i]), WithoutStored(monsters[i]));
    EXPECT_EQ(read[0].stored[20], 0x42);

    // Filled with blanks so every text left unset reads as empty; the 100 bytes after the first
    // record do not make a second one.
    Bytes raw(kMonsterRecordSize + 100, ' ');  // one record and a partial one
    PutText(&raw, 0, "Rat");
    // Speed is at 58; the 1 at 62 is what makes Talks() true in this record.
    Put16(&raw, 58, 4);
    Put16(&raw, 62, 1);
    StoreU32(raw.data() + 771, 9);
    // Alternative names are 20-byte fields starting at 438, so name 4 begins at 518.
    PutText(&raw, 438 + 20 * 4, "Rat King");
    raw[905] = 1;
    Put16(&raw, 907 + 2 * 5, 77);  // helmet
    Put16(&raw, 960, 3);
    raw[966] = 12;
    const std::vector<MonsterType> parsed = ParseMonsters(raw);
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed[0].name, "Rat");
    EXPECT_EQ(parsed[0].speed, 4);
    EXPECT_TRUE(parsed[0].Talks());
    EXPECT_EQ(parsed[0].alternativeNames[4], "Rat King");
    EXPECT_EQ(parsed[0].alternativeNames[0], "");
    EXPECT_EQ(parsed[0].humanoid, 1);
    EXPECT_EQ(parsed[0].equipment[5], 77);
    EXPECT_EQ(parsed[0].lightRadius, 3);
    EXPECT_EQ(parsed[0].deathEffect, 12);
    EXPECT_EQ(parsed[0].text, "") << "a text of blanks is empty";
}

TEST(PrefixSuffixFile, RoundTripLayoutAndBlankName) {
    std::vector<Affix> affixes = {RichAffix("Sharp", 1), RichAffix("of the Bear", 40)};
    const Bytes file = WriteAffixes(affixes);
    ASSERT_EQ(file.size(), 2 * kAffixRecordSize);
    const std::vector<Affix> read = ParseAffixes(file);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(WithoutStored(read[0]), WithoutStored(affixes[0]));
    EXPECT_EQ(WithoutStored(read[1]), WithoutStored(affixes[1]));

    Bytes raw(kAffixRecordSize, 0);
    // The 32-byte name field is all blanks and reads as empty. Stats start at 34 and resistances
    // at 46, two bytes each.
    std::fill(raw.begin(), raw.begin() + 32, ' ');
    Put16(&raw, 34 + 2 * 5, 9);   // Strength
    Put16(&raw, 46 + 2 * 1, -4);  // Fire resistance
    Put16(&raw, 68, 15);          // knockback
    const Affix affix = ParseAffixes(raw).at(0);
    EXPECT_EQ(affix.name, "");
    EXPECT_EQ(affix.stats[kAffixStrength], 9);
    EXPECT_EQ(affix.resistances[kResistFire], -4);
    EXPECT_EQ(affix.knockbackChance, 15);
}

TEST(ResourceTables, FloorsRoundTripAndBlankHeight) {
    std::vector<Floor> floors = {{-4, 50, 3, 40, 0x00010003}, {7, -20, 7, 64, 0xFFFFFFFF}};
    std::vector<Floor> read;
    // ParseFloors fills the vector it is given and reports success separately.
    ASSERT_TRUE(ParseFloors(WriteFloors(floors), &read));
    EXPECT_EQ(read, floors);

    // Put16 at 6 gives floor 0 a height of 48. Floor 1's height field is two blank bytes, which
    // the reader replaces with 32, and the five trailing bytes add no floor.
    Bytes raw(2 * kFloorRecordSize + 5, 0);  // the second floor's height field holds two blanks
    raw[kFloorRecordSize + 6] = ' ';
    raw[kFloorRecordSize + 7] = ' ';
    Put16(&raw, 6, 48);
    ASSERT_TRUE(ParseFloors(raw, &read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].imageHeight, 48);
    EXPECT_EQ(read[1].imageHeight, 32);
}

TEST(ResourceTables, WallsWithExtensionsRoundTrip) {
    Wall a;
    a.width = 64;
    a.height = 96;
    a.animation = 3;
    a.flags = wall_flag::kDoor | wall_flag::kBlocksUntilOpen;
    a.stepValues = 0x00C40000;
    a.kept = -9;
    FillFrom(&a.lightRadius, 1);
    FillFrom(&a.lightRed, 200, 7);
    a.blendMode = 16;
    a.blendValue = -70000;
    Wall b;
    b.flags = wall_flag::kWalkable;
    const std::vector<Wall> walls = {a, b};
    std::vector<Wall> read;
    ASSERT_TRUE(ParseWalls(WriteWalls(walls), &read));
    // The extension file is parsed into the walls already read, so ParseWalls runs first; the
    // light and blend fields come only from the extension.
    ASSERT_TRUE(ParseWallExtensions(WriteWallExtensions(walls), &read));
    EXPECT_EQ(read, walls);
    EXPECT_EQ(read[0].StepValue(1), 1);
    EXPECT_EQ(read[0].StepValue(3), 3);
}

TEST(ResourceTables, WallRules) {
    // 48 bytes: the unused record 0 and wall 1.
    Bytes raw(kMinimumWallFileSize, 0);
    StoreU32(raw.data() + 24 + 4, 90);   // height, but no width
    StoreU32(raw.data() + 24 + 8, 5);
    StoreU32(raw.data() + 24 + 12, wall_flag::kTransparent | wall_flag::kHeightSteps);
    StoreU32(raw.data() + 24 + 16, 0xFFFF0000);
    std::vector<Wall> walls;
    ASSERT_TRUE(ParseWalls(raw, &walls));
    ASSERT_EQ(walls.size(), 1u);
    // Because the width is zero, the reader replaces the given height, animation and step values
    // with 64 by 128 and nothing else. Only the flags stay, and blendMode starts at 1.
    EXPECT_EQ(walls[0].width, 64);
    EXPECT_EQ(walls[0].height, 128);
    EXPECT_EQ(walls[0].animation, 0);
    EXPECT_EQ(walls[0].stepValues, 0u);
    EXPECT_EQ(walls[0].flags, wall_flag::kTransparent | wall_flag::kHeightSteps) << "the flags stay";
    EXPECT_EQ(walls[0].blendMode, 1);

    // Extension: record 0 unused; a blend byte of 1 means mode 1 with value 0 whatever the value;
    // records beyond the wall count are ignored.
    Bytes extension(3 * kWallExtensionRecordSize, 0);
    extension[kWallExtensionRecordSize + 40] = 1;
    StoreU32(extension.data() + kWallExtensionRecordSize + 41, 1234);
    // Byte 8 of an extension record is lightRadius[0]. Record 2's 9 has no wall to go to, so the
    // table stays at one wall.
    extension[kWallExtensionRecordSize + 8] = 6;
    extension[2 * kWallExtensionRecordSize + 8] = 9;
    ASSERT_TRUE(ParseWallExtensions(extension, &walls));
    ASSERT_EQ(walls.size(), 1u);
    EXPECT_EQ(walls[0].blendMode, 1);
    EXPECT_EQ(walls[0].blendValue, 0);
    EXPECT_EQ(walls[0].lightRadius[0], 6);
}

TEST(ResourceTables, BodiesAndItemPictures) {
    Body body;
    body.width = 96;
    body.height = 80;
    body.reservedAfterSize = 1;
    body.attackFrames = 1;
    body.hovering = 1;
    body.reservedAfterHovering = 2;
    body.walkFrameCount = 8;
    body.walkBackAndForth = 1;
    body.attackSound = 14;
    body.deathSound = -16;
    body.attackBackAndForth = 1;
    body.attackFrameCount = 6;
    body.deathFrameCount = 5;
    body.reservedAfterDeathFrames = 3;
    body.groundFree = 1;
    body.reservedAfterGroundFree = {1, 2, 3, 4, 5};
    body.directionRows = 9;
    body.namedSprites = 1;
    body.reservedAfterNamedSprites = {6, 7, 8, 9};
    body.speedByte = 34;
    body.animationFlags = 1;
    std::vector<Body> bodies;
    // A fully set body and a default one make the round trip with their reserved fields included.
    ASSERT_TRUE(ParseBodies(WriteBodies(std::vector<Body>{body, Body{}}), &bodies));
    EXPECT_EQ(bodies, (std::vector<Body>{body, Body{}}));

    const std::vector<ItemPicture> pictures = {{32, 40, 7}, {20, 20, 0}};
    std::vector<ItemPicture> readPictures;
    ASSERT_TRUE(ParseItemPictures(WriteItemPictures(pictures), &readPictures));
    EXPECT_EQ(readPictures, pictures);
    Bytes raw(kItemPictureRecordSize, 0);
    // The width at offset 0 stays zero, so the height of 30 at 4 and the 5 at 8 are both replaced.
    StoreU32(raw.data() + 4, 30);
    StoreU32(raw.data() + 8, 5);
    ASSERT_TRUE(ParseItemPictures(raw, &readPictures));
    EXPECT_EQ(readPictures.at(0), (ItemPicture{48, 48, 0})) << "no width: the standard cell";
}

TEST(ResourceTables, ProjectilesWithLightsEffectsAndAnimations) {
    Projectile p;
    p.tempo = 5;
    p.reservedAfterTempo = 1;
    p.impactFrame = 9;
    p.imageGroup = 12;
    p.imageNumber = 300;
    FillFrom(&p.speedFactor, 1);
    FillFrom(&p.frameValue, 2);
    FillFrom(&p.fade, 3);
    FillFrom(&p.sound, 4);
    FillFrom(&p.nextRule, 5);
    FillFrom(&p.jumpTarget, 6);
    p.flags = 2;
    p.reservedAfterFlags = -1;
    p.reservedAtEnd = 779;
    FillFrom(&p.lightRadius, 100, 300);
    FillFrom(&p.lightRed, 7);
    FillFrom(&p.lightGreen, 8);
    FillFrom(&p.lightBlue, 9);
    p.extensionKept = 4;
    std::vector<Projectile> projectiles;
    ASSERT_TRUE(ParseProjectiles(WriteProjectiles(std::vector<Projectile>{p, Projectile{}}), &projectiles));
    // As with walls, the extension merges its light fields into the projectiles parsed just
    // before.
    ASSERT_TRUE(ParseProjectileExtensions(WriteProjectileExtensions(std::vector<Projectile>{p, Projectile{}}),
                                          &projectiles));
    EXPECT_EQ(projectiles, (std::vector<Projectile>{p, Projectile{}}));

    Effect e;
    e.tempo = 3;
    e.reservedAfterTempo = 4;
    e.attachValue = 1;
    e.drawnBehind = 1;
    FillFrom(&e.frameByteA, 10);
    FillFrom(&e.blendCode, 0);
    FillFrom(&e.picture, -70000, 1001);
    FillFrom(&e.offsetX, 100);
    FillFrom(&e.offsetY, 90);
    FillFrom(&e.sound, 1);
    FillFrom(&e.nextRule, 2);
    FillFrom(&e.jumpTarget, 3);
    FillFrom(&e.frameByteB, 4);
    e.drawingValue = -1543;
    e.behindDrawingValue = 1545;
    std::vector<Effect> effects;
    ASSERT_TRUE(ParseEffects(WriteEffects(std::vector<Effect>{Effect{}, e}), &effects));
    EXPECT_EQ(effects, (std::vector<Effect>{Effect{}, e}));

    Animation a;
    a.tempo = 7;
    a.imageGroup = 11;
    a.imageNumber = 12;
    int start = 0;
    // Each run starts from its own value, -300, -600 and so on, so reading a run from the wrong
    // place shows up as a mismatch.
    for (auto* run : {&a.width, &a.height, &a.offsetX, &a.offsetY, &a.sourceColumn, &a.sound, &a.blendCode,
                      &a.blendValue, &a.nextRule, &a.jumpTarget, &a.kept})
        FillFrom(run, start -= 300, 3);
    const Bytes animationFile = WriteAnimations(std::vector<Animation>{a});
    ASSERT_EQ(animationFile.size(), kAnimationRecordSize);
    std::vector<Animation> animations;
    ASSERT_TRUE(ParseAnimations(animationFile, &animations));
    EXPECT_EQ(animations, std::vector<Animation>{a});
    // The runs stand one after another: frame 0's height is value 131, its jump target value 1155.
    EXPECT_EQ(LoadI16(animationFile.data() + 2 * 131), a.height[0]);
    // Values 131 and 1155 are eight runs apart, so each run holds 128 values and the width run
    // begins at value 3.
    EXPECT_EQ(LoadI16(animationFile.data() + 2 * 1155), a.jumpTarget[0]);
}

// With a table of one projectile, only the first extension record is used; the second record's 50
// and the 100 trailing bytes are ignored and add no projectile.
TEST(ResourceTables, ProjectileExtensionIgnoresRecordsBeyondTheTable) {
    std::vector<Projectile> projectiles(1);
    Bytes extension(2 * kProjectileExtensionRecordSize + 100, 0);
    StoreU16(extension.data(), 40);
    StoreU16(extension.data() + kProjectileExtensionRecordSize, 50);
    ASSERT_TRUE(ParseProjectileExtensions(extension, &projectiles));
    ASSERT_EQ(projectiles.size(), 1u);
    EXPECT_EQ(projectiles[0].lightRadius[0], 40);
}

TEST(MagicAndSkills, RoundTripLayoutAndHelpers) {
    const std::vector<Spell> spells = {MakeSpell("Fire Bolt", 3), MakeSpell("Heal", 1)};
    std::vector<Spell> read;
    ASSERT_TRUE(ParseSpells(WriteSpells(spells), &read));
    EXPECT_EQ(read, spells);

    Bytes raw(kSpellRecordSize, 0);
    PutText(&raw, 4, "Light");  // the rest of the field stays zero bytes
    PutText(&raw, 54, "In Lor   ");
    // The name starts at 4 and the words at 54. The 4 at 104 reads as kTargetNone and the two
    // bytes at 105 as serverId 0x0107.
    raw[104] = 4;
    Put16(&raw, 105, 0x0107);
    Put16(&raw, 113, 10);
    Put16(&raw, 115, 2);
    raw[117] = 9;
    ASSERT_TRUE(ParseSpells(raw, &read));
    EXPECT_EQ(read.at(0).name, "Light");
    EXPECT_EQ(read[0].words, "In Lor");
    EXPECT_EQ(read[0].targetType, kTargetNone);
    EXPECT_EQ(read[0].serverId, 0x0107);
    EXPECT_EQ(ManaCost(read[0], 4), 16);
    EXPECT_STREQ(SchoolName(read[0].school), "Unknown");
    // SchoolName gives Unknown for the value read here and names 3 as Elemental Magic.
    EXPECT_STREQ(SchoolName(3), "Elemental Magic");

    Skill skill{"Blacksmithing", kSkillWindowExtension, 12, 3, "smithing", -33, "Blacksmith"};
    std::vector<Skill> skills;
    const Bytes skillFile = WriteSkills(std::vector<Skill>{skill, Skill{}});
    ASSERT_TRUE(ParseSkills(skillFile, &skills));
    EXPECT_EQ(skills, (std::vector<Skill>{skill, Skill{}}));
    // The written skill's texts sit at 23, in 10 bytes, and at 35, in 25 bytes; byte 20 holds the
    // window kind.
    EXPECT_EQ(LoadText(skillFile.data() + 23, 10), "smithing");
    EXPECT_EQ(LoadText(skillFile.data() + 35, 25), "Blacksmith");
    EXPECT_EQ(skillFile[20], kSkillWindowExtension);
}

// Writers cut long texts to their fields: a 40-character item name keeps its first 25 characters
// and a 60-character spell name its first 50.
TEST(Writers, LongTextsAreCutToTheirFields) {
    ItemType item;
    item.name = std::string(40, 'n');
    Spell spell;
    spell.name = std::string(60, 's');
    std::vector<Spell> spells;
    ASSERT_TRUE(ParseSpells(WriteSpells(std::vector<Spell>{spell}), &spells));
    EXPECT_EQ(ParseObjects(WriteObjects(std::vector<ItemType>{item})).at(0).name, std::string(25, 'n'));
    EXPECT_EQ(spells.at(0).name, std::string(50, 's'));
}

}  // namespace
