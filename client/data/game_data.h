// The game data the client holds from start to shut-down: the definition tables and resource
// tables read in early initialization, with their lookups by number. One record, filled by the
// loaders that early initialization calls through its data-file slots and emptied by the teardown.
#pragma once

#include <cstdint>
#include <vector>

#include "data/magic_file.h"
#include "data/monsters_file.h"
#include "data/objects_file.h"
#include "data/prefix_suffix_file.h"
#include "data/resource_tables.h"
#include "data/skills_file.h"

namespace client::data {

struct GameData {
    std::vector<ItemType> items;
    std::vector<MonsterType> monsters;
    std::vector<Affix> affixes;
    std::vector<Wall> walls;
    std::vector<Body> bodies;
    std::vector<ItemPicture> itemPictures;
    std::vector<Projectile> projectiles;
    std::vector<Effect> effects;
    std::vector<Floor> floors;
    std::vector<Animation> animations;
    std::vector<Spell> spells;
    std::vector<Skill> skills;
    // Checksums of objects.dat and monsters.dat as loaded, for the server's data check.
    uint16_t objectsChecksum = 0;
    uint16_t monstersChecksum = 0;
};

extern GameData g_gameData;

// Lookups: nullptr for a number outside the table, which every caller treats as absent. Item and
// monster types, affixes, walls, floors, bodies, projectiles, spells and skills count from 1;
// attached effects and scripted animations from 0.
const ItemType* ItemTypeByNumber(int number);
const MonsterType* MonsterTypeByNumber(int number);
const Affix* AffixByNumber(int number);
const Wall* WallById(int id);
const Floor* FloorById(int id);
const Body* BodyByNumber(int number);
const Projectile* ProjectileByType(int type);
const Effect* EffectByNumber(int number);
const Animation* AnimationByNumber(int number);
const Spell* SpellByNumber(int number);
const Skill* SkillByNumber(int number);
// The size an item picture is drawn at; pictures outside the table take the standard cell.
ItemPicture ItemPictureSize(int number);

// One loader per file, reading from the program directory; each replaces its table only when the
// whole file is usable and returns false otherwise. The clear procedures empty their table.
bool LoadObjects();
bool LoadMonsters();
bool LoadAffixes();
bool LoadWalls();
bool LoadWallExtensions();
bool LoadBodies();
bool LoadItemPictures();
bool LoadProjectiles();
bool LoadProjectileExtensions();
bool LoadEffects();
bool LoadFloors();
bool LoadAnimations();
bool LoadSpells();
bool LoadSkills();

// Empties every table.
void ClearGameData();

// Fills the client's data-file slots with the loaders above, and the connection's data-check slot
// with the comparison against what they loaded; the client calls it before it starts.
void RegisterDataFileLoaders();

}  // namespace client::data
