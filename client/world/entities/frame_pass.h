// The entities' frame pass: once per frame every entity is advanced by its kind's rule (steps
// towards its target, lifts between storeys, ground height, named or sheet animation, gates,
// corpses, decorations, scripted animations), the view follows the followed entity, entities out of
// range are freed and the rest are entered into the draw lists.
#pragma once

#include <cstdint>

#include "world/entities/entity.h"
#include "world/map_store.h"

namespace world {

// Pixel sizes and rates of movement.
inline constexpr float kStoreyPixels = 96.0f;
inline constexpr float kLiftRate = 0.25f;
inline constexpr float kStepHeightPixels = 24.0f;
inline constexpr float kGroundRise = 5.2f;
inline constexpr float kGroundFall = 3.5f;
inline constexpr int kTerrainStepPixels = 16;
// The slowest a floor lets anyone walk: a speed value of -100 or less would stop a step for ever.
inline constexpr float kMinimumFloorFactor = 0.05f;
// The range in which entities are kept, tiles before and after the view origin on each axis.
inline constexpr int kRangeBefore = 21;
inline constexpr int kRangeAfter = 77;
// The own character does not walk towards a target this far from where the server last put it.
inline constexpr int kOwnTargetReach = 27;
// A monster nobody refreshed for this long has left.
inline constexpr float kMonsterExpiry = 110.0f;
// Hovering bodies bob between these heights.
inline constexpr float kHoverLow = -52.0f;
inline constexpr float kHoverHigh = -40.0f;
inline constexpr float kCorpseFallRate = 4.5f;
inline constexpr float kDelayRate = 24.0f;
inline constexpr int32_t kGateFrameStep = 96;
inline constexpr int32_t kGateFrameSpan = 768;
inline constexpr int32_t kGateWidth = 96;
inline constexpr int32_t kGateHeight = 128;
inline constexpr int32_t kBloodEffectA = 14;
inline constexpr int32_t kBloodEffectB = 15;

// One step of an entity towards its target, as the frame pass makes it: picks a direction when
// none runs and advances by u pixels units. Returns true when the step completed this call.
uint32_t ChooseStep(const Entity& e);
bool AdvanceStep(Entity& e, float u);

// The speed multiplier of a monster's body from its speed byte.
float BodySpeedFactor(uint8_t speedByte);
// The sheet row of a facing under the body's direction-row flags.
int32_t SheetRow(uint32_t facing, uint8_t rowFlags);

// Level cap, lift target and ground of the entity's target tile.
void SettleLevels(Entity& e, const MapStore& store);
// The lift towards its target with whole storeys carried into the level.
void AdvanceLift(Entity& e, float t);

// Blood drops of a wounded figure; `seconds` is the frame's length in seconds.
void Bleed(Entity& e, float seconds);

// The whole pass over the running client's entities with frame time t (time units).
void RunFramePass(float t);
// Once a frame: the own character's freeze and teleport lock run down.
void RunFreezeTimers(float t);

}  // namespace world
