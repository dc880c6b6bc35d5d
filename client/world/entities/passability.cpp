/*
 * Decides whether a tile blocks movement, in two variants that share a view-window test, a
 * property rule and a door test. StepBlocked also weighs the occupancy of tiles, letting the own
 * tile and the movement goal through, and blocks storeys that have no record under them.
 * TerrainBlocked reads only the map and the doors. The forms without inputs build a fresh
 * PassabilityInputs from the world store, view, entity list, draw lists and the PassabilityState
 * singleton, which OnGuildHouse fills from the server.
 */
#include "world/entities/passability.h"

#include "data/game_data.h"
#include "world/entities/entity_list.h"
#include "world/entities/view.h"
#include "world/world_client.h"

namespace world {
namespace {

namespace flag = client::data::wall_flag;

// A tile counts only if it is on the map and inside the window. For example, with viewX 100, x 83
// gives i = 0 and is inside, x 82 gives -1 and is outside, and x 142 gives 59 and is outside.
bool InsideWindow(const PassabilityInputs& in, int x, int y) {
    if (!OnMap(x, y)) return false;
    const int i = x - in.viewX + kViewCellOffset, j = y - in.viewY + kViewCellOffset;
    return i >= 0 && i < kViewWindowCells && j >= 0 && j < kViewWindowCells;
}

// Wall id 0 stands for no wall and returns null without a table lookup.
const client::data::Wall* WallOf(const LevelRecord& record) {
    if (record.wallId == 0) return nullptr;
    return client::data::WallById(record.wallId);
}

// Two bits per variant, starting at bit 16. Only the low three bits of the variant count, so
// variant 2 reads bits 20-21 and variant 9 reads the same bits as variant 1 (18-19).
uint32_t StepValue(const client::data::Wall& wall, uint8_t variant) {
    return (wall.stepValues >> (16 + 2 * (variant & 7))) & 3;
}

// Only door walls are tested, and a missing openness hook reads as 0. A door with both flags
// blocks at every openness: at 0 the until-open rule holds, and at 1 the while-open rule holds.
bool DoorBlocks(const PassabilityInputs& in, const client::data::Wall* wall, int x, int y, int level) {
    if (wall == nullptr || (wall->flags & flag::kDoor) == 0) return false;
    const float open = in.doorOpenness != nullptr ? in.doorOpenness(x, y, level) : 0.0f;
    return ((wall->flags & flag::kBlocksWhileOpen) != 0 && open > 0.0f) ||
           ((wall->flags & flag::kBlocksUntilOpen) != 0 && open < 1.0f);
}

// Counts how many levels from 0 upward have records, stopping at the first gap or at kLevelCount.
int ChainLength(const MapStore& store, int x, int y) {
    int k = 0;
    while (k < kLevelCount && store.Level(x, y, k) != nullptr) ++k;
    return k;
}

// The property rules both checks share: 1 blocked, 0 free, -1 go on to the walls.
int PropertyRule(const PassabilityInputs& in, const LevelRecord& record) {
    const uint8_t value = record.property[kPropertyValueByte];
    switch (record.Kind()) {
    // An override decides alone: a nonzero value blocks, and zero frees the tile whatever wall it
    // has.
    case property::kWallOverride:
        return value != 0 ? 1 : 0;
    case property::kAlignment:
        // Without an own character every alignment gate lets through, as do values other than 0
        // and 1.
        if (in.own == nullptr) return 0;
        if (value == 1) return in.own->karma > kAlignmentKarmaLimit ? 1 : 0;
        if (value == 0) return in.own->karma < -kAlignmentKarmaLimit ? 1 : 0;
        return 0;
    case property::kGuild:
        // A guild or house mismatch blocks. A match does not free the tile; it falls through to
        // the wall checks.
        return value != in.guild ? 1 : -1;
    case property::kHouse:
        return value != in.house ? 1 : -1;
    default:
        return -1;
    }
}

}  // namespace

bool StepBlocked(const PassabilityInputs& in, int x, int y, int level) {
    // Order matters here: window, then occupancy, then the map. The own tile returns free before
    // any map check. The goal tile only skips the occupancy block and still meets the walls.
    if (!InsideWindow(in, x, y)) return true;
    if (in.draw != nullptr && in.draw->Occupancy(x, y) > kOccupiedWeight) {
        const bool ownTile = in.own != nullptr && in.own->x == x && in.own->y == y && in.own->level == level;
        if (ownTile) return false;
        const bool goal = in.goal.set && in.goal.x == x && in.goal.y == y && in.goal.level == level;
        if (!goal) return true;
    }
    // With no store, only the ground level is walkable.
    if (in.store == nullptr) return level != 0;
    const LevelRecord* record = in.store->Level(x, y, level);
    // An empty storey blocks only when too few levels are built under it. For level 3, records at
    // levels 0 and 1 (chain 2) leave it free, since 2 < 2 is false; a record at level 0 alone
    // (chain 1) blocks it.
    if (record == nullptr) return level > 0 && ChainLength(*in.store, x, y) < level - 1;
    const int rule = PropertyRule(in, *record);
    if (rule >= 0) return rule == 1;
    const client::data::Wall* wall = WallOf(*record);
    if (wall == nullptr) return false;
    if (DoorBlocks(in, wall, x, y, level)) return true;
    if ((wall->flags & flag::kWalkable) != 0) return false;
    // A height-step wall can be stepped onto unless its step value for this variant is 3.
    if ((wall->flags & flag::kHeightSteps) != 0 && StepValue(*wall, record->wallVariant) != kBlockingStepValue)
        return false;
    return true;
}

bool TerrainBlocked(const PassabilityInputs& in, int x, int y, int level) {
    if (!InsideWindow(in, x, y)) return true;
    // The view origin tile is always free once it is inside the window.
    if (x == in.viewX && y == in.viewY) return false;
    // Unlike StepBlocked, a missing store or record is free at every level.
    if (in.store == nullptr) return false;
    const LevelRecord* record = in.store->Level(x, y, level);
    if (record == nullptr) return false;
    const client::data::Wall* wall = WallOf(*record);
    // The door test comes before the property rule here, while StepBlocked applies the property
    // rule first. So a closed door on an override tile blocks here, but may be freed there.
    if (DoorBlocks(in, wall, x, y, level)) return true;
    const int rule = PropertyRule(in, *record);
    if (rule >= 0) return rule == 1;
    if (wall == nullptr) return false;
    // Height-step walls never block here, whatever their step value.
    return (wall->flags & flag::kWalkable) == 0 && (wall->flags & flag::kHeightSteps) == 0;
}

// Function-local static: one state for the running client, created on first use.
PassabilityState& ThePassability() {
    static PassabilityState state;
    return state;
}

// The state is copied on each call, so a goal or door hook set in ThePassability counts from the
// next check on.
PassabilityInputs CurrentPassabilityInputs() {
    PassabilityInputs in;
    in.store = &TheWorld().Store();
    in.viewX = TheView().x;
    in.viewY = TheView().y;
    in.own = TheEntities().Own();
    in.draw = &TheDrawLists();
    const PassabilityState& state = ThePassability();
    in.guild = state.guild;
    in.house = state.house;
    in.goal = state.goal;
    in.doorOpenness = state.doorOpenness;
    return in;
}

bool StepBlocked(int x, int y, int level) { return StepBlocked(CurrentPassabilityInputs(), x, y, level); }
bool TerrainBlocked(int x, int y, int level) { return TerrainBlocked(CurrentPassabilityInputs(), x, y, level); }

// An empty payload changes nothing. A one-byte payload sets the guild and leaves the house as it
// was.
void OnGuildHouse(const uint8_t* payload, size_t length) {
    if (length < 1) return;
    ThePassability().guild = payload[0];
    if (length >= 2) ThePassability().house = payload[1];
}

}  // namespace world
