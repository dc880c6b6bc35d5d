/*
 * Turns world-view pointer input, movement keys and clicks on entities into moves of the own
 * character and into attack, talk, mark and pick-up requests. All of this shares one file-level
 * MovementState. PointerInWorld and HoverSelect fill its walk order and right-click record during
 * the pointer pass. MovementFrame then applies a key step, finishes an approach once the target is
 * adjacent, and otherwise searches a path over the window grid and moves the own target tile one
 * step. ActOnEntity, ShootAt and PickUpAt check local conditions before sending, and usually stop
 * the walk first.
 */
#include "world/walking/movement_control.h"

#include <algorithm>
#include <cstdlib>
#include <strings.h>

#include "core/client_state.h"
#include "data/game_data.h"
#include "protocol/number_encodings.h"
#include "world/entities/entity_list.h"
#include "world/entities/entity_state.h"
#include "world/entities/named_animation.h"
#include "world/entities/passability.h"
#include "world/entities/view.h"
#include "world/map_store.h"
#include "world/world_client.h"

namespace world::walking {
namespace {

// The one state TheMovement returns; ResetMovement replaces it whole.
MovementState state;
// Running states under which StartOwnStrike refuses to begin a strike.
constexpr int32_t kDeathStateA = 5, kDeathStateB = 6;
// The low 16 bits of animMode hold the running state that CanStrike compares with animSub.
constexpr uint32_t kStateMask = 0xFFFF;

// An empty slot counts as false, here and in TabHeld.
bool PluginActive() {
    const MovementSlots& slots = TheMovementSlots();
    return slots.pluginActive != nullptr && slots.pluginActive();
}
bool TabHeld() {
    const MovementSlots& slots = TheMovementSlots();
    return slots.tabHeld != nullptr && slots.tabHeld();
}

// Either timer being positive blocks acting and picking up.
bool OwnFrozen() {
    const EntityState& entityState = TheEntityState();
    return entityState.freezeTime > 0.0f || entityState.teleportLock > 0.0f;
}

// The [Parents] NoAttack switch; a refusal says so in the status lines.
bool NoAttackAllows() {
    // Only the value 1 refuses. The status line appears only when that slot is set.
    if (client::g_client.player.noAttack != 1) return true;
    const MovementSlots& slots = TheMovementSlots();
    if (slots.statusLine != nullptr) slots.statusLine(kVillainyLine);
    return false;
}

// Player ids run from 1 to 8191; monster ids are judged by IsMonsterId.
bool IsPlayerId(int32_t id) { return id >= 1 && id <= kLastPlayerId; }

// The id goes out as a 16-bit little-endian offset from kMonsterIdBase, so kMonsterIdBase + 5
// sends 05 00. The payload has room for that and one extra byte, and callers pass zero or one.
void SendMonsterRequest(uint8_t channel, int32_t id, const uint8_t* extra, size_t extraLength) {
    uint8_t payload[3] = {};
    protocol::WriteLe16(static_cast<uint32_t>(id - kMonsterIdBase), payload);
    for (size_t i = 0; i < extraLength; ++i) payload[2 + i] = extra[i];
    EntitySend(channel, payload, 2 + extraLength);
}

void MarkRequest(const Entity& entity, const Entity& own) {
    // The walk stops even when the mark is refused.
    StopWalking();
    if (!IsPlayerId(entity.id)) return;
    // The timer is taken before the animation and NoAttack checks, so a mark they refuse still
    // starts a new 2500 ms wait.
    if (!TimerSucceeds(state.markTimer, EntityNow())) return;
    if (own.animating != 0 || !NoAttackAllows()) return;
    const uint8_t slot = static_cast<uint8_t>(entity.id);
    EntitySend(protocol::channel::kMarkPlayer, &slot, 1);
}

// True only when the weapon-hand object's item type has weapon class 5; a negative object or an
// unknown type gives false.
bool BowInHand() {
    const MovementSlots& slots = TheMovementSlots();
    if (slots.weaponObject == nullptr) return false;
    const int32_t object = slots.weaponObject();
    const client::data::ItemType* type = object >= 0 ? client::data::ItemTypeByNumber(object) : nullptr;
    return type != nullptr && type->weaponClass == kBowWeaponClass;
}

// A floor's speedValue is a percentage added to 100, so -50 gives 0.5 and -100 is held at 0.05.
// FillSearchGrid uses the reciprocal as cost, so one tile costs at most 20. Ground tiles average
// their ground and overlay floors. Upper levels use floorAbove of the level below. Id 0 counts as
// 1.0.
float TileSpeedFactor(const MapStore& store, int32_t x, int32_t y, int32_t level) {
    const auto factorOf = [](uint16_t id) {
        const client::data::Floor* floor = id == 0 ? nullptr : client::data::FloorById(id & kFloorIdMask);
        return floor == nullptr ? 1.0f : std::max(0.05f, static_cast<float>(floor->speedValue + 100) / 100.0f);
    };
    if (level <= 0) {
        const TileCell* cell = store.Cell(x, y);
        if (cell == nullptr || cell->groundFloor == 0) return 1.0f;
        float factor = factorOf(cell->groundFloor);
        if (cell->overlayFloor != 0) factor = (factor + factorOf(cell->overlayFloor)) * 0.5f;
        return factor;
    }
    const LevelRecord* below = store.Level(x, y, level - 1);
    return below != nullptr ? factorOf(below->floorAbove) : 1.0f;
}

// Keeps target tiles within 1..510.
int32_t ClampCoordinate(int32_t value) { return std::clamp(value, kCoordinateLow, kCoordinateHigh); }

// True within 27 tiles of the view anchor on both axes.
bool WithinAnchor(int32_t x, int32_t y) {
    const ViewState& view = TheView();
    return std::abs(x - view.AnchorTileX()) <= kAnchorReach && std::abs(y - view.AnchorTileY()) <= kAnchorReach;
}

// A plan code holds a move direction in its low bits plus a level-up or level-down flag. A step
// that leaves anchor reach is not taken, and the order is left as it is. A code with no offset
// ends the walk.
void PathStep(Entity& own) {
    WalkOrder& order = state.order;
    if (order.planPosition < 0 || order.planPosition >= static_cast<int32_t>(order.plan.size())) return;
    const int32_t code = order.plan[static_cast<size_t>(order.planPosition)];
    const int32_t moveDir = code & kMoveDirMask;
    const Offset offset = MoveDirOffset(moveDir);
    const int32_t dz = (code & kLevelDownFlag) != 0 ? -1 : (code & kLevelUpFlag) != 0 ? 1 : 0;
    const int32_t nx = own.targetX + offset.dx, ny = own.targetY + offset.dy, nz = own.targetLevel + dz;
    if (!WithinAnchor(nx, ny)) return;
    if (offset.dx == 0 && offset.dy == 0 && dz == 0) {
        StopWalking();
        return;
    }
    if (StepBlocked(nx, ny, nz)) {
        // The next frame searches again.
        order.plan.clear();
        order.planPosition = -1;
        return;
    }
    // Only the target tile moves here; the entity's step towards it happens elsewhere.
    own.targetX = ClampCoordinate(nx);
    own.targetY = ClampCoordinate(ny);
    own.targetLevel = nz;
    own.facing = static_cast<uint32_t>(moveDir - 1);
    // A one-step plan therefore ends the walk once its step is set.
    if (++order.planPosition >= static_cast<int32_t>(order.plan.size())) StopWalking();
}

// Searches afresh from the current tile on each call and takes the plan's first step. Window cells
// are tile - view + kWindowOrigin. The walk stops when either end lies outside the window or the
// destination is on another level.
void SearchAndStep(Entity& own) {
    WalkOrder& order = state.order;
    const ViewState& view = TheView();
    const int32_t ownColumn = own.x - view.x + kWindowOrigin, ownRow = own.y - view.y + kWindowOrigin;
    const int32_t column = order.destinationX - view.x + kWindowOrigin, row = order.destinationY - view.y + kWindowOrigin;
    const auto inside = [](int32_t c, int32_t r) { return c >= 0 && c < kWindowCells && r >= 0 && r < kWindowCells; };
    if (!inside(ownColumn, ownRow) || !inside(column, row) || order.destinationLevel != own.level) {
        StopWalking();
        return;
    }
    // Kept between calls, so each fill overwrites every cell.
    static Grid grid;
    // The destination counts as free while the grid is filled: a figure standing there is what the
    // walk goes to.
    MovementGoal& goal = ThePassability().goal;
    goal = MovementGoal{true, order.destinationX, order.destinationY, order.destinationLevel};
    FillSearchGrid(grid, own.level);
    // Cleared before the search, so later passability checks see the destination as it is.
    goal = MovementGoal{};
    const SearchResult result = SearchPath(grid, ownColumn, ownRow, column, row);
    if (!result.found || result.plan.empty()) {
        StopWalking();
        return;
    }
    order.plan = result.plan;
    order.planPosition = 0;
    PathStep(own);
}

}  // namespace

// Created on first use and shared by every caller.
MovementSlots& TheMovementSlots() {
    static MovementSlots slots;
    return slots;
}

MovementState& TheMovement() { return state; }
void ResetMovement() { state = MovementState(); }

// An empty timer always succeeds. Unsigned subtraction survives tick wraparound: a last success at
// 1000 refuses at 3000 (2000 ms) and succeeds at 3500, which becomes the new start.
bool TimerSucceeds(std::optional<uint32_t>& timer, uint32_t now) {
    if (timer.has_value() && now - *timer < kTimerMs) return false;
    timer = now;
    return true;
}

// Non-zero step offsets or lift mean the entity is between tiles.
bool StepInProgress(const Entity& e) { return e.stepX != 0.0f || e.stepY != 0.0f || e.liftNow != 0.0f; }

// Only monsters with monsterFlag 0 whose type, looked up by itemLook, talks.
bool TalkableMonster(const Entity& e) {
    if (!IsMonsterId(e.id) || e.monsterFlag != 0) return false;
    const client::data::MonsterType* type = client::data::MonsterTypeByNumber(e.itemLook);
    return type != nullptr && type->Talks();
}

// Never while moving, nor while a punch or kick animation has not ended. With a look, an animating
// figure is refused and any other passes. Without one, stand2combat or a transition bit refuses,
// animSub must equal the running state in animMode's low bits, and that state must not be punch or
// kick.
bool CanStrike(const Entity& c) {
    if (c.stepX != 0.0f || c.stepY != 0.0f || c.liftNow != 0.0f) return false;
    if (c.look != 0 && c.animating != 0) return false;
    const bool striking = strcasecmp(c.animName.c_str(), "punch") == 0 || strcasecmp(c.animName.c_str(), "kick") == 0;
    if (striking && !c.animEnded) return false;
    if (c.look != 0) return true;
    if (strcasecmp(c.animName.c_str(), "stand2combat") == 0) return false;
    if ((c.animMode & kTransitionBits) != 0) return false;
    if (static_cast<uint32_t>(c.animSub) != (c.animMode & kStateMask)) return false;
    const int32_t running = static_cast<int32_t>(c.animMode & kStateMask);
    return running != kPunchState && running != kKickState;
}

bool BodyAllowsAttacks() {
    const Entity* own = TheEntities().Own();
    if (own == nullptr) return false;
    if (own->look == 0) return true;
    const client::data::Body* body = client::data::BodyByNumber(own->look);
    // A negative look or a body with fewer than three attack frames forbids attacks.
    return own->look >= 1 && body != nullptr && body->attackFrames >= kMinimumAttackFrames;
}

bool StartOwnStrike() {
    Entity* own = TheEntities().Own();
    if (own == nullptr || !CanStrike(*own)) return false;
    const int32_t running = RunningState(*own);
    if (running == kDeathStateA || running == kDeathStateB) return false;
    own->animating = 1;
    // A striking figure is not idle: an idle one would be sent back to standing before the strike's
    // animation began.
    own->idleTime = 0.0f;
    // The low bit of EntityRandom chooses punch or kick.
    RequestState(*own, (EntityRandom() & 1) != 0 ? kPunchState : kKickState);
    // For look 0 with sword clinks on, one of three sounds plays at the tile in front of the
    // facing, in coordinates relative to the view.
    if (own->look == 0 && client::g_client.player.swordClinks != 0) {
        const Offset front = MoveDirOffset(static_cast<int32_t>(own->facing & 7) + 1);
        const ViewState& view = TheView();
        EntitySound(kStrikeSounds[EntityRandom() % 3], static_cast<float>(own->x + front.dx - view.x),
                    static_cast<float>(own->y + front.dy - view.y), static_cast<float>(own->level - view.z));
    }
    return true;
}

// Resets the walk order to its defaults; timers and the right-click record are left alone.
void StopWalking() {
    WalkOrder& order = state.order;
    order.walking = false;
    order.destinationX = order.destinationY = order.destinationLevel = -1;
    order.plan.clear();
    order.planPosition = -1;
    order.hasTarget = false;
    order.targetKind = 0;
    order.targetId = 0;
    order.action = kPickUpAction;
}

void PointerInWorld(const PointerFrame& pointer) {
    // A right press counts as new only in the frame it went down.
    state.rightNewPress = false;
    state.leftHeldNow = pointer.leftHeld;
    // worldPress begins when a button goes down in the world, and lasts until a window takes the
    // pointer or a plugin is active.
    if (pointer.windowTookPointer || PluginActive()) {
        state.worldPress = false;
    } else {
        if (pointer.leftDown || pointer.rightDown || pointer.middleDown) state.worldPress = true;
        state.rightNewPress = pointer.rightDown && state.worldPress;
        // Only pointer rows above 345 set destinations or right clicks.
        if (pointer.y < kWorldViewBottom) {
            const Tile tile{pointer.tileX, pointer.tileY};
            const Entity* own = TheEntities().Own();
            const int32_t level = own != nullptr ? own->level : 0;
            WalkOrder& order = state.order;
            // While held, the destination follows the pointer every frame. An approach to
            // (100,100) with the pointer at (101,102) is kept; at (103,100) it becomes a plain
            // walk to that tile.
            if (pointer.leftHeld && state.worldPress) {
                // Holding the button near the entity being approached keeps the approach.
                const bool keep = order.walking && order.hasTarget && state.leftHeldLastFrame &&
                                  std::abs(tile.x - order.destinationX) <= kKeepApproachTiles &&
                                  std::abs(tile.y - order.destinationY) <= kKeepApproachTiles;
                if (!keep) {
                    order.destinationX = tile.x;
                    order.destinationY = tile.y;
                    order.destinationLevel = level;
                    order.walking = true;
                    order.hasTarget = false;
                    order.targetKind = 0;
                    order.targetId = 0;
                }
            }
            // The entity part is cleared here; HoverSelect may fill it later in the same frame.
            if (state.rightNewPress) {
                state.rightClick.x = tile.x;
                state.rightClick.y = tile.y;
                state.rightClick.level = level;
                state.rightClick.set = true;
                state.rightClick.hasEntity = false;
            }
        }
    }
    // Updated even when a window took the pointer, so the keep rule sees a fresh hold after a
    // window click.
    state.leftHeldLastFrame = pointer.leftHeld;
    state.rightHeldLastFrame = pointer.rightHeld;
}

// Does nothing unless worldPress is set.
void HoverSelect(const Entity& entity, bool isItem) {
    if (!state.worldPress) return;
    if (state.leftHeldNow && !TheEntities().IsOwn(&entity)) {
        WalkOrder& order = state.order;
        order.hasTarget = true;
        order.targetKind = entity.kind;
        order.targetId = entity.id;
        // Items, ground items and gates are picked up; every other entity is acted on.
        order.action = (isItem || entity.kind == kGroundItem || entity.kind == kGate) ? kPickUpAction : kActAction;
        order.walking = true;
    }
    if (state.rightNewPress) {
        state.rightClick.hasEntity = true;
        state.rightClick.entityKind = entity.kind;
        state.rightClick.entityId = entity.id;
    }
}

// Only exact bit patterns count. The single bits give the eight steps, with facing equal to
// MoveDirOf(dx, dy) - 1, so 0x80 gives (-1,1) and facing 6. The pairs 0xA0, 0x50, 0x60 and 0x90
// repeat 0x08, 0x04, 0x02 and 0x01. Any other mix, such as 0x0C, returns false.
bool KeyStepOf(uint8_t bits, KeyStep* step) {
    struct Row {
        uint8_t bits;
        KeyStep step;
    };
    static constexpr Row kRows[] = {
        {0x80, {-1, 1, 6}}, {0x40, {1, -1, 7}}, {0x20, {-1, -1, 4}}, {0x10, {1, 1, 5}},
        {0x08, {-1, 0, 0}}, {0xA0, {-1, 0, 0}}, {0x04, {1, 0, 1}},   {0x50, {1, 0, 1}},
        {0x02, {0, -1, 2}}, {0x60, {0, -1, 2}}, {0x01, {0, 1, 3}},   {0x90, {0, 1, 3}},
    };
    for (const Row& row : kRows)
        if (row.bits == bits) {
            *step = row.step;
            return true;
        }
    return false;
}

void FillSearchGrid(Grid& grid, int32_t level) {
    const ViewState& view = TheView();
    const MapStore& store = TheWorld().Store();
    // Passability inputs are taken once for the whole fill.
    const PassabilityInputs inputs = CurrentPassabilityInputs();
    for (int32_t row = 0; row < kWindowCells; ++row)
        for (int32_t column = 0; column < kWindowCells; ++column) {
            // The inverse of SearchAndStep's window mapping.
            const int32_t x = view.x + column - kWindowOrigin, y = view.y + row - kWindowOrigin;
            Cell& cell = grid[CellIndex(column, row)];
            // Level steps are always zero, so plans from this grid carry no level flags.
            cell.levelStep = 0;
            cell.blocked = StepBlocked(inputs, x, y, level);
            // A blocked cell's cost is never used, because the search skips blocked cells.
            cell.cost = cell.blocked ? 1.0f : 1.0f / TileSpeedFactor(store, x, y, level);
        }
}

void MovementFrame(uint8_t movementBits, bool holdPosition, float frameTime) {
    Entity* own = TheEntities().Own();
    if (own == nullptr) return;

    KeyStep key;
    // A key step is taken only at rest, with lift within one frame of its target; lift then snaps
    // to that target.
    if (movementBits != 0 && own->stepX == 0.0f && own->stepY == 0.0f &&
        std::abs(own->liftNow - own->liftTarget) < frameTime && KeyStepOf(movementBits, &key)) {
        own->liftNow = own->liftTarget;
        int32_t cx = own->x + key.dx, cy = own->y + key.dy;
        // A blocked step leaves the target where it was, but the figure still turns to the key's
        // facing.
        if (StepBlocked(cx, cy, own->level)) {
            cx = own->x;
            cy = own->y;
        }
        // Holding position turns the figure in place. A step beyond anchor reach keeps the
        // previous target.
        if (holdPosition) {
            own->targetX = own->x;
            own->targetY = own->y;
        } else if (WithinAnchor(cx, cy)) {
            own->targetX = cx;
            own->targetY = cy;
        }
        own->facing = static_cast<uint32_t>(key.facing);
        // Any key step cancels the walk order.
        StopWalking();
        own->targetX = ClampCoordinate(own->targetX);
        own->targetY = ClampCoordinate(own->targetY);
    }

    if (TheEntityState().ownDeath) return;
    WalkOrder& order = state.order;
    // The next step is planned only after the current one has finished.
    if (!order.walking || StepInProgress(*own)) return;
    if (order.hasTarget) {
        EntityList& list = TheEntities();
        const Entity* target = list.Find(order.targetKind, order.targetId);
        // A ground-item target that is not found is looked up again as a gate with the same id.
        if (target == nullptr && order.targetKind == kGroundItem) target = list.Find(kGate, order.targetId);
        if (target == nullptr) {
            // With the target gone, the order becomes a plain walk to its last destination.
            order.hasTarget = false;
        } else {
            order.destinationX = target->targetX;
            order.destinationY = target->targetY;
            order.destinationLevel = target->targetLevel;
            if (BowInHand() && order.action == kActAction) {
                const ViewState& view = TheView();
                // Passed through the void pointer, because the lambda must stay captureless to
                // convert to a plain function pointer.
                struct Context {
                    int32_t vx, vy, level;
                } context{view.x, view.y, target->targetLevel};
                // The line runs from the window origin cell, the view's tile, to the target's
                // window cell.
                const LineOfFire line = TraceLineOfFire(
                    target->targetX - view.x + kWindowOrigin, target->targetY - view.y + kWindowOrigin,
                    [](void* c, int32_t column, int32_t row) {
                        const Context* at = static_cast<const Context*>(c);
                        return TerrainBlocked(at->vx + column - kWindowOrigin, at->vy + row - kWindowOrigin, at->level);
                    },
                    &context);
                if (line == LineOfFire::kOutside) {
                    StopWalking();
                    return;
                }
                // A clear line shoots; a blocked one falls through to the path search towards the
                // target.
                if (line == LineOfFire::kClear) {
                    ShootAt(*target, target->targetX, target->targetY, target->targetLevel);
                    return;
                }
            } else if (std::abs(target->targetX - own->x) <= 1 && std::abs(target->targetY - own->y) <= 1 &&
                       target->targetLevel == own->level) {
                // Making the destination the own tile ends walking, even if the request below is
                // refused.
                order.destinationX = own->x;
                order.destinationY = own->y;
                order.destinationLevel = own->level;
                own->facing = static_cast<uint32_t>(TableFacing(target->targetX - own->x, target->targetY - own->y));
                if (order.action == kActAction)
                    ActOnEntity(*target);
                else
                    PickUpAt(target->targetX, target->targetY);
                return;
            }
        }
    }
    // Arrival ends the order.
    if (order.destinationX == own->x && order.destinationY == own->y && order.destinationLevel == own->level) {
        StopWalking();
        return;
    }
    SearchAndStep(*own);
}

void ActOnEntity(const Entity& entity) {
    Entity* own = TheEntities().Own();
    if (own == nullptr || OwnFrozen() || PluginActive()) return;
    // With Tab held, the click marks a player instead of acting.
    if (TabHeld()) {
        MarkRequest(entity, *own);
        return;
    }
    StopWalking();
    // An entity on the own tile is ignored. Entities that are neither players nor monsters get
    // nothing beyond the stopped walk.
    if (entity.x == own->x && entity.y == own->y) return;
    if (IsPlayerId(entity.id)) {
        if (CanStrike(*own) && BodyAllowsAttacks() && NoAttackAllows()) {
            StartOwnStrike();
            // The facing is read after StartOwnStrike, together with the target's slot as its low
            // id byte.
            const uint8_t payload[2] = {static_cast<uint8_t>(entity.id), static_cast<uint8_t>(own->facing)};
            EntitySend(protocol::channel::kPlayerAttack, payload, sizeof payload);
        }
    } else if (IsMonsterId(entity.id)) {
        // Talk requests are limited to one per 2500 ms by the talk timer.
        if (TalkableMonster(entity)) {
            if (NoAttackAllows() && TimerSucceeds(state.talkTimer, EntityNow()))
                SendMonsterRequest(protocol::channel::kTalkToMonster, entity.id, nullptr, 0);
        } else if (CanStrike(*own) && BodyAllowsAttacks() && !StepInProgress(*own) && NoAttackAllows()) {
            StartOwnStrike();
            const uint8_t facing = static_cast<uint8_t>(own->facing);
            SendMonsterRequest(protocol::channel::kMonsterAttack, entity.id, &facing, 1);
        }
    }
}

void ShootAt(const Entity& entity, int32_t x, int32_t y, int32_t level) {
    Entity* own = TheEntities().Own();
    if (own == nullptr) return;
    if (TabHeld()) {
        if (OwnFrozen() || PluginActive()) return;
        MarkRequest(entity, *own);
        return;
    }
    if (TalkableMonster(entity)) {
        // A talkable monster is talked to, never shot at.
        if (std::abs(x - entity.targetX) > 1 || std::abs(y - entity.targetY) > 1 || level != entity.targetLevel) return;
        // CanStrike checks the monster here, not the own character.
        if (!NoAttackAllows() || !TimerSucceeds(state.talkTimer, EntityNow()) || !CanStrike(entity)) return;
        StopWalking();
        SendMonsterRequest(protocol::channel::kTalkToMonster, entity.id, nullptr, 0);
        return;
    }
    StopWalking();
    if (!CanStrike(*own) || StepInProgress(*own) || !NoAttackAllows()) return;
    StartOwnStrike();
    // The facing comes from the offset between the two target tiles; the random value is used only
    // when they coincide.
    own->facing = static_cast<uint32_t>(AngleFacing(entity.targetX - own->targetX, entity.targetY - own->targetY, EntityRandom() & 7));
    // Seven bytes: 0, facing, x and y as little-endian 16-bit values, and the level.
    uint8_t payload[7] = {0, static_cast<uint8_t>(own->facing)};
    protocol::WriteLe16(static_cast<uint32_t>(x), payload + 2);
    protocol::WriteLe16(static_cast<uint32_t>(y), payload + 4);
    payload[6] = static_cast<uint8_t>(level);
    EntitySend(protocol::channel::kPlayerAttack, payload, sizeof payload);
}

void PickUpAt(int32_t x, int32_t y) {
    StopWalking();
    if (OwnFrozen()) return;
    // 'Z', then x and y as little-endian 16-bit values. When frozen the walk still stops, but
    // nothing is sent.
    uint8_t payload[5] = {'Z'};
    protocol::WriteLe16(static_cast<uint32_t>(x), payload + 1);
    protocol::WriteLe16(static_cast<uint32_t>(y), payload + 3);
    EntitySend(protocol::channel::kItemRequest, payload, sizeof payload);
}

}  // namespace world::walking
