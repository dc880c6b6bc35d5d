// What the drawing needs of one world entity: a plain record the entity list fills (or keeps) for
// each thing on the map. Drawing never changes the entity itself; it writes only the draw offsets
// of the cell it placed the entity in.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace world::render {

// An effect attached to an entity: its number in the effect table, the frame shown and how far
// that frame has run (0..1).
struct AttachedView {
    int number = 0;
    int frame = 0;
    double frameTime = 0;
};

enum EntityKind : int {
    kGroundItem = 0,
    kCharacter = 1,
    kGate = 2,
    kCorpse = 3,
    kProjectile = 4,
    kScriptedAnimation = 5,
    kDecorationWithState = 6,
    kStaticDecoration = 7,
};

// Character bodies: 0 a dressed figure, -7 the own character's shadow copy.
inline constexpr int kFigureBody = 0;
inline constexpr int kShadowCopyBody = -7;
inline constexpr int kWallBodyBase = 10000;
inline constexpr int kItemBodyBase = 11000;
inline constexpr int kNowhere = 5000;

// Worn equipment of a dressed figure, in the order lights are combined.
enum Worn : int { kWeapon, kArmour, kShield, kGauntlets, kBoots, kHelmet, kWornCount };

struct EntityView {
    int kind = kGroundItem;
    int id = 0;
    int x = 0, y = 0, level = 0;
    double stepX = 0, stepY = 0, liftNow = 0;
    int jitterX = 0, jitterY = 0;
    // Ground items: picture number; decorations and projectiles: picture (look) and frame.
    int picture = 0;
    int look = 0;
    int frame = 0;
    int hp = 0;  // a decoration's state
    bool itemAlt = false;
    int itemType = 0;
    // Characters and corpses.
    int body = kFigureBody;
    int monsterType = 0;
    int gender = 0;
    int facing = 0;
    int spriteDirection = 0;
    std::string animationName = "stand";
    int animationFrame = 0;
    // A creature sheet's source in pixels: the current column's x and the direction row's y, as the
    // sheet animation keeps them.
    int sheetX = 0, sheetY = 0;
    int animationMode = 0;  // 5 and 6: gone from view (no effects, no hover)
    uint32_t tint = 0;      // 0: none
    double groundNow = 0;
    std::array<int, kWornCount> worn{};  // item type numbers, 0 for nothing
    bool own = false;
    bool deadCopy = false;
    std::string bubble;  // speech; a first byte of 3 carries an emote number after it
    std::string name;
    std::string title, alignment;  // characters: shown with the name under the pointer
    int hpMax = 0;                 // characters: 0 for monsters, whose hp runs 0-127
    // Effects attached behind and in front, in the order they were attached.
    std::vector<AttachedView> effectsBack, effectsFront;
    // Projectiles and scripted animations: blend and light of the frame being shown.
    int blendMode = 1, blendValue = 0, imageGroup = 0, sourceX = 0, sourceY = 0, width = 0, height = 0;
    double lightRadius = 0;  // tiles; 0: no light
    int lightRed = 0, lightGreen = 0, lightBlue = 0;

    // Set when the entity is entered into a cell.
    int drawDX = 0, drawDY = 0;
};

}  // namespace world::render
