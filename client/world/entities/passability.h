// Whether a position can be walked on. StepBlocked answers for the own character's next step;
// TerrainBlocked for the path search and for projectiles, which look only at the map. Both read the
// level record of the position, the wall table, the door openness, the own character's karma and the
// player's guild and house numbers.
#pragma once

#include <cstdint>

#include "world/entities/draw_lists.h"
#include "world/entities/entity.h"
#include "world/map_store.h"

namespace world {

// How far a door stands open (0 closed .. 1 open); the map effects fill it. Without it every door
// counts as closed.
using DoorOpennessFn = float (*)(int x, int y, int level);

struct MovementGoal {
    bool set = false;
    int x = 0, y = 0, level = 0;
};

// What the checks read, gathered so tests can hand in a small store of their own.
struct PassabilityInputs {
    const MapStore* store = nullptr;
    int viewX = 0, viewY = 0;
    const Entity* own = nullptr;     // karma and position; none: the alignment gates let through
    const DrawLists* draw = nullptr; // occupancy of the tiles; none: nothing occupied
    int guild = 0, house = 0;
    MovementGoal goal;
    DoorOpennessFn doorOpenness = nullptr;
};

// Property bytes of a level record: the kind, then the value the checks read.
inline constexpr size_t kPropertyValueByte = 1;
// Karma beyond which the alignment gates close (the good gate for the bad, and the other way).
inline constexpr int kAlignmentKarmaLimit = 10;
// The step value of a height-step wall that still blocks a step onto it.
inline constexpr uint32_t kBlockingStepValue = 3;

bool StepBlocked(const PassabilityInputs& in, int x, int y, int level);
bool TerrainBlocked(const PassabilityInputs& in, int x, int y, int level);

// The running client's state for the checks: the player's guild and house (channel 47), the goal
// the path search fills while it runs, the door openness slot.
struct PassabilityState {
    int guild = 0, house = 0;
    MovementGoal goal;
    DoorOpennessFn doorOpenness = nullptr;
};
PassabilityState& ThePassability();

// The checks over the running client's map, view, own character and draw lists.
PassabilityInputs CurrentPassabilityInputs();
bool StepBlocked(int x, int y, int level);
bool TerrainBlocked(int x, int y, int level);

// Channel 47: byte 0 the guild number, byte 1 (when present) the house number.
void OnGuildHouse(const uint8_t* payload, size_t length);

}  // namespace world
