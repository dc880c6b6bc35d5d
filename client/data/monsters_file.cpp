/*
 * Converts monsters.dat between its bytes and MonsterType values, one 1072-byte record per type.
 * The parser keeps a full copy of each record in stored before decoding the named fields. The
 * writer lays that copy down first and then overwrites the named fields, so bytes the struct does
 * not interpret survive a read and write unchanged. Tint matrices are decoded from their raw code
 * bytes, and only the codes are written back.
 */
#include "data/monsters_file.h"

#include <algorithm>

namespace client::data {
namespace {

namespace m = monster_offset;
using formats::LoadU16;
using formats::LoadU32;
using formats::StoreU16;
using formats::StoreU32;

MonsterType ParseRecord(const uint8_t* r) {
    MonsterType monster;
    // The named fields below are decoded from r, but stored is what lets the writer reproduce the
    // gaps between them, for example bytes 14 to 57 between the name and the speed.
    std::copy(r, r + kMonsterRecordSize, monster.stored.begin());
    monster.name = LoadText(r + m::kName, kMonsterNameWidth);
    monster.speed = LoadU16(r + m::kSpeed);
    monster.talkA = LoadU16(r + m::kTalkA);
    // Five 20-byte names are packed back to back from offset 438, so name i starts at 438 + 20 * i
    // and the last one ends at byte 537.
    for (size_t i = 0; i < kMonsterAlternativeNames; ++i)
        monster.alternativeNames[i] =
            LoadText(r + m::kAlternativeNames + i * kMonsterAlternativeNameWidth, kMonsterAlternativeNameWidth);
    monster.bleeds = r[m::kBleeds];
    monster.text = LoadText(r + m::kText, kMonsterTextWidth);
    monster.talkB = LoadU32(r + m::kTalkB);
    monster.blendMode = LoadU16(r + m::kBlendMode);
    for (size_t i = 0; i < 3; ++i) monster.tint[i] = LoadU16(r + m::kTint + 2 * i);
    monster.humanoid = r[m::kHumanoid];
    monster.gender = r[m::kGender];
    for (size_t i = 0; i < kHumanoidEquipmentSlots; ++i) monster.equipment[i] = LoadI16(r + m::kEquipment + 2 * i);
    monster.named = r[m::kNamed];
    monster.lightRadius = LoadU16(r + m::kLightRadius);
    for (size_t i = 0; i < 3; ++i) monster.lightColour[i] = r[m::kLightColour + i];
    monster.attackEffect = r[m::kAttackEffect];
    monster.deathEffect = r[m::kDeathEffect];
    monster.widthOverride = LoadU16(r + m::kWidthOverride);
    monster.heightOverride = LoadU16(r + m::kHeightOverride);
    std::copy(r + m::kTintMatrix1, r + m::kTintMatrix1 + kTintMatrixBytes, monster.tint1Codes.begin());
    std::copy(r + m::kTintMatrix2, r + m::kTintMatrix2 + kTintMatrixBytes, monster.tint2Codes.begin());
    // The decoded matrices are derived from the codes just copied; changing tint1 or tint2 alone
    // has no effect on what WriteMonsters stores.
    monster.tint1 = DecodeTintMatrix(monster.tint1Codes);
    monster.tint2 = DecodeTintMatrix(monster.tint2Codes);
    return monster;
}

void WriteRecord(const MonsterType& monster, uint8_t* r) {
    // Starting from stored and then overwriting keeps the uninterpreted bytes; a default
    // MonsterType has an all-zero stored, so its unnamed bytes are written as zeros.
    std::copy(monster.stored.begin(), monster.stored.end(), r);
    StoreText(r + m::kName, kMonsterNameWidth, monster.name);
    StoreU16(r + m::kSpeed, monster.speed);
    StoreU16(r + m::kTalkA, monster.talkA);
    for (size_t i = 0; i < kMonsterAlternativeNames; ++i)
        StoreText(r + m::kAlternativeNames + i * kMonsterAlternativeNameWidth, kMonsterAlternativeNameWidth,
                  monster.alternativeNames[i]);
    r[m::kBleeds] = monster.bleeds;
    StoreText(r + m::kText, kMonsterTextWidth, monster.text);
    StoreU32(r + m::kTalkB, monster.talkB);
    StoreU16(r + m::kBlendMode, monster.blendMode);
    for (size_t i = 0; i < 3; ++i) StoreU16(r + m::kTint + 2 * i, monster.tint[i]);
    r[m::kHumanoid] = monster.humanoid;
    r[m::kGender] = monster.gender;
    for (size_t i = 0; i < kHumanoidEquipmentSlots; ++i) StoreI16(r + m::kEquipment + 2 * i, monster.equipment[i]);
    r[m::kNamed] = monster.named;
    StoreU16(r + m::kLightRadius, monster.lightRadius);
    for (size_t i = 0; i < 3; ++i) r[m::kLightColour + i] = monster.lightColour[i];
    r[m::kAttackEffect] = monster.attackEffect;
    r[m::kDeathEffect] = monster.deathEffect;
    StoreU16(r + m::kWidthOverride, monster.widthOverride);
    StoreU16(r + m::kHeightOverride, monster.heightOverride);
    std::copy(monster.tint1Codes.begin(), monster.tint1Codes.end(), r + m::kTintMatrix1);
    std::copy(monster.tint2Codes.begin(), monster.tint2Codes.end(), r + m::kTintMatrix2);
}

}  // namespace

std::vector<MonsterType> ParseMonsters(std::span<const uint8_t> file) {
    std::vector<MonsterType> monsters;
    // There is no minimum size check: a file shorter than 1072 bytes yields an empty list rather
    // than a failure.
    const size_t count = WholeRecords(file.size(), kMonsterRecordSize);
    monsters.reserve(count);
    for (size_t i = 0; i < count; ++i) monsters.push_back(ParseRecord(file.data() + i * kMonsterRecordSize));
    return monsters;
}

Bytes WriteMonsters(std::span<const MonsterType> monsters) {
    Bytes file(monsters.size() * kMonsterRecordSize);
    for (size_t i = 0; i < monsters.size(); ++i) WriteRecord(monsters[i], file.data() + i * kMonsterRecordSize);
    return file;
}

}  // namespace client::data
