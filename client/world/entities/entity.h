// The entity record: everything drawn on the map besides the map itself (characters, ground items,
// gates, corpses, projectiles, scripted animations, decorations) is one of these, owned by the
// entity list (entity_list.h). The fields the messages and the frame pass share come first, in the
// order the server's messages and the drawing talk about them; the frame pass's own bookkeeping
// follows them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace world {

// What an entity is (`kind`).
enum EntityKind : uint32_t {
    kGroundItem = 0,
    kCharacter = 1,
    kGate = 2,
    kCorpse = 3,
    kProjectile = 4,
    kScriptedAnimation = 5,
    kDecoration = 6,        // a map decoration with a direction and a state
    kStaticDecoration = 7,  // a map decoration that plays its frames and goes
};

// Character ids: players are 0-255, monsters start here (monster number + this).
inline constexpr int32_t kPlayerSlotCount = 256;
inline constexpr int32_t kMonsterIdBase = 8192;
inline constexpr int32_t kMonsterIdEnd = 16384;  // ids from here on are no monsters

// A coordinate at or above this is nowhere: lookups skip the entity and the next frame frees it.
inline constexpr int32_t kNowhere = 5000;
inline constexpr uint8_t kRemovedMark = 214;

// Bodies with a meaning of their own (`look` of a character).
inline constexpr int32_t kDressedBody = 0;   // a human figure dressed by its equipment
inline constexpr int32_t kHiddenBody = -7;   // a figure that is not drawn

// One effect attached to an entity: the effect's number and where its frames stand.
struct AttachedEffect {
    int32_t number = 0;
    bool front = false;   // the copy drawn in front of the entity
    int32_t frame = 0;
    float frameTime = 0.0f;
};

struct Entity {
    float bubbleTime = 0.0f;  // time left for the speech bubble
    uint32_t kind = kGroundItem;
    int32_t id = 0;
    // Characters: the body (kDressedBody, kHiddenBody or a creature body); ground items and gates:
    // the item type; corpses: the body; projectiles: the type; scripted animations: the animation;
    // decorations: the picture.
    int32_t look = 0;
    int32_t x = 0, y = 0, level = 0;          // tile drawn at now
    float stepX = 0.0f, stepY = 0.0f;         // pixel offset of the step in progress
    float liftNow = 0.0f, liftTarget = 0.0f, liftSpeed = 0.0f;  // vertical pixels while changing level
    int32_t drawDX = 0, drawDY = 0, drawDZ = 0;  // per-frame draw offsets (the drawing fills them)
    int32_t targetX = 0, targetY = 0, targetLevel = 0;  // where the server last said it is
    uint32_t moveDir = 0;  // step in progress: 0 none, 1-8
    uint32_t facing = 0;   // 0-7
    int32_t moving = 0;    // a movement animation runs
    int32_t spriteW = 0, spriteH = 0;
    uint32_t monsterFlag = 0;  // bit 29 of a monster's state word, for drawing
    float speed = 0.0f;        // step rate factor
    float idleTime = 0.0f;     // time without movement
    uint32_t animMode = 0;     // running state (low 16 bits) with the transition bits 24 and 25
    int32_t animSub = 0;       // requested state
    int32_t frame = 0;
    float frameTime = 0.0f;  // fraction of the current frame elapsed
    int32_t frameBase = 0;
    int32_t itemLook = 0;   // monsters: the monster type; ground items: the picture
    int32_t animating = 0;  // an animation started by a message runs
    int32_t attackRate = 0; // time units an attack lasts (at least 3 once set by a message)
    float delay = 0.0f;     // start delay of a scripted animation
    int32_t armour = 0, gauntlets = 0, shield = 0, helmet = 0, boots = 0, weapon = 0;  // item types
    int32_t gender = 0;      // 1 selects the alternate pictures
    int32_t auraEffect = 0;  // alignment aura attached now (0 none)
    int32_t jitterX = 0, jitterY = 0;  // picture offsets of gates
    uint32_t tint = 0;                 // 24-bit colour of tinted monsters
    int32_t hp = 0, hpMax = 0, mana = 0, manaMax = 0;
    float groundNow = 0.0f, groundTarget = 0.0f;  // ground height under the entity
    float groundSpeed = 0.0f;                     // speed factor of the floor under it
    int16_t knownLook = 0, announcedLook = 0;     // appearance revision held and announced
    uint32_t lookAskTime = 0, nameAskTime = 0;    // tick of the last request of each
    uint32_t itemAlt = 0;     // ground item drawn with its ground picture
    int32_t nameVariant = 0;  // a monster's name variant x 10
    std::optional<std::string> name;
    std::optional<std::string> title;
    std::optional<std::string> bubble;  // first byte 3: an emote
    std::optional<std::string> alignmentText;
    int16_t karma = 0;
    uint8_t removed = 0;     // kRemovedMark: freed at the next frame
    std::string animName;    // running named animation, e.g. "stand"
    std::vector<AttachedEffect> effectsBack, effectsFront;
    uint8_t titleLevel = 0, profession = 0;

    // ---- The frame pass's own bookkeeping.
    bool animEnded = false;          // the running named animation reached its last frame
    bool deadCopy = false;           // a copy of a dead figure playing its death
    bool appearanceReceived = false; // a named monster's appearance arrived
    float bloodAccumulator = 0.0f;
    bool bloodSide = false;          // which of the two blood effects comes next
    float hoverOffset = 0.0f;        // height offset of hovering bodies (bob) and falling corpses
    float hoverDirection = 0.0f;
    float refreshAge = 0.0f;         // time units since a monster's last full state, condition or action
    int32_t attackPhase = 0;         // ping-pong attacks: 1 forward, -1 back
    int32_t walkPhase = 0;           // ping-pong walks
    float actionTime = 0.0f;         // how far a message's action has run (0..1)
    float effectTime = 0.0f;         // scripted animations: fraction of the current frame

    Entity* next = nullptr;  // the list's link
};

inline bool IsNowhere(const Entity& e) { return e.x >= kNowhere || e.y >= kNowhere; }
inline bool IsMonsterId(int32_t id) { return id >= kMonsterIdBase && id < kMonsterIdEnd; }

// x, y, level := the target; the step, the lift and the frame start over. For when the client must
// stop interpolating.
void Snap(Entity& e);
// Sends the entity nowhere: the next frame frees it.
void SendNowhere(Entity& e);

// Attaches effect n (one copy behind, one in front); false when the effect table has no such
// attachable effect. Detaching removes every copy of n.
bool AttachEffect(Entity& e, int32_t n);
void DetachEffect(Entity& e, int32_t n);
bool HasEffect(const Entity& e, int32_t n);

}  // namespace world
