/*
 * Owns the one GameData record and everything that fills, reads and empties it. Lookups index its
 * vectors by a 1-based or 0-based number and return nullptr outside the table. Each loader reads
 * its file through ReadDataFile and hands the bytes to a parser, so an unreadable file returns
 * false without touching the table. The objects and monsters loaders also store a FileChecksum
 * taken from the same bytes. RegisterDataFileLoaders installs every loader with its clear
 * procedure under the file name. It then installs the server data check, which compares against
 * those checksums.
 */
#include "data/game_data.h"

#include "core/data_file_loaders.h"
#include "data/definition_checksums.h"

namespace client::data {

// Starts with empty tables and both checksums at 0 until the loaders run.
GameData g_gameData;

namespace {

template <typename Table>
auto FromOne(const Table& table, int number) -> decltype(&table[0]) {
    // For a table of 3, numbers 1 to 3 give indices 0 to 2, while 0, negatives and 4 give nullptr.
    // The size_t cast happens only after the negative test.
    if (number < 1 || static_cast<size_t>(number) > table.size()) return nullptr;
    return &table[static_cast<size_t>(number) - 1];
}

template <typename Table>
auto FromZero(const Table& table, int number) -> decltype(&table[0]) {
    // For a table of 3, numbers 0 to 2 are valid and 3 gives nullptr.
    if (number < 0 || static_cast<size_t>(number) >= table.size()) return nullptr;
    return &table[static_cast<size_t>(number)];
}

// Reads the file and hands its bytes to `parse`; the table is replaced only on success.
template <typename Parse>
bool LoadWith(const char* fileName, Parse parse) {
    std::optional<Bytes> file = ReadDataFile(fileName);
    // parse runs only when the file could be read, since && stops at an empty optional.
    return file.has_value() && parse(std::span<const uint8_t>(*file));
}

// A definition file that holds no whole record defines nothing the world could show; it is
// refused like a missing one rather than leaving every item or monster absent.
template <typename Record, typename Parse>
bool LoadDefinitions(const char* fileName, size_t recordSize, Parse parse, std::vector<Record>* table,
                     uint16_t* checksum) {
    return LoadWith(fileName, [&](std::span<const uint8_t> bytes) {
        // Table and checksum are set together after the size test, so the stored checksum belongs
        // to the bytes the current table came from.
        if (bytes.size() < recordSize) return false;
        *table = parse(bytes);
        *checksum = FileChecksum(bytes);
        return true;
    });
}

template <typename Record>
bool LoadTable(const char* fileName, bool (*parse)(std::span<const uint8_t>, std::vector<Record>*),
               std::vector<Record>* table) {
    // The parser decides whether the table changes. For effects and floors, a file shorter than
    // one record returns false and leaves the table as it was.
    return LoadWith(fileName, [&](std::span<const uint8_t> bytes) { return parse(bytes, table); });
}

}  // namespace

const ItemType* ItemTypeByNumber(int number) { return FromOne(g_gameData.items, number); }
const MonsterType* MonsterTypeByNumber(int number) { return FromOne(g_gameData.monsters, number); }
const Affix* AffixByNumber(int number) { return FromOne(g_gameData.affixes, number); }
const Wall* WallById(int id) { return FromOne(g_gameData.walls, id); }
const Floor* FloorById(int id) { return FromOne(g_gameData.floors, id); }
const Body* BodyByNumber(int number) { return FromOne(g_gameData.bodies, number); }
const Projectile* ProjectileByType(int type) { return FromOne(g_gameData.projectiles, type); }
const Effect* EffectByNumber(int number) { return FromZero(g_gameData.effects, number); }
const Animation* AnimationByNumber(int number) { return FromZero(g_gameData.animations, number); }
const Spell* SpellByNumber(int number) { return FromOne(g_gameData.spells, number); }
const Skill* SkillByNumber(int number) { return FromOne(g_gameData.skills, number); }

ItemPicture ItemPictureSize(int number) {
    const ItemPicture* picture = FromOne(g_gameData.itemPictures, number);
    // A number outside the table yields a value-initialized ItemPicture rather than nullptr.
    return picture != nullptr ? *picture : ItemPicture{};
}

bool LoadObjects() {
    return LoadDefinitions(kObjectsFileName, kObjectRecordSize, ParseObjects, &g_gameData.items,
                           &g_gameData.objectsChecksum);
}
bool LoadMonsters() {
    return LoadDefinitions(kMonstersFileName, kMonsterRecordSize, ParseMonsters, &g_gameData.monsters,
                           &g_gameData.monstersChecksum);
}
bool LoadAffixes() {
    return LoadWith(kPrefixSuffixFileName, [](std::span<const uint8_t> bytes) {
        // An empty affix table is refused (and leaves no affixes); so is one without a whole record.
        if (bytes.size() < kAffixRecordSize) {
            g_gameData.affixes.clear();
            return false;
        }
        g_gameData.affixes = ParseAffixes(bytes);
        return true;
    });
}
bool LoadWalls() { return LoadTable(kWallFileName, ParseWalls, &g_gameData.walls); }
// Targets the walls vector that LoadWalls fills; LoadProjectileExtensions likewise targets
// projectiles.
bool LoadWallExtensions() { return LoadTable(kWallExtensionFileName, ParseWallExtensions, &g_gameData.walls); }
bool LoadBodies() { return LoadTable(kBodyFileName, ParseBodies, &g_gameData.bodies); }
bool LoadItemPictures() { return LoadTable(kItemPictureFileName, ParseItemPictures, &g_gameData.itemPictures); }
bool LoadProjectiles() { return LoadTable(kProjectileFileName, ParseProjectiles, &g_gameData.projectiles); }
bool LoadProjectileExtensions() {
    return LoadTable(kProjectileExtensionFileName, ParseProjectileExtensions, &g_gameData.projectiles);
}
bool LoadEffects() { return LoadTable(kEffectFileName, ParseEffects, &g_gameData.effects); }
bool LoadFloors() { return LoadTable(kFloorFileName, ParseFloors, &g_gameData.floors); }
bool LoadAnimations() { return LoadTable(kAnimationFileName, ParseAnimations, &g_gameData.animations); }
bool LoadSpells() { return LoadTable(kMagicFileName, ParseSpells, &g_gameData.spells); }
bool LoadSkills() { return LoadTable(kSkillsFileName, ParseSkills, &g_gameData.skills); }

// Assigning a fresh GameData also resets both checksums to 0.
void ClearGameData() { g_gameData = GameData{}; }

namespace {

void ClearObjects() {
    // The checksum is reset with the table, so a later data check compares against 0 rather than
    // against a file no longer held.
    g_gameData.items = {};
    g_gameData.objectsChecksum = 0;
}
void ClearMonsters() {
    g_gameData.monsters = {};
    g_gameData.monstersChecksum = 0;
}
void ClearAffixes() { g_gameData.affixes = {}; }
void ClearWalls() { g_gameData.walls = {}; }
void ClearBodies() { g_gameData.bodies = {}; }
void ClearItemPictures() { g_gameData.itemPictures = {}; }
void ClearProjectiles() { g_gameData.projectiles = {}; }
void ClearEffects() { g_gameData.effects = {}; }
void ClearFloors() { g_gameData.floors = {}; }
void ClearAnimations() { g_gameData.animations = {}; }
void ClearSpells() { g_gameData.spells = {}; }
void ClearSkills() { g_gameData.skills = {}; }
}  // namespace

void RegisterDataFileLoaders() {
    // One registration per data file: the name the slot is keyed by, its loader and its clear
    // procedure, which is nullptr for the extension files.
    struct Row {
        const char* fileName;
        DataFileLoad load;
        DataFileClear clear;
    };
    static constexpr Row rows[] = {
        {kObjectsFileName, LoadObjects, ClearObjects},
        {kMonstersFileName, LoadMonsters, ClearMonsters},
        {kPrefixSuffixFileName, LoadAffixes, ClearAffixes},
        {kWallFileName, LoadWalls, ClearWalls},
        {kWallExtensionFileName, LoadWallExtensions, nullptr},
        {kBodyFileName, LoadBodies, ClearBodies},
        {kItemPictureFileName, LoadItemPictures, ClearItemPictures},
        {kProjectileFileName, LoadProjectiles, ClearProjectiles},
        {kProjectileExtensionFileName, LoadProjectileExtensions, nullptr},
        {kEffectFileName, LoadEffects, ClearEffects},
        {kFloorFileName, LoadFloors, ClearFloors},
        {kAnimationFileName, LoadAnimations, ClearAnimations},
        {kMagicFileName, LoadSpells, ClearSpells},
        {kSkillsFileName, LoadSkills, ClearSkills},
    };
    // The extensions live in their base tables' entries, which the base's clear empties.
    for (const Row& row : rows) SetDataFileLoader(row.fileName, row.load, row.clear);
    // Also installs DataCheckFailure, which compares against the checksums LoadObjects and
    // LoadMonsters store.
    RegisterDataCheck();
}

}  // namespace client::data
