// The own character's movement control: mouse presses in the world view and the movement keys
// become target tiles, paths around obstacles, an approach to a clicked entity, and then the
// attack, talk or pick-up request for it. The server decides every outcome; this only asks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/channels.h"
#include "world/entities/entity.h"
#include "world/walking/path_search.h"

namespace world::walking {

inline constexpr const char* kVillainyLine = "What villainy!";
inline constexpr uint32_t kTimerMs = 2500;
inline constexpr int32_t kWorldViewBottom = 345;
inline constexpr int32_t kKeepApproachTiles = 2;
inline constexpr int32_t kAnchorReach = 27;
inline constexpr int32_t kCoordinateLow = 1, kCoordinateHigh = 510;
inline constexpr int32_t kLastPlayerId = 8191;
inline constexpr int32_t kPunchState = 3, kKickState = 4;
inline constexpr int32_t kStrikeSounds[3] = {127, 128, 129};
inline constexpr int32_t kBowWeaponClass = 5;
inline constexpr int32_t kMinimumAttackFrames = 3;
inline constexpr uint32_t kTransitionBits = (1u << 24) | (1u << 25);

enum WalkAction : int32_t { kPickUpAction = 0, kActAction = 1 };

struct WalkOrder {
    bool walking = false;
    int32_t destinationX = -1, destinationY = -1, destinationLevel = -1;
    uint32_t targetKind = 0;
    int32_t targetId = 0;
    bool hasTarget = false;
    int32_t action = kPickUpAction;
    std::vector<int32_t> plan;
    int32_t planPosition = -1;
};

// What the pointer did this frame, as the window system's pointer pass saw it.
struct PointerFrame {
    bool windowTookPointer = false;
    int32_t x = 0, y = 0;
    // The tile under the pointer as the world drawing placed its tiles this frame.
    int32_t tileX = 0, tileY = 0;
    bool leftHeld = false, rightHeld = false;
    bool leftDown = false, rightDown = false, middleDown = false;  // went down this frame
};

// What the movement control reads of the rest of the client; each empty slot answers "no".
struct MovementSlots {
    bool (*pluginActive)() = nullptr;
    bool (*tabHeld)() = nullptr;
    // The object number of the item in equipment id 1 (the weapon hand), or -1.
    int32_t (*weaponObject)() = nullptr;
    void (*statusLine)(const std::string& text) = nullptr;
};
MovementSlots& TheMovementSlots();

struct RightClick {
    int32_t x = 0, y = 0, level = 0;
    bool set = false;
    uint32_t entityKind = 0;
    int32_t entityId = 0;
    bool hasEntity = false;
};

struct MovementState {
    WalkOrder order;
    bool worldPress = false;
    bool leftHeldLastFrame = false;
    bool rightHeldLastFrame = false;
    bool rightNewPress = false;
    bool leftHeldNow = false;
    RightClick rightClick;
    std::optional<uint32_t> talkTimer, markTimer;  // tick of the last success
};
MovementState& TheMovement();
void ResetMovement();

// The world part of the pointer pass.
void PointerInWorld(const PointerFrame& pointer);
// The world drawing's hover winner on the own target level.
void HoverSelect(const Entity& entity, bool isItem);
// Once a frame before the entities advance: keyboard step, approach, path step.
void MovementFrame(uint8_t movementBits, bool holdPosition, float frameTime);
void StopWalking();

void ActOnEntity(const Entity& entity);
void ShootAt(const Entity& entity, int32_t x, int32_t y, int32_t level);
void PickUpAt(int32_t x, int32_t y);

// The rules the requests check.
bool CanStrike(const Entity& c);
bool BodyAllowsAttacks();
bool StartOwnStrike();
bool TalkableMonster(const Entity& e);
bool StepInProgress(const Entity& e);
// A timer check: succeeds (and restarts) when 2500 ms have passed since its last success.
bool TimerSucceeds(std::optional<uint32_t>& timer, uint32_t now);

// The search grid of the own level over the window around the view origin.
void FillSearchGrid(Grid& grid, int32_t level);

// The candidate tile and facing of the movement bits; false for combinations that do nothing.
struct KeyStep {
    int32_t dx = 0, dy = 0, facing = 0;
};
bool KeyStepOf(uint8_t bits, KeyStep* step);

}  // namespace world::walking
