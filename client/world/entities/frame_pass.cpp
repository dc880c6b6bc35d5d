#include "world/entities/frame_pass.h"

#include <algorithm>
#include <cmath>

#include "core/frame_timing.h"
#include "data/game_data.h"
#include "world/entities/draw_lists.h"
#include "world/entities/entity_list.h"
#include "world/entities/entity_state.h"
#include "world/entities/named_animation.h"
#include "world/entities/view.h"
#include "world/upward_slots.h"
#include "world/world_client.h"

namespace world {
namespace {

namespace flag = client::data::wall_flag;

// Per-unit rates along the single screen axis that AdvanceStep cases 5-6 (stepY) and 7-8 (stepX)
// move on.
constexpr float kDiagonal = 2.8284f;
constexpr float kSideways = 5.6568f;
constexpr float kGateRate = 0.25f;
constexpr float kCorpseRate = 0.5f;
constexpr float kEffectTempoScale = 50.0f;
constexpr float kBloodRate = 0.4f;
constexpr int32_t kStaticLoopEnd = 23;
constexpr int32_t kStaticLoopStart = 8;
constexpr int32_t kStaticLastFrame = 31;
constexpr int32_t kWallPictureBody = 10000;

// Looks from 1 to 9999 index the body table; 0, negatives and wall-picture looks give no body.
const client::data::Body* CreatureBody(const Entity& e) {
    return e.look > 0 && e.look < kWallPictureBody ? client::data::BodyByNumber(e.look) : nullptr;
}

bool GroundFreeBody(const client::data::Body* body) {
    return body != nullptr && (body->hovering == 1 || body->groundFree == 1);
}

// True only for the own entity, and only while paralysis or the teleport lock is still running.
bool OwnFrozen(const Entity& e) {
    const EntityState& state = TheEntityState();
    return TheEntities().IsOwn(&e) && (state.freezeTime > 0.0f || state.teleportLock > 0.0f);
}

// Attached effects run through their frames by the effect's tempo; a frame whose rule ends the
// effect removes that copy.
void AdvanceEffects(std::vector<AttachedEffect>& effects, float t) {
    // An effect number missing from the table drops that copy. Progress is 50/tempo frames per
    // unit, with a tempo of 0 or less counted as 1: tempo 10 at t = 1 runs 5 rules. Rule 1 jumps,
    // rule 2 ends the copy, and any other rule steps on, wrapping to frame 0. The frame is clamped
    // into the rule table before each read, and the guard caps a frame at 256 rules.
    for (size_t i = 0; i < effects.size();) {
        AttachedEffect& a = effects[i];
        const client::data::Effect* effect = client::data::EffectByNumber(a.number);
        if (effect == nullptr) {
            effects.erase(effects.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        a.frameTime += kEffectTempoScale / static_cast<float>(std::max<int16_t>(effect->tempo, 1)) * t;
        bool ended = false;
        int guard = 0;
        while (a.frameTime >= 1.0f && !ended && guard++ < 256) {
            a.frameTime -= 1.0f;
            const size_t frame = static_cast<size_t>(std::clamp(a.frame, 0, static_cast<int32_t>(effect->nextRule.size()) - 1));
            switch (effect->nextRule[frame]) {
            case 1: a.frame = effect->jumpTarget[frame]; break;
            case 2: ended = true; break;
            default: a.frame = a.frame + 1 < static_cast<int32_t>(effect->nextRule.size()) ? a.frame + 1 : 0; break;
            }
        }
        if (ended) {
            effects.erase(effects.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
}

// A delay still running only counts down, at kDelayRate per unit. An animation number missing from
// the table sends the entity nowhere.
void ScriptedAnimation(Entity& e, float t, const ViewState& view) {
    if (e.delay > 0.0f) {
        e.delay -= kDelayRate * t;
        return;
    }
    const client::data::Animation* animation = client::data::AnimationByNumber(e.look);
    if (animation == nullptr) {
        SendNowhere(e);
        return;
    }
    const int32_t frames = static_cast<int32_t>(animation->nextRule.size());
    const auto soundOf = [&](int32_t frame) {
        const int16_t sound = animation->sound[static_cast<size_t>(frame)];
        if (sound > 0)
            EntitySound(sound, static_cast<float>(e.x - view.x), static_cast<float>(e.y - view.y), static_cast<float>(e.level - view.z));
    };
    // The first active frame starts at frame 0 and plays frame 0's sound, placed relative to the
    // view.
    if (!e.animating) {
        e.animating = 1;
        e.frame = 0;
        soundOf(0);
    }
    e.effectTime += kEffectTempoScale / static_cast<float>(std::max<int16_t>(animation->tempo, 1)) * t;
    int guard = 0;
    while (e.effectTime >= 1.0f && guard++ < 256) {
        e.effectTime -= 1.0f;
        const size_t frame = static_cast<size_t>(std::clamp(e.frame, 0, frames - 1));
        const int16_t rule = animation->nextRule[frame];
        if (rule == 2) {
            SendNowhere(e);
            return;
        }
        // Unlike effects, a plain step stops on the last frame instead of wrapping, so only rule 2
        // ends the animation. A jump target is clamped into the table.
        e.frame = rule == 1 ? std::clamp<int32_t>(animation->jumpTarget[frame], 0, frames - 1) : std::min(e.frame + 1, frames - 1);
        soundOf(e.frame);
    }
    const size_t now = static_cast<size_t>(std::clamp(e.frame, 0, frames - 1));
    const size_t next = std::min(now + 1, static_cast<size_t>(frames - 1));
    // The draw offset blends the current and next frame by the leftover fraction: offsetX 10 then
    // 20 with effectTime 0.5 gives 15.
    const float f = e.effectTime;
    e.drawDX = static_cast<int32_t>(animation->offsetX[now] + (animation->offsetX[next] - animation->offsetX[now]) * f);
    e.drawDY = static_cast<int32_t>(animation->offsetY[now] + (animation->offsetY[next] - animation->offsetY[now]) * f);
}

// frame is a pixel column offset in the sheet (column × width) and frameBase the row offset (row ×
// height). Walk columns come first, then attack columns, then death columns. Monsters scale their
// tempo by the body's speed byte; other characters run at 1.
void SheetAnimation(Entity& e, float t, const client::data::Body& body) {
    const int32_t w = std::max(body.width, 1);
    const int32_t walkFrames = body.walkFrameCount, attackFrames = body.attackFrameCount;
    e.frameBase = body.height * SheetRow(e.facing, body.directionRows);
    e.spriteW = body.width;
    e.spriteH = body.height;
    const float m = IsMonsterId(e.id) ? BodySpeedFactor(body.speedByte) : 1.0f;
    const int32_t lastWalk = std::max(walkFrames - 1, 0) * w;
    if (e.animating != 0) {
        if (attackFrames <= 0 || body.attackFrames == 0) {
            // A body without attack frames shows its first column for one unit of the action.
            e.frame = 0;
            e.actionTime += t / static_cast<float>(std::max(e.attackRate, 1));
            if (e.actionTime >= 1.0f) {
                e.actionTime = 0.0f;
                e.animating = 0;
            }
            return;
        }
        // The attack runs attackFrames columns in attackRate units. With width 64, 4 walk and 3
        // attack frames, lastWalk = 192 and lastAttack = 384, so the frame goes 256, 320, 384. The
        // next step, 448, either ends the blow or, for back-and-forth bodies, turns back to 320
        // and runs down to 192.
        const int32_t lastAttack = (walkFrames + attackFrames - 1) * w;
        if (e.frame < lastWalk) e.frame = lastWalk;
        if (e.attackPhase == 0) e.attackPhase = 1;
        e.frameTime += static_cast<float>(attackFrames) / static_cast<float>(std::max(e.attackRate, 1)) * t * m;
        while (e.frameTime >= 1.0f) {
            e.frameTime -= 1.0f;
            e.frame += w * e.attackPhase;
            if (e.attackPhase > 0 && e.frame > lastAttack) {
                if (body.attackBackAndForth == 1) {
                    e.attackPhase = -1;
                    e.frame = std::max(lastAttack - w, lastWalk);
                    continue;
                }
            } else if (e.attackPhase < 0 && e.frame >= lastWalk) {
                continue;
            } else if (e.attackPhase > 0) {
                continue;
            }
            // The blow is over.
            e.animating = 0;
            e.attackPhase = 0;
            e.frame = 0;
            e.frameTime = 0.0f;
            break;
        }
        return;
    }
    // Hovering bodies and bodies with animation flag bit 0 animate even when standing. A standing
    // body that is left in attack or death columns returns to column 0.
    const bool walking = e.moveDir != 0 || body.hovering == 1 || (body.animationFlags & 1) != 0;
    if (!walking || walkFrames <= 0) {
        if (e.frame > lastWalk) e.frame = 0;
        return;
    }
    if (e.walkPhase == 0) e.walkPhase = 1;
    // Walk tempo is speed factor × (speed + 1) columns per unit. Back-and-forth bodies bounce
    // between column 0 and the last walk column, and others wrap to 0. The guard stops after 64
    // columns, and the remainder beyond it is discarded.
    e.frameTime += m * (e.speed + 1.0f) * t;
    int guard = 0;
    while (e.frameTime >= 1.0f && guard++ < 64) {
        e.frameTime -= 1.0f;
        if (body.walkBackAndForth == 1 && walkFrames > 1) {
            e.frame += w * e.walkPhase;
            if (e.frame >= lastWalk) {
                e.frame = lastWalk;
                e.walkPhase = -1;
            } else if (e.frame <= 0) {
                e.frame = 0;
                e.walkPhase = 1;
            }
        } else {
            e.frame += w;
            if (e.frame > lastWalk) e.frame = 0;
        }
    }
    if (e.frameTime >= 1.0f) e.frameTime = 0.0f;
}

// A hoverDirection of 0 marks a hover that has not started yet: it begins at kHoverLow going up,
// then bounces between kHoverLow and kHoverHigh at one pixel per unit.
void Hover(Entity& e, float t) {
    if (e.hoverDirection == 0.0f) {
        e.hoverDirection = 1.0f;
        e.hoverOffset = kHoverLow;
    }
    e.hoverOffset += e.hoverDirection * t;
    if (e.hoverOffset >= kHoverHigh) {
        e.hoverOffset = kHoverHigh;
        e.hoverDirection = -1.0f;
    } else if (e.hoverOffset <= kHoverLow) {
        e.hoverOffset = kHoverLow;
        e.hoverDirection = 1.0f;
    }
}

// The death columns play once, at half the body's speed factor, and the corpse then holds the last
// one. A hovering body's negative hover offset moves back up to 0.
void Corpse(Entity& e, float t) {
    const client::data::Body* body = CreatureBody(e);
    if (body == nullptr) return;
    const int32_t w = std::max(body->width, 1);
    const int32_t first = (body->walkFrameCount + body->attackFrameCount) * w;
    const int32_t last = first + std::max(body->deathFrameCount - 1, 0) * w;
    e.frameBase = body->height * SheetRow(e.facing, body->directionRows);
    e.spriteW = body->width;
    e.spriteH = body->height;
    if (e.frame < first) e.frame = first;
    const float m = BodySpeedFactor(body->speedByte);
    e.frameTime += m * t * kCorpseRate;
    while (e.frameTime >= 1.0f && e.frame < last) {
        e.frameTime -= 1.0f;
        e.frame += w;
    }
    if (e.frame >= last) e.frameTime = 0.0f;
    if (body->hovering == 1 && e.hoverOffset < 0.0f) e.hoverOffset = std::min(0.0f, e.hoverOffset + kCorpseFallRate * t);
}

// One frame per unit. A frame at or below 23 keeps looping 8..23, and only a frame already past 23
// runs on to 31, where the decoration is sent nowhere.
void StaticDecoration(Entity& e, float t) {
    e.frameTime += t;
    while (e.frameTime >= 1.0f) {
        e.frameTime -= 1.0f;
        e.frame = e.frame == kStaticLoopEnd ? kStaticLoopStart : e.frame + 1;
        if (e.frame >= kStaticLastFrame) {
            SendNowhere(e);
            return;
        }
    }
}

// A quarter frame per unit, stepping by kGateFrameStep and wrapping within kGateFrameSpan.
void Gate(Entity& e, float t) {
    e.frameTime += t * kGateRate;
    while (e.frameTime >= 1.0f) {
        e.frameTime -= 1.0f;
        e.frame = (e.frame + kGateFrameStep) % kGateFrameSpan;
    }
    e.spriteW = kGateWidth;
    e.spriteH = kGateHeight;
}

void Figure(Entity& e, float t, const ViewState& view) {
    const bool own = TheEntities().IsOwn(&e);
    FigureContext context{own, TheEntityState().ownDeath, view.x, view.y, view.z};
    AdvanceNamedAnimation(e, t, context);
    e.spriteW = kFigureWidth;
    e.spriteH = kFigureHeight;
    // An action lasts attackRate units, and a rate below 1 ends it at once. The own character's
    // action does not advance while it is frozen.
    if (e.animating != 0 && !OwnFrozen(e)) {
        if (e.attackRate < 1) {
            e.animating = 0;
            e.actionTime = 0.0f;
        } else {
            e.actionTime += t / static_cast<float>(e.attackRate);
            if (e.actionTime >= 1.0f) {
                e.actionTime = 0.0f;
                e.animating = 0;
            }
        }
    }
    // Bleed takes seconds, so the frame units are converted through kFrameUnitMs.
    if (!TheEntityState().noGore) Bleed(e, t * static_cast<float>(client::kFrameUnitMs) / 1000.0f);
}

// Only entities on the own character's level weigh in. Characters count when they are a dressed
// figure (not the own one and not a dead copy) or have a creature body, and ground items count
// when they show a picture (itemAlt).
int OccupancyWeight(const Entity& e, int ownLevel, const Entity* own) {
    if (e.level != ownLevel) return 0;
    if (e.kind == kCharacter) {
        if (e.look == kDressedBody && &e != own && !e.deadCopy) return kFigureWeight;
        if (CreatureBody(e) != nullptr) return kFigureWeight;
        return 0;
    }
    if (e.kind == kGroundItem && e.itemAlt != 0) return kGroundPictureItemWeight;
    return 0;
}

bool InRange(const Entity& e, const ViewState& view) {
    const int dx = e.x - view.x, dy = e.y - view.y;
    return dx >= -kRangeBefore && dx <= kRangeAfter && dy >= -kRangeBefore && dy <= kRangeAfter;
}

// The ground under a tile: height and floor speed factor.
void Ground(Entity& e, const MapStore& store) {
    // A tile outside the store leaves the ground values unchanged. Terrain height in pixels is
    // kTerrainStepPixels per height step and is subtracted from floor heights.
    const TileCell* cell = store.Cell(e.targetX, e.targetY);
    if (cell == nullptr) return;
    const float terrain = static_cast<float>(kTerrainStepPixels * cell->Height());
    const auto floorOf = [](uint16_t id) -> const client::data::Floor* {
        return id == 0 ? nullptr : client::data::FloorById(id & kFloorIdMask);
    };
    const auto factorOf = [](const client::data::Floor* floor) {
        // Floor speed is (speedValue + 100)/100, floored at kMinimumFloorFactor: speedValue -50
        // halves the pace, and no floor gives 1.
        return floor == nullptr ? 1.0f : std::max(kMinimumFloorFactor, static_cast<float>(floor->speedValue + 100) / 100.0f);
    };
    if (e.targetLevel <= 0) {
        const client::data::Floor* ground = floorOf(cell->groundFloor);
        if (ground == nullptr) {
            e.groundTarget = -terrain;
            e.groundSpeed = 1.0f;
            return;
        }
        float height = static_cast<float>(ground->groundHeight) - terrain;
        float factor = factorOf(ground);
        // An overlay averages its height and speed with the ground floor's. An overlay id that the
        // table does not know counts as the ground floor's height.
        if (cell->overlayFloor != 0) {
            const client::data::Floor* overlay = floorOf(cell->overlayFloor);
            height = (height + (overlay != nullptr ? static_cast<float>(overlay->groundHeight) - terrain : height)) * 0.5f;
            factor = (factor + factorOf(overlay)) * 0.5f;
        }
        e.groundTarget = height;
        e.groundSpeed = factor;
        return;
    }
    // Above ground, the floor laid on top of the storey below is what the entity stands on;
    // without one, the tile's terrain depth and factor 1 apply.
    const LevelRecord* below = store.Level(e.targetX, e.targetY, e.targetLevel - 1);
    const client::data::Floor* floor = below != nullptr ? floorOf(below->floorAbove) : nullptr;
    e.groundTarget = floor != nullptr ? static_cast<float>(floor->groundHeight) : -terrain;
    e.groundSpeed = factorOf(floor);
}

// Moves toward the target at kGroundRise up or kGroundFall down per unit, without overshooting.
void MoveGround(Entity& e, float t) {
    if (e.groundNow < e.groundTarget) {
        e.groundNow = std::min(e.groundTarget, e.groundNow + kGroundRise * t);
    } else if (e.groundNow > e.groundTarget) {
        e.groundNow = std::max(e.groundTarget, e.groundNow - kGroundFall * t);
    }
}

bool TooFarFromAnchor(const Entity& e) {
    const ViewState& view = TheView();
    return std::abs(e.targetX - view.AnchorTileX()) > kOwnTargetReach ||
           std::abs(e.targetY - view.AnchorTileY()) > kOwnTargetReach;
}

// Order per entity: effects and the bubble first for every kind, then projectiles stop here,
// scripted animations take their own path, and all other kinds step and animate.
void AdvanceEntity(Entity& e, float t, const ViewState& view) {
    AdvanceEffects(e.effectsBack, t);
    AdvanceEffects(e.effectsFront, t);
    if (e.bubbleTime > 0.0f) {
        e.bubbleTime -= t;
        if (e.bubbleTime <= 0.0f) {
            e.bubbleTime = 0.0f;
            e.bubble.reset();
        }
    }
    if (e.kind == kProjectile) return;  // the projectiles' flight belongs to the map effects
    if (e.kind == kScriptedAnimation) {
        ScriptedAnimation(e, t, view);
        return;
    }
    if (e.moveDir == 0) e.moveDir = ChooseStep(e);
    const bool figure = e.kind == kCharacter && e.look <= kDressedBody;
    // A figure standing still for more than kIdleBeforeStand units drops to the stand state.
    if (e.moveDir == 0 && figure) {
        e.idleTime += t;
        if (e.idleTime > kIdleBeforeStand) e.animSub = kStateStand;
    } else {
        e.idleTime = 0.0f;
    }
    if (e.moveDir != 0) {
        // A figure must be running its walk state before it steps. The first moving frame only
        // requests that state, and stepping starts once it runs. The own character does not step
        // while frozen or while its target is more than kOwnTargetReach tiles from the view
        // anchor.
        if (figure && RunningState(e) != kStateWalk) {
            RequestState(e, kStateWalk);
        } else if (!(TheEntities().IsOwn(&e) && (OwnFrozen(e) || TooFarFromAnchor(e)))) {
            AdvanceStep(e, (e.speed + 1.0f) * e.groundSpeed * t);
        }
    }
    switch (e.kind) {
    case kCharacter:
        if (e.look == kDressedBody || e.look == kHiddenBody) {
            Figure(e, t, view);
        } else if (const client::data::Body* body = CreatureBody(e)) {
            SheetAnimation(e, t, *body);
            if (body->hovering == 1) Hover(e, t);
        }
        // refreshAge grows every frame, and a monster whose age reaches kMonsterExpiry is sent
        // nowhere, so the pass frees it.
        if (IsMonsterId(e.id)) {
            e.refreshAge += t;
            if (e.refreshAge >= kMonsterExpiry) SendNowhere(e);
        }
        break;
    case kGate: Gate(e, t); break;
    case kCorpse: Corpse(e, t); break;
    case kStaticDecoration: StaticDecoration(e, t); break;
    default: break;
    }
}

}  // namespace

// Direction codes: 1 x−, 2 x+, 3 y−, 4 y+, 5 both −, 6 both +, 7 x− y+, 8 x+ y−. Diagonals win
// when both axes differ, and 0 means the entity is on its target.
uint32_t ChooseStep(const Entity& e) {
    const bool xLess = e.x < e.targetX, xMore = e.x > e.targetX;
    const bool yLess = e.y < e.targetY, yMore = e.y > e.targetY;
    if (xLess && yLess) return 6;
    if (xMore && yMore) return 5;
    if (xMore && yLess) return 7;
    if (xLess && yMore) return 8;
    if (xLess) return 2;
    if (xMore) return 1;
    if (yLess) return 4;
    if (yMore) return 3;
    return 0;
}

// stepX/stepY hold the partial step in pixels. The tile changes when the axis that is checked
// reaches 32 (codes 1-2, 5-6), 16 (codes 3-4) or 64 (codes 7-8), and both offsets then reset. With
// code 2 and u = 4, stepX goes 16, then 32, and x gains 1. Codes outside 1..8 change nothing and
// return false, and facing becomes code − 1.
bool AdvanceStep(Entity& e, float u) {
    bool done = false;
    switch (e.moveDir) {
    case 1:
        e.stepX -= 4 * u, e.stepY -= 2 * u;
        if (e.stepX <= -32) done = true, e.x -= 1;
        break;
    case 2:
        e.stepX += 4 * u, e.stepY += 2 * u;
        if (e.stepX >= 32) done = true, e.x += 1;
        break;
    case 3:
        e.stepX += 4 * u, e.stepY -= 2 * u;
        if (e.stepY <= -16) done = true, e.y -= 1;
        break;
    case 4:
        e.stepX -= 4 * u, e.stepY += 2 * u;
        if (e.stepY >= 16) done = true, e.y += 1;
        break;
    case 5:
        e.stepX = 0, e.stepY -= kDiagonal * u;
        if (e.stepY <= -32) done = true, e.x -= 1, e.y -= 1;
        break;
    case 6:
        e.stepX = 0, e.stepY += kDiagonal * u;
        if (e.stepY >= 32) done = true, e.x += 1, e.y += 1;
        break;
    case 7:
        e.stepY = 0, e.stepX -= kSideways * u;
        if (e.stepX <= -64) done = true, e.x -= 1, e.y += 1;
        break;
    case 8:
        e.stepY = 0, e.stepX += kSideways * u;
        if (e.stepX >= 64) done = true, e.x += 1, e.y -= 1;
        break;
    default:
        return false;
    }
    e.facing = e.moveDir - 1;
    if (done) {
        e.stepX = e.stepY = 0.0f;
        e.moveDir = 0;
    }
    return done;
}

// 0 means normal speed. Bytes below 128 slow (64 gives 0.5), and 128 and above speed up (191 gives
// 2.0).
float BodySpeedFactor(uint8_t e) {
    if (e == 0) return 1.0f;
    if ((e & 0x80) == 0) return 1.0f - static_cast<float>(e) / 128.0f;
    return 1.0f + static_cast<float>(e - 127) / 64.0f;
}

// Only the low three bits of facing count. Flag bit 0 turns on the remap table; bits 1 and 2 then
// rotate by 4 and by 6 rows, and bit 3 mirrors. For example, facing 1 with flags 3 gives remap 4,
// rotated by 4, which is row 0.
int32_t SheetRow(uint32_t facing, uint8_t flags) {
    static constexpr int32_t kRemap[8] = {0, 4, 6, 2, 7, 3, 1, 5};
    int32_t row = static_cast<int32_t>(facing & 7);
    if ((flags & 1) != 0) {
        row = kRemap[row];
        if ((flags & 2) != 0) row = (row + 4) & 7;
        if ((flags & 4) != 0) row = (row + 6) & 7;
        if ((flags & 8) != 0) row = (8 - row) & 7;
    }
    return row;
}

namespace {

// Two bits per variant, starting at bit 16: variant 2 reads bits 20-21.
uint32_t StepValueOf(const client::data::Wall& wall, uint8_t variant) { return (wall.stepValues >> (16 + 2 * (variant & 7))) & 3; }

bool HoldsSomething(const LevelRecord& r) { return r.wallId != 0 || r.Kind() != 0 || r.floorAbove != 0; }

}  // namespace

// The level scan stops at the first storey that the store has no record for. Only the highest
// storey that holds something sets the cap.
void SettleLevels(Entity& e, const MapStore& store) {
    // The highest storey that holds anything caps the level; a top step that blocks adds one.
    int top = 0;
    for (int k = 0; k < kLevelCount; ++k) {
        const LevelRecord* record = store.Level(e.targetX, e.targetY, k);
        if (record == nullptr) break;
        if (!HoldsSomething(*record)) continue;
        top = k + 1;
        const client::data::Wall* wall = record->wallId != 0 ? client::data::WallById(record->wallId) : nullptr;
        if (wall != nullptr && (wall->flags & flag::kHeightSteps) != 0 && StepValueOf(*wall, record->wallVariant) == 3) top += 1;
    }
    e.targetLevel = std::clamp(e.targetLevel, 0, top);
    // The lift is the target storey's height plus, on a stepped wall, (step value + 1) step
    // heights. It is then split into whole storeys and a remainder, capped at the top level.
    float lift = static_cast<float>(e.targetLevel) * kStoreyPixels;
    if (const LevelRecord* record = store.Level(e.targetX, e.targetY, e.targetLevel)) {
        const client::data::Wall* wall = record->wallId != 0 ? client::data::WallById(record->wallId) : nullptr;
        if (wall != nullptr && (wall->flags & flag::kHeightSteps) != 0)
            lift += static_cast<float>(StepValueOf(*wall, record->wallVariant) + 1) * kStepHeightPixels;
    }
    e.targetLevel = 0;
    while (lift >= kStoreyPixels) {
        lift -= kStoreyPixels;
        ++e.targetLevel;
    }
    e.targetLevel = std::min(e.targetLevel, kLevelCount - 1);
    // liftTarget is measured from the current level. liftSpeed is proportional to the gap, so any
    // gap closes in the same time, 1/kLiftRate units.
    e.liftTarget = lift + static_cast<float>(e.targetLevel - e.level) * kStoreyPixels;
    e.liftSpeed = (e.liftTarget - e.liftNow) * kLiftRate;
    Ground(e, store);
}

// Stops exactly on the target once it is crossed. The loops then keep liftNow within one storey by
// moving level and shifting liftTarget by the same amount, so the remaining distance is kept.
void AdvanceLift(Entity& e, float t) {
    if (e.liftSpeed != 0.0f) {
        const float before = e.liftNow;
        e.liftNow += e.liftSpeed * t;
        if ((before <= e.liftTarget && e.liftNow >= e.liftTarget) || (before >= e.liftTarget && e.liftNow <= e.liftTarget)) {
            e.liftNow = e.liftTarget;
            e.liftSpeed = 0.0f;
        }
    }
    while (e.liftNow < 0.0f) {
        e.liftNow += kStoreyPixels;
        e.liftTarget += kStoreyPixels;
        e.level -= 1;
    }
    while (e.liftNow >= kStoreyPixels) {
        e.liftNow -= kStoreyPixels;
        e.liftTarget -= kStoreyPixels;
        e.level += 1;
    }
    if (e.liftNow == e.liftTarget) e.level = e.targetLevel;
}

void Bleed(Entity& e, float seconds) {
    // Only living characters below a third of their hit points bleed, and not while dying. Below
    // 10 max hit points the rate is 1. Otherwise it is (hpMax/5)/max(hp, 5), at most 2: hpMax 100
    // with hp 10 gives 2, and with hp 30 gives 0, so no blood.
    if (e.kind != kCharacter || e.hp <= 0 || e.hpMax <= 0 || e.hp * 3 >= e.hpMax) return;
    const int32_t state = RunningState(e);
    if (state == kStateDeath1 || state == kStateDeath2) return;
    const int32_t rate = e.hpMax < 10 ? 1 : std::min(2, (e.hpMax / 5) / std::max(e.hp, 5));
    e.bloodAccumulator += static_cast<float>(rate) * kBloodRate * seconds;
    while (e.bloodAccumulator >= 1.0f) {
        e.bloodAccumulator -= 1.0f;
        // Each accumulated unit is one chance, more likely the lower the hit points: hp 10 of 100
        // gives a threshold of 22937 out of 32768, about 70%. Drops alternate between the two
        // blood effects.
        const int32_t threshold = 32767 - 32767 * 3 * e.hp / e.hpMax;
        if (EntityRandom() < threshold) {
            e.bloodSide = !e.bloodSide;
            AttachEffect(e, e.bloodSide ? kBloodEffectB : kBloodEffectA);
        }
    }
}

void RunFramePass(float t) {
    EntityList& list = TheEntities();
    ViewState& view = TheView();
    DrawLists& draw = TheDrawLists();
    const MapStore& store = TheWorld().Store();
    // A followed entity that was sent nowhere goes before it could drag the view off the map; the
    // view returns to the own character.
    if (Entity* gone = list.Followed(); gone != nullptr && gone != list.Own() && (gone->removed == kRemovedMark || IsNowhere(*gone)))
        list.Free(gone);
    Entity* followed = list.ViewEntity();
    Entity* own = list.Own();
    // Without an own entity, the view's level stands in for it in the occupancy weights.
    const int ownLevel = own != nullptr ? own->level : view.z;

    // The followed entity first: the view follows it before the others are measured against it.
    if (followed != nullptr) {
        AdvanceEntity(*followed, t, view);
        // While the editor is open the view stays put. Otherwise it moves to the followed entity's
        // tile, and the scroll offsets cancel its partial step and lift so it stays centred while
        // moving.
        if (!TheEntityState().editorOpen) {
            if (followed->x != view.x || followed->y != view.y || followed->level != view.z)
                MoveViewOrigin(followed->x, followed->y, followed->level);
            view.scrollX = -followed->stepX;
            view.scrollY = -followed->stepY;
            view.scrollZ = -followed->liftNow;
        }
    }
    draw.Begin(view.x, view.y);
    Entity* e = list.Head();
    while (e != nullptr) {
        // next is read first because the entity may be freed below. Free also clears followed_
        // when it frees the followed entity.
        Entity* next = e->next;
        if (e != followed) AdvanceEntity(*e, t, view);
        // The own character is never freed; the followed one stays in range whatever its place,
        // until it is sent nowhere: then the view returns to the own character.
        const bool gone = e->removed == kRemovedMark;
        const bool keep = e == own || (e == list.Followed() && !gone) || (!gone && InRange(*e, view));
        if (!keep) {
            list.Free(e);
            e = next;
            continue;
        }
        if (!IsNowhere(*e)) {
            const int i = e->x - view.x + kDrawCellOffset, j = e->y - view.y + kDrawCellOffset;
            const bool inGrid = i >= 0 && i < kDrawGridCells && j >= 0 && j < kDrawGridCells;
            const bool moving = e->targetX != e->x || e->targetY != e->y || e->targetLevel != e->level;
            // Levels are settled only for entities inside the draw grid that are still heading for
            // another tile or level, while no lift is running and the map is loaded.
            if (inGrid && moving && e->liftSpeed == 0.0f && store.Loaded()) SettleLevels(*e, store);
            const client::data::Body* body = e->kind == kCharacter ? CreatureBody(*e) : nullptr;
            // Hovering and ground-free bodies ignore the floor. For others, a ground speed of 0 or
            // less is reset to 1 so that steps never stall.
            if (GroundFreeBody(body)) {
                e->groundSpeed = 1.0f;
                e->groundTarget = e->groundNow = 0.0f;
            } else {
                if (e->groundSpeed <= 0.0f) e->groundSpeed = 1.0f;
                MoveGround(*e, t);
            }
            AdvanceLift(*e, t);
            draw.Enter(*e, OccupancyWeight(*e, ownLevel, own));
        }
        e = next;
    }
}

// Under the teleport lock both timers run down, and a freeze still left when the lock ends is
// dropped. During paralysis alone, the own character's partial step, lift and move are wiped every
// frame and the markers cleared.
void RunFreezeTimers(float t) {
    EntityState& state = TheEntityState();
    if (state.teleportLock > 0.0f) {
        state.teleportLock = std::max(0.0f, state.teleportLock - t);
        state.freezeTime = std::max(0.0f, state.freezeTime - t);
        if (state.teleportLock == 0.0f) state.freezeTime = 0.0f;
        return;
    }
    if (state.freezeTime > 0.0f) {
        state.freezeTime = std::max(0.0f, state.freezeTime - t);
        if (Entity* own = TheEntities().Own()) {
            own->stepX = own->stepY = 0.0f;
            own->liftNow = 0.0f;
            own->moveDir = 0;
        }
        if (EntityUpwardSlotsFor().clearMarkers != nullptr) EntityUpwardSlotsFor().clearMarkers();
    }
}

}  // namespace world
