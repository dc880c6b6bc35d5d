/*
 * Runs a figure's named animations as a small state machine. Callers set the wanted state with
 * RequestState, and each frame AdvanceNamedAnimation first lets Transition move the running state,
 * held in the state bits of animMode, towards it through the entering, leaving and one-shot
 * animations of kStates. It then steps the frames of the sprite for the current facing. Frame
 * count, rate, per-frame sounds and flags come through the services' frameReference. The remaining
 * helpers build sprite names from the animation and a weapon suffix, and map actions to states and
 * sounds.
 */
#include "world/entities/named_animation.h"

#include <cstring>

#include "data/game_data.h"
#include "drivers/display_driver.h"
#include "world/entities/entity_state.h"

namespace world {
namespace {

// One row per state, indexed by the state number; the state bits of enterMode become the running
// state once the entering animation starts.
struct StateInfo {
    const char* enter;    // animation that enters the state (nullptr: none)
    uint32_t enterMode;   // mode word it starts with
    const char* leave;    // animation that leaves it (nullptr: a state without one)
    int32_t needs;     // state that must run first (-1: none)
};

// A one-shot mode carries the state to fall back to in its state bits, so after a punch the figure
// stays in the combat stance.
constexpr uint32_t kTransitionInto = kModeTransition;
constexpr uint32_t kOneShotFromStand = kModeTransition | kModeOneShot | kStateStand;
constexpr uint32_t kOneShotFromCombat = kModeTransition | kModeOneShot | kStateCombat;
constexpr uint32_t kOneShotFromSit = kModeTransition | kModeOneShot | kStateSit;

constexpr StateInfo kStates[kStateCount] = {
    {"stand", 0, nullptr, -1},
    {"stand2walk", kTransitionInto | kStateWalk, "walk2stand", -1},
    {"stand2combat", kTransitionInto | kStateCombat, "combat2stand", -1},
    {"punch", kOneShotFromCombat, nullptr, kStateCombat},
    {"kick", kOneShotFromCombat, nullptr, kStateCombat},
    {"death1", kTransitionInto | kStateDeath1, "resurrect1", -1},
    {"death2", kTransitionInto | kStateDeath2, "resurrect2", -1},
    {"spellcast", kOneShotFromCombat, nullptr, kStateCombat},
    {"bowON", kTransitionInto | kStateBow, "bowOFF", -1},
    {"kneelON", kTransitionInto | kStateKneel, "kneelOFF", -1},
    {"genuflectON", kTransitionInto | kStateGenuflect, "genuflectOFF", -1},
    {"sitON", kTransitionInto | kStateSit, "sitOFF", -1},
    {"eat_stand", kOneShotFromStand, nullptr, -1},
    {"eat_sit", kOneShotFromSit, nullptr, kStateSit},
    {"laugh1", kOneShotFromStand, nullptr, -1},
    {"laugh2", kOneShotFromStand, nullptr, -1},
    {"crying", kOneShotFromStand, nullptr, -1},
    {"backflip", kOneShotFromCombat, nullptr, kStateCombat},
};

bool ValidState(int32_t s) { return s >= 0 && s < kStateCount; }

// Returns -1 when there is no frameReference or the query fails, so callers treat a missing sprite
// as having no frames.
int32_t QueryInt(const std::string& name, int32_t query) {
    const auto& reference = TheEntityServices().frameReference;
    if (!reference) return -1;
    int32_t value = 0;
    if (reference(name.c_str(), query, &value) == 0) return -1;
    return value;
}

// Yields 0 on any failure, which reads as "no sound" and "no flags".
int16_t QueryShort(const std::string& name, int32_t query) {
    const auto& reference = TheEntityServices().frameReference;
    int16_t value = 0;
    if (!reference || reference(name.c_str(), query, &value) == 0) return 0;
    return value;
}

// Starts the entering animation of `state` when what runs lets it; returns whether it started.
void Enter(Entity& e, int32_t state) {
    // Example: asking for punch while standing first starts stand2combat; animSub still says
    // punch, so a later Transition enters punch once combat runs. From any other running state
    // nothing starts.
    const StateInfo& info = kStates[state];
    if (info.needs >= 0 && RunningState(e) != info.needs) {
        // The state needs another first (a blow needs the fighting stance); the request stays.
        if (RunningState(e) == kStateStand) Enter(e, info.needs);
        return;
    }
    StartAnimation(e, info.enterMode, info.enter);
}

// Example: after stand2combat ends the mode is plain combat, and punch needs combat, so punch
// starts. When it ends, the one-shot clears, animSub becomes combat and the request is met, so the
// blow is not repeated.
void Transition(Entity& e) {
    if ((e.animMode & kModeTransition) != 0) {
        if (!e.animEnded) return;
        e.animMode &= ~kModeTransition;
        // The request is overwritten with the fallback state, so a one-shot plays once per
        // request.
        if ((e.animMode & kModeOneShot) != 0) {
            e.animMode &= ~kModeOneShot;
            const int32_t back = static_cast<int32_t>(e.animMode & kModeStateMask);
            e.animSub = back;
            if (back == kStateStand) StartAnimation(e, 0, "stand");
        }
    }
    const int32_t running = RunningState(e);
    // An out-of-range request, or one that is already running, leaves the animation untouched.
    if (!ValidState(e.animSub) || e.animSub == running) return;
    const int32_t wanted = e.animSub;
    const StateInfo& from = kStates[ValidState(running) ? running : 0];
    // Leaving: a state with a leaving animation plays it first (it ends in stand); one that needs
    // another first (a blow in the stance) may go on from there.
    if (running != kStateStand) {
        if (from.leave != nullptr) {
            // A state that runs from inside the current one, such as a blow from the stance, skips
            // the leaving animation.
            if (kStates[wanted].needs == running) {
                Enter(e, wanted);
                return;
            }
            // The mode has no state bits, so the running state counts as stand, and the next call
            // after this animation ends can enter the wanted state.
            StartAnimation(e, kModeTransition, from.leave);
        }
        return;
    }
    Enter(e, wanted);
}

}  // namespace

void StartAnimation(Entity& e, uint32_t mode, const char* name, int32_t startFrame) {
    e.frame = startFrame;
    e.frameTime = 0.0f;
    e.animEnded = false;
    e.animMode = mode;
    e.animName = name;
    // Starting anything but stand resets the idle clock that the settle back to stand waits on.
    if (std::strcmp(name, "stand") != 0) e.idleTime = 0.0f;
}

void RequestState(Entity& e, int32_t state) { e.animSub = state; }

int32_t RunningState(const Entity& e) { return static_cast<int32_t>(e.animMode & kModeStateMask); }

// Precedence: a full costume or a weapon of class 0 gives no suffix, then a known shield gives
// "KD" whatever the weapon, then the weapon class decides.
const char* WeaponSuffix(const Entity& e) {
    const client::data::ItemType* armour = client::data::ItemTypeByNumber(e.armour);
    if (armour != nullptr && armour->fullCostume != 0) return "";
    const client::data::ItemType* weapon = client::data::ItemTypeByNumber(e.weapon);
    if (weapon != nullptr && weapon->weaponClass == 0) return "";
    if (e.shield > 0 && client::data::ItemTypeByNumber(e.shield) != nullptr) return "KD";
    if (weapon == nullptr) return "";
    switch (weapon->weaponClass) {
    case 1:
    case 2:
    case 3: return weapon->twoHanded != 0 ? "TH" : "SW";
    case 4: return "PA";
    case 5: return "BO";
    default: return "";
    }
}

std::string FigureSpriteName(const Entity& e) { return e.animName + WeaponSuffix(e); }

int32_t SpriteDirection(uint32_t facing) {
    static constexpr int32_t kByFacing[8] = {6, 2, 4, 0, 5, 1, 7, 3};
    return kByFacing[facing & 7];
}

// Returns a kStates index: action 0 gives 8 (bowON), 150 gives 17 (backflip), and any unlisted
// action gives 0 (stand).
int32_t ActionState(int32_t a) {
    switch (a) {
    case 0: return 8;
    case 1: return 9;
    case 2: return 10;
    case 7: return 11;
    case 6: case 22: return 12;
    case 8: return 13;
    case 3: case 9: case 11: case 12: case 13: case 23: return 14;
    case 4: case 10: case 14: case 15: case 18: case 19: case 21: return 15;
    case 5: case 16: case 17: case 20: return 16;
    case 150: return 17;
    default: return 0;
    }
}

// Example: type 9 gives 93, or 111 when gender is 1. Type 23 gives 107, or 124. Type 22 gives 106
// for both, since 106 falls outside both shifts.
int32_t ActionSound(int32_t type, int32_t gender) {
    int32_t sound = 0;
    if (type == 3) sound = 90;
    else if (type == 4) sound = 91;
    else if (type == 5) sound = 92;
    else if (type >= 9 && type <= 23) sound = 84 + type;
    if (sound == 0) return 0;
    if (gender == 1) {
        if (sound >= 90 && sound <= 105) sound += 18;
        else if (sound == 107) sound = 124;
    }
    return sound;
}

void AdvanceNamedAnimation(Entity& e, float t, const FigureContext& context) {
    // A dead copy is kept in a death state, and the own dead character always shows death2.
    if (e.deadCopy && e.animSub != kStateDeath1 && e.animSub != kStateDeath2) e.animSub = kStateDeath1;
    if (context.isOwn && context.ownDead) e.animSub = kStateDeath2;
    if (e.animSub == kStateDeath1 || e.animSub == kStateDeath2) e.idleTime = 0.0f;
    if (e.animName.empty()) e.animName = "stand";

    Transition(e);

    // Each direction is a sprite of its own ("walkSWDIR3"); its frame references give the count,
    // the rate, the sounds and the flags.
    const std::string name = FigureSpriteName(e) + "DIR" + std::to_string(SpriteDirection(e.facing));
    const int32_t n = QueryInt(name, drivers::kFrameQueryCount);
    if (n <= 0) {
        // Without the sprite nothing plays; the animation counts as over so that the states it
        // was to lead through are not held up for ever (the figure could never walk again).
        e.animEnded = true;
        return;
    }
    // A negative or failed rate query counts as 0, so the frame does not advance.
    float rate = static_cast<float>(std::max(QueryInt(name, drivers::kFrameQuerySecondValue), 0));
    // While a blow runs, its rate is tied to attackRate, not to the sprite. For example, 10 frames
    // at attackRate 27 give 10/27*20/27, about 0.274.
    if ((e.animName == "punch" || e.animName == "kick") && !e.animEnded)
        rate = static_cast<float>(n) / static_cast<float>(std::max(e.attackRate, 1)) * 20.0f / 27.0f;
    e.frameTime += t * rate * kNamedRateScale;
    // Each whole unit of frameTime advances one frame. Once the animation has ended, any remainder
    // is dropped so that a restart begins cleanly.
    while (e.frameTime >= 1.0f) {
        e.frameTime -= 1.0f;
        if (e.animEnded) {
            e.frameTime = 0.0f;
            break;
        }
        const int32_t sound = QueryShort(name, drivers::kFrameQuerySecondShort + e.frame);
        if (sound > 0) {
            EntitySound(sound, static_cast<float>(e.x - context.viewX), static_cast<float>(e.y - context.viewY),
                        static_cast<float>(e.level - context.viewZ));
        }
        // The flags are those of the frame being left; the loop flag on the last frame wraps the
        // animation to frame 0 instead of ending it.
        const int16_t flags = QueryShort(name, drivers::kFrameQueryThirdShort + e.frame);
        ++e.frame;
        if (e.frame < n) continue;
        if ((flags & kFrameFlagLoops) != 0) {
            e.frame = 0;
            continue;
        }
        e.frame = n - 1;
        e.animEnded = true;
        if (e.animName == "stand2walk") {
            StartAnimation(e, kStateWalk, "walk");
        } else if (e.animName == "walk" && e.animSub == kStateWalk && e.moveDir != 0) {
            StartAnimation(e, kStateWalk, "walk");
        }
    }
    // Only after kIdleBeforeSettle of idleTime does a finished leaving animation give way to
    // stand; until then its last frame stays.
    if (e.animEnded && (e.animName == "walk2stand" || e.animName == "combat2stand") && e.idleTime >= kIdleBeforeSettle)
        StartAnimation(e, kStateStand, "stand");
}

}  // namespace world
