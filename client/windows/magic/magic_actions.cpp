/*
 * Builds and sends the requests for casting a spell, using a skill and answering the server's
 * target prompt. Each entry point looks the spell or skill up in the game data and resolves the
 * target through the entity list; an entity's position wins over the clicked tile. It then checks
 * what the client can check, says any failure on the status line through the magic slots, and
 * otherwise writes a request that starts with the server id byte, followed by little-endian fields
 * for the target type, and sends it on its channel. UseCurrentActionOnTarget routes a right click:
 * an active prompt takes it first, otherwise the current action number picks spell or skill.
 */
#include "windows/magic/magic_actions.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "data/game_data.h"
#include "protocol/channels.h"
#include "protocol/send_path.h"
#include "windows/magic/magic_state.h"
#include "windows/magic/upward_slots.h"
#include "world/entities/entity.h"
#include "world/entities/entity_list.h"
#include "world/entities/named_animation.h"
#include "world/entities/view.h"
#include "world/walking/path_search.h"

namespace magic {
namespace {

using Bytes = std::vector<uint8_t>;
namespace data = client::data;

// Largest tile coordinate LocationTargetable accepts, so a tile must lie in 0 to 511 on both axes.
constexpr int32_t kMapHigh = 511;

// Does nothing when no status line is installed in the slots, so a failed check can pass silently.
void Say(const char* text) {
    const MagicSlots& slots = MagicSlotsFor();
    if (slots.statusLine != nullptr) slots.statusLine(text);
}

// Low byte first, and only the low 16 bits survive: 300 (0x12C) goes out as 0x2C then 0x01, and -1
// as 0xFF, 0xFF.
void PutLe16(Bytes& out, int32_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// A nonzero result from SendPacket counts as sent; callers pass this on as their own result.
bool Send(const protocol::channel::Channel& channel, const Bytes& bytes) {
    return protocol::SendPacket(channel, bytes.size(), bytes.data()) != 0;
}

// Looks the entity up by kind and id each time it is asked, so the caller sees the list's current
// entity, or null.
world::Entity* TargetEntity(const ActionTarget& target) {
    if (!target.hasEntity) return nullptr;
    return world::TheEntities().Find(target.entityKind, target.entityId);
}

// Players are characters with ids 0 to kLastPlayerId (8191); monsters are characters whose id
// world::IsMonsterId accepts.
bool IsPlayer(const world::Entity* e) {
    return e != nullptr && e->kind == world::kCharacter && e->id >= 0 && e->id <= kLastPlayerId;
}
bool IsMonster(const world::Entity* e) {
    return e != nullptr && e->kind == world::kCharacter && world::IsMonsterId(e->id);
}

// The target's place: the entity's when there is one, else the tile.
bool TargetPlace(const ActionTarget& target, const world::Entity* e, int32_t* x, int32_t* y, int32_t* level) {
    // A live entity's own position wins over the tile stored in the target, so a creature that has
    // moved is aimed at where it now stands.
    if (e != nullptr) {
        *x = e->x;
        *y = e->y;
        *level = e->level;
        return true;
    }
    // Returns false without touching the outputs, so a caller's pre-filled values, such as
    // CastSpell's own position, stay in place.
    if (!target.hasLocation) return false;
    *x = target.x;
    *y = target.y;
    *level = target.level;
    return true;
}

// 1 and the player id, or 0 and the monster number.
void PutCreature(Bytes& out, const world::Entity& e) {
    if (IsPlayer(&e)) {
        out.push_back(1);
        PutLe16(out, e.id);
    } else {
        out.push_back(0);
        // Monsters are sent relative to kMonsterIdBase: the id kMonsterIdBase + 5 goes out as 5.
        // Either form is three bytes.
        PutLe16(out, e.id - world::kMonsterIdBase);
    }
}

// True only when no step is under way and the entity already stands on its walk target; only then
// does a cast turn it to face the target.
bool StandingStill(const world::Entity& own) {
    return own.stepX == 0.0f && own.stepY == 0.0f && own.x == own.targetX && own.y == own.targetY;
}

}  // namespace

// The aimable window starts kViewCellOffset cells left of and above the view's cell and spans
// kViewWindowCells each way. The level is only checked for being non-negative.
bool LocationTargetable(int32_t x, int32_t y, int32_t level) {
    if (x < 0 || y < 0 || x > kMapHigh || y > kMapHigh || level < 0) return false;
    const world::ViewState& view = world::TheView();
    const int32_t left = view.x - world::kViewCellOffset, top = view.y - world::kViewCellOffset;
    return x >= left && x < left + world::kViewWindowCells && y >= top && y < top + world::kViewWindowCells;
}

// Splits the screen at (320, 160). Right and at or above the middle gives 1, 0; right and below
// gives 0, 1; on the left the bytes swap. A pointer at exactly x = 320 counts as left, so (320,
// 100) gives 0, 1.
void DirectionBytes(int32_t screenX, int32_t screenY, uint8_t* first, uint8_t* second) {
    const bool right = screenX > kScreenMiddleX;
    if (screenY <= kScreenMiddleY) {
        *first = right ? 1 : 0;
        *second = right ? 0 : 1;
    } else {
        *first = right ? 0 : 1;
        *second = right ? 1 : 0;
    }
}

// The checks run in order: spell data, stun, own entity and effective level, turning to face,
// mana, then the target type. The turn happens before the mana check, so a refused cast can still
// turn the character.
bool CastSpell(int32_t spellNumber, const ActionTarget& target) {
    const data::Spell* spell = data::SpellByNumber(spellNumber);
    if (spell == nullptr) return false;
    const MagicSlots& slots = MagicSlotsFor();
    // A missing stunned slot counts as not stunned.
    if (slots.stunned != nullptr && slots.stunned()) return false;
    world::EntityList& list = world::TheEntities();
    world::Entity* own = list.Own();
    const int32_t level = EffectiveSpellLevel(spellNumber);
    if (own == nullptr || level < 1) return false;

    world::Entity* aimed = TargetEntity(target);
    // Starts from the caster's own tile, so a spell with no placed target aims where the caster
    // stands.
    int32_t x = own->x, y = own->y, z = own->level;
    const bool placed = TargetPlace(target, aimed, &x, &y, &z);
    if (placed && (x != own->x || y != own->y) && StandingStill(*own))
        own->facing = static_cast<uint32_t>(world::walking::AngleFacing(x - own->x, y - own->y, static_cast<int32_t>(own->facing & 7)));

    const int32_t cost = data::ManaCost(*spell, level);
    // Without a mana slot the mana reads as 0, so any spell with a positive cost is refused here.
    const int32_t mana = slots.currentMana != nullptr ? slots.currentMana() : 0;
    if (mana < cost) {
        Say(kNoManaLine);
        return false;
    }

    // Only the low 8 bits of the spell's server id are sent.
    Bytes request = {static_cast<uint8_t>(spell->serverId & 0xFF)};
    bool send = true;
    switch (spell->targetType) {
        case data::kTargetAutomatic:
            Say(kAutomaticSpellLine);
            return false;
        case data::kTargetLocation: {
            // Clamped to 1..510 before the view check, so a click on column 0 is checked and sent
            // as column 1. The request is 6 bytes: id, x, y, level.
            const int32_t cx = std::clamp(x, kCoordinateLow, kCoordinateHigh);
            const int32_t cy = std::clamp(y, kCoordinateLow, kCoordinateHigh);
            const int32_t cz = std::clamp(z, 0, kLocationLevelHigh);
            // The check on placed comes after the clamping, so an unplaced target is still
            // refused.
            if (!placed || !LocationTargetable(cx, cy, cz)) {
                Say(kCannotTargetLine);
                return false;
            }
            PutLe16(request, cx);
            PutLe16(request, cy);
            request.push_back(static_cast<uint8_t>(cz));
            break;
        }
        // The creature's place is clamped only for the view check; the request carries just the
        // creature reference, 4 bytes in all.
        case data::kTargetCreature: {
            if (aimed == nullptr || aimed->kind != world::kCharacter) {
                Say(kLivingCreatureLine);
                return false;
            }
            const int32_t cx = std::clamp(x, kCoordinateLow, kCoordinateHigh);
            const int32_t cy = std::clamp(y, kCoordinateLow, kCoordinateHigh);
            const int32_t cz = std::clamp(z, 0, kCreatureLevelHigh);
            if (!LocationTargetable(cx, cy, cz)) {
                Say(kCannotTargetLine);
                return false;
            }
            PutCreature(request, *aimed);
            break;
        }
        case data::kTargetDirection: {
            // Coordinates go out unclamped here, and without a placed target they are the caster's
            // own. They are followed by the two direction bytes from the pointer.
            PutLe16(request, x);
            PutLe16(request, y);
            uint8_t first = 0, second = 0;
            DirectionBytes(target.screenX, target.screenY, &first, &second);
            request.push_back(first);
            request.push_back(second);
            break;
        }
        case data::kTargetNone:
            break;
        case data::kTargetCorpse: {
            if (aimed == nullptr || aimed->kind != world::kCorpse) {
                Say(kCorpseLine);
                return false;
            }
            PutLe16(request, x);
            PutLe16(request, y);
            // A random value from 0 to 255 is sent in a 16-bit field.
            PutLe16(request, std::rand() & 0xFF);
            // The corpse goes at once: the spell consumes it whatever the server answers.
            list.Free(aimed);
            break;
        }
        // An unknown target type sends nothing, yet still reaches the spellcast state request
        // below and returns false.
        default:
            send = false;
            break;
    }
    const bool sent = send && Send(protocol::channel::kCastSpell, request);
    // Asked for after every check has passed, whether or not the send succeeded.
    world::RequestState(*own, world::kStateSpellcast);
    return sent;
}

// Unlike CastSpell, this makes no stun or mana check; only the target checks below can refuse.
bool UseSkill(int32_t skillNumber, const ActionTarget& target) {
    const data::Skill* skill = data::SkillByNumber(skillNumber);
    if (skill == nullptr) return false;
    const MagicSlots& slots = MagicSlotsFor();
    world::Entity* aimed = TargetEntity(target);
    // The request starts with the skill's server id byte; each case appends its target fields.
    Bytes request = {skill->serverId};
    switch (skill->useType) {
        case data::kSkillAutomatic: Say(kAutomaticSkillLine); return false;
        case data::kSkillUnusable: Say(kUnusableSkillLine); return false;
        case data::kSkillTargetCreature:
            if (aimed == nullptr || aimed->kind != world::kCharacter) {
                Say(kCreatureLine);
                return false;
            }
            PutCreature(request, *aimed);
            break;
        case data::kSkillTargetPlayer:
            if (!IsPlayer(aimed)) {
                Say(kPlayerLine);
                return false;
            }
            // A player target goes out as one byte, unlike the 16-bit monster number below.
            request.push_back(static_cast<uint8_t>(aimed->id));
            break;
        case data::kSkillTargetMonster:
            if (!IsMonster(aimed)) {
                Say(kMonsterLine);
                return false;
            }
            PutLe16(request, aimed->id - world::kMonsterIdBase);
            break;
        case data::kSkillTargetObject:
            if (aimed == nullptr || (aimed->kind != world::kGroundItem && aimed->kind != world::kGate)) {
                Say(kObjectLine);
                return false;
            }
            PutLe16(request, aimed->id);
            break;
        case data::kSkillTargetLocation: {
            int32_t x = 0, y = 0, z = 0;
            // A target with no place fails silently, without a status line.
            if (!TargetPlace(target, aimed, &x, &y, &z)) return false;
            PutLe16(request, std::clamp(x, kCoordinateLow, kCoordinateHigh));
            PutLe16(request, std::clamp(y, kCoordinateLow, kCoordinateHigh));
            request.push_back(static_cast<uint8_t>(std::clamp(z, 0, kCreatureLevelHigh)));
            break;
        }
        case data::kSkillNoTarget:
            request.push_back(skill->extraByte);
            break;
        case data::kSkillTrade:
            if (!IsPlayer(aimed)) {
                Say(kPlayerLine);
                return false;
            }
            // The trade request is the id, kTradeOpenByte, the player's id byte and four zero
            // bytes. The trade window opens only after the send succeeds.
            request.insert(request.end(), {kTradeOpenByte, static_cast<uint8_t>(aimed->id), 0, 0, 0, 0});
            if (!Send(protocol::channel::kUseSkill, request)) return false;
            if (slots.openTrade != nullptr) slots.openTrade(aimed->id);
            return true;
        // Handled on the client; false because nothing is sent to the server.
        case data::kSkillWindowExtension:
            if (slots.openExtension != nullptr) slots.openExtension(skill->extension);
            return false;
        case data::kSkillPlugin:
            if (slots.loadPlugin != nullptr) slots.loadPlugin(skill->extension + kPluginSuffix);
            return false;
        case data::kSkillTargetObjectOrPlant:
            if (aimed == nullptr || (aimed->kind != world::kGroundItem && aimed->kind != world::kDecoration &&
                                     aimed->kind != world::kStaticDecoration)) {
                Say(kObjectOrPlantLine);
                return false;
            }
            // The kind byte is 0 for a ground item and 1 for either kind of decoration, then the
            // 16-bit id.
            request.push_back(aimed->kind == world::kGroundItem ? 0 : 1);
            PutLe16(request, aimed->id);
            break;
        default:
            return false;
    }
    return Send(protocol::channel::kUseSkill, request);
}

// The answer is 10 bytes: kind, 16-bit id, x, y, a level byte and the prompt's 16-bit request id.
// Coordinates are not clamped but must already lie in 0..511 with the level in 0..7.
bool AnswerTargetPrompt(const ActionTarget& target) {
    TargetPrompt& prompt = ThePrompt();
    if (!prompt.active) return false;
    world::Entity* aimed = TargetEntity(target);
    int32_t x = 0, y = 0, z = 0;
    if (!TargetPlace(target, aimed, &x, &y, &z) || x < 0 || y < 0 || x > kPromptCoordinateHigh ||
        y > kPromptCoordinateHigh || z < 0 || z > kCreatureLevelHigh || !LocationTargetable(x, y, z)) {
        Say(kCannotTargetLine);
        return false;
    }
    // In location mode the kind is kAnswerLocationKind (255) and the id is 0.
    uint8_t kind = kAnswerLocationKind;
    int32_t id = 0;
    if (!prompt.LocationMode()) {
        if (aimed == nullptr) {
            Say(kEntityLine);
            return false;
        }
        if (aimed->kind == world::kGroundItem) {
            // The comma expression shows the line and then returns false.
            if (!prompt.items) return Say(kNoObjectsLine), false;
            kind = 0;
            id = aimed->id;
        } else if (IsPlayer(aimed)) {
            if (!prompt.players) return Say(kNoPlayersLine), false;
            kind = 1;
            id = aimed->id;
        } else if (IsMonster(aimed)) {
            if (!prompt.monsters) return Say(kNoMonstersLine), false;
            kind = 2;
            id = aimed->id - world::kMonsterIdBase;
        } else {
            Say(kNoSuchKindLine);
            return false;
        }
    }
    Bytes answer = {kind};
    PutLe16(answer, id);
    PutLe16(answer, x);
    PutLe16(answer, y);
    answer.push_back(static_cast<uint8_t>(z));
    PutLe16(answer, prompt.requestId);
    // The prompt is cleared before the send, so it is gone even when the send fails.
    prompt = TargetPrompt();
    return Send(protocol::channel::kTargetAnswer, answer);
}

// Skill actions are numbered from kFirstSkillAction: the action kFirstSkillAction + 3 uses skill
// 3. A missing slot reads as action 0.
void UseCurrentActionOnTarget(const ActionTarget& target) {
    if (ThePrompt().active) {
        AnswerTargetPrompt(target);
        return;
    }
    const MagicSlots& slots = MagicSlotsFor();
    const int32_t action = slots.currentAction != nullptr ? slots.currentAction() : 0;
    if (action >= kFirstSpellAction && action <= kLastSpellAction)
        CastSpell(action, target);
    else if (action >= kFirstSkillAction && action <= kLastSkillAction)
        UseSkill(action - kFirstSkillAction, target);
}

}  // namespace magic
