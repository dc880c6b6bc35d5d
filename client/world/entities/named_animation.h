// The named animations of figures (human bodies and hidden bodies): the states a message or the
// frame pass requests, the transitions in and out of them, the sprite names with the weapon suffix
// and the advance of frames by the sprite's own frame references.
#pragma once

#include <cstdint>
#include <string>

#include "world/entities/entity.h"

namespace world {

enum AnimState : int32_t {
    kStateStand = 0,
    kStateWalk = 1,
    kStateCombat = 2,
    kStatePunch = 3,
    kStateKick = 4,
    kStateDeath1 = 5,
    kStateDeath2 = 6,
    kStateSpellcast = 7,
    kStateBow = 8,
    kStateKneel = 9,
    kStateGenuflect = 10,
    kStateSit = 11,
    kStateEatStanding = 12,
    kStateEatSeated = 13,
    kStateLaugh1 = 14,
    kStateLaugh2 = 15,
    kStateCry = 16,
    kStateBackflip = 17,
    kStateCount = 18,
};

// Mode word bits: a transition that must end first, and a one-shot that returns to the low bits.
inline constexpr uint32_t kModeTransition = 0x1000000;
inline constexpr uint32_t kModeOneShot = 0x2000000;
inline constexpr uint32_t kModeStateMask = 0xFFFF;

// Sprite queries of the figure's animations: first and second sprite numbers.
inline constexpr int32_t kFigureSpriteFirst = 0;
inline constexpr int32_t kFigureSpriteSecond = 1;
// Frame flag: the animation loops.
inline constexpr int32_t kFrameFlagLoops = 1;
// Idle limits of figures.
inline constexpr float kIdleBeforeStand = 50.0f;
inline constexpr float kIdleBeforeSettle = 150.0f;
inline constexpr float kNamedRateScale = 1.35f;
inline constexpr int32_t kFigureWidth = 64;
inline constexpr int32_t kFigureHeight = 72;

// Starts an animation: frame and time from the start, the mode word and name stored; anything
// but "stand" resets the idle time.
void StartAnimation(Entity& e, uint32_t mode, const char* name, int32_t startFrame = 0);
// Asks for a state; the next frame pass makes the transition.
void RequestState(Entity& e, int32_t state);
int32_t RunningState(const Entity& e);

// The weapon suffix of the figure's equipment ("", "KD", "TH", "SW", "PA", "BO").
const char* WeaponSuffix(const Entity& e);
// The sprite name of the running animation.
std::string FigureSpriteName(const Entity& e);

// The sprite direction number of a facing (as used in "%sDIR%d").
int32_t SpriteDirection(uint32_t facing);

// Action messages: the state of an action type (0: none) and its sound (0: none).
int32_t ActionState(int32_t type);
int32_t ActionSound(int32_t type, int32_t gender);

// One frame of a figure's named animation. `ownFrozen` holds it still. Returns the frame sounds
// through the entity services.
struct FigureContext {
    bool isOwn = false;
    bool ownDead = false;  // the own-death flag
    int viewX = 0, viewY = 0, viewZ = 0;
};
void AdvanceNamedAnimation(Entity& e, float t, const FigureContext& context);

}  // namespace world
