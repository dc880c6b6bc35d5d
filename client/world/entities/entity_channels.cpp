/*
 * Turns the server's entity messages into entity records. Each handler first checks the payload
 * length, or reads through a Reader that fails for good once data runs out, then rejects tiles off
 * the map and clamps levels. It then finds or creates the entity in the entity list and writes its
 * target place and state. Snap is called wherever the client must not interpolate from the old
 * place. For the own character, a position from the server moves the view anchor instead of the
 * target. Some handlers ask the server for names or appearances, spaced by tick stamps, and report
 * joins, leaves, deaths and resets through the upward slots.
 */
#include "world/entities/entity_channels.h"

#include <algorithm>
#include <string>

#include "data/game_data.h"
#include "formats/byte_fields.h"
#include "protocol/channels.h"
#include "protocol/connection_state.h"
#include "protocol/dispatch_table.h"
#include "protocol/number_encodings.h"
#include "protocol/payload_reader.h"
#include "world/entities/entity_list.h"
#include "world/entities/entity_state.h"
#include "world/entities/named_animation.h"
#include "world/entities/passability.h"
#include "world/entities/titles.h"
#include "world/entities/view.h"
#include "world/upward_slots.h"
#include "world/world_client.h"
#include "world/world_lines.h"

namespace world {

// A function-local static gives one set of callbacks, built on first use. Any callback may still
// be null, so every caller checks it before calling.
EntityUpwardSlots& EntityUpwardSlotsFor() {
    static EntityUpwardSlots slots;
    return slots;
}

namespace {

namespace ch = protocol::channel;

// Names longer than this are cut: no name the server gives is near it, and a payload of many
// kilobytes without a terminator must not become a name.
constexpr size_t kNameLimit = 255;
// Karma is sent offset by this amount, so a wire value of 15900 becomes karma -100.
constexpr int32_t kKarmaBias = 16000;
// The byte that means a hidden body in the first player update form. Body change messages use
// kBodyHiddenCode instead.
constexpr uint8_t kBodyHiddenLetter = 'c';
constexpr uint8_t kBodyHiddenCode = 99;
// Body bytes at or above this lose the bit, so byte 130 gives body 2.
constexpr int32_t kBodyHighBit = 128;
// A speed byte of 127 means the fastest rate. Any other byte maps to byte * 0.125 - 0.5, so byte
// 12 gives 1.0.
constexpr uint8_t kSpeedFastest = 127;
constexpr float kFastestSpeed = 16.0f;
// The speech bubble time left when a figure becomes hidden, so the bubble fades almost at once.
constexpr float kBubbleCutShort = 0.1f;
constexpr float kResetIdleTime = 180.0f;
// Decoration type bytes at or above this leave the decoration's picture unchanged.
constexpr int32_t kDecorationTypes = 7;
// The frame a static decoration jumps to when the server says it is going.
constexpr int32_t kDecorationGoingFrame = 24;
constexpr uint16_t kTintedBlend = 1;

// Reinterprets the two bytes that formats::LoadU16 reads as a signed value, so 0xFFFF gives -1.
int16_t I16(const uint8_t* at) { return static_cast<int16_t>(formats::LoadU16(at)); }

// Reads fields front to back; once a read fails every later read fails too.
class Reader {
public:
    Reader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
    bool ok() const { return ok_; }
    // Returns 0 after any failure, so the loops written as while (left() > 0) stop at the first
    // bad field.
    size_t left() const { return ok_ ? n_ - at_ : 0; }
    uint8_t U8() {
        if (!Need(1)) return 0;
        return p_[at_++];
    }
    int16_t I16() {
        if (!Need(2)) return 0;
        const int16_t v = static_cast<int16_t>(formats::LoadU16(p_ + at_));
        at_ += 2;
        return v;
    }
    uint16_t U16() {
        if (!Need(2)) return 0;
        const uint16_t v = formats::LoadU16(p_ + at_);
        at_ += 2;
        return v;
    }
    uint32_t U32() {
        if (!Need(4)) return 0;
        const uint32_t v = formats::LoadU32(p_ + at_);
        at_ += 4;
        return v;
    }
    // Decodes with protocol::ReadPacked15 and advances by the size it reports. The ok_ check comes
    // first, so n_ - at_ is never taken after a failure.
    uint32_t P15() {
        uint32_t v = 0;
        size_t size = 0;
        if (!ok_ || !protocol::ReadPacked15(p_ + at_, n_ - at_, &v, &size)) {
            ok_ = false;
            return 0;
        }
        at_ += size;
        return v;
    }
    uint32_t Var31() {
        uint32_t v = 0;
        size_t size = 0;
        // Uses ReadVarU31 from this file: 3 bytes when the first byte's high bit is set, otherwise
        // 4.
        if (!ok_ || !ReadVarU31(p_ + at_, n_ - at_, &v, &size)) {
            ok_ = false;
            return 0;
        }
        at_ += size;
        return v;
    }

private:
    // at_ only grows after a successful check or decode, so n_ - at_ cannot wrap. A failed check
    // stays failed for every later read.
    bool Need(size_t k) {
        if (!ok_ || n_ - at_ < k) ok_ = false;
        return ok_;
    }
    const uint8_t* p_;
    size_t n_;
    size_t at_ = 0;
    bool ok_ = true;
};

// Stops at the first zero byte, at the end of the payload, or after kNameLimit bytes, whichever
// comes first. A leading zero gives an empty string.
std::string TextOf(const uint8_t* p, size_t n) {
    size_t end = 0;
    while (end < n && end < kNameLimit && p[end] != 0) ++end;
    return std::string(reinterpret_cast<const char*>(p), end);
}

// Removes trailing spaces only. A string of nothing but spaces becomes empty, because
// find_last_not_of then returns npos.
std::string Trimmed(std::string s) {
    const size_t end = s.find_last_not_of(' ');
    s.erase(end == std::string::npos ? 0 : end + 1);
    return s;
}

bool ValidTile(int x, int y) { return OnMap(x, y); }
int ClampLevel(int level) { return std::clamp(level, 0, kLevelCount - 1); }

int32_t ItemCount() { return static_cast<int32_t>(client::data::g_gameData.items.size()); }
// Keeps only types 1 through the size of the item table. Zero, negative values and types beyond
// the table all become 0, which means no item.
int32_t KnownItem(int32_t type) { return type > 0 && type <= ItemCount() ? type : 0; }

bool IsOwn(const Entity* e) { return TheEntities().IsOwn(e); }

// Copies the byte list into a vector and passes its pointer and size to EntitySend.
void Send(uint8_t channel, std::initializer_list<uint8_t> bytes) {
    const std::vector<uint8_t> payload(bytes);
    EntitySend(channel, payload.data(), payload.size());
}

void SendNameRequest(Entity& e) {
    // Only the low byte of the id goes out, which covers the player slots 0-255.
    Send(ch::kNameRequest, {static_cast<uint8_t>(e.id)});
    e.nameAskTime = EntityNow() | 1u;  // 0 stays "never asked"
}

// A stamp of 0 means never asked; stamps are made odd so that a request at tick 0 still counts. The
// difference is taken signed: a stamp a tick ahead of the clock (the odd bit) is not a wrap.
bool SpacingPassed(uint32_t stamp, uint32_t spacing) {
    // Example: with stamp 1001 and clock 1000 the signed difference is -1, so the spacing has not
    // passed. An unsigned difference would have been enormous and let the request through.
    return stamp == 0 || static_cast<int32_t>(EntityNow() - stamp) > static_cast<int32_t>(spacing);
}

// Sound ids of 0 or below mean no sound. The position is passed relative to the view: tile minus
// view x, y and z.
void SoundAt(int32_t sound, int x, int y, int level) {
    if (sound <= 0) return;
    const ViewState& view = TheView();
    EntitySound(sound, static_cast<float>(x - view.x), static_cast<float>(y - view.y), static_cast<float>(level - view.z));
}

// The hidden code is checked before the high bit is removed, so only that exact byte hides the
// figure.
int32_t BodyFromByte(uint8_t b, uint8_t hiddenCode) {
    if (b == hiddenCode) return kHiddenBody;
    return b >= kBodyHighBit ? b - kBodyHighBit : b;
}

// Characters other than the own one are snapped when their body changes, so the new body does not
// carry on the old step. The own character keeps its place.
void SetBody(Entity& e, int32_t body) {
    if (body == e.look) return;
    e.look = body;
    if (!IsOwn(&e)) Snap(e);
}

// created reports whether the character had to be made. Either way a reference to a live record is
// returned.
Entity& CharacterOrNew(int32_t id, bool* created = nullptr) {
    Entity* e = TheEntities().FindCharacter(id);
    if (created != nullptr) *created = e == nullptr;
    return e != nullptr ? *e : *TheEntities().CreateCharacter(id);
}

// A figure that is dying, or has a death state requested, is not struck. Otherwise punch or kick
// is chosen at random and the figure is marked as animating.
void Strike(Entity& e) {
    const int32_t state = RunningState(e);
    if (state == kStateDeath1 || state == kStateDeath2 || e.animSub == kStateDeath1 || e.animSub == kStateDeath2) return;
    e.animating = 1;
    RequestState(e, (EntityRandom() & 1) ? kStatePunch : kStateKick);
}

// The fixed-layout player record: slot at 1, tile at 2 and 4, facing at 6, aura at 7, karma at 8,
// body at 11, armour at 12, then hp, mana, title level, profession, equipment and speed. Level is
// at 32, then gauntlets, boots, gender, attack rate, and the glow flag at 39.
void PlayerForm_a(const uint8_t* p, size_t n) {
    if (n < kPlayerUpdateBytes) return;
    const int32_t slot = p[1];
    const int tx = I16(p + 2), ty = I16(p + 4);
    if (!ValidTile(tx, ty)) return;
    Entity& e = CharacterOrNew(slot);
    // The own slot counts as own even before the entity is registered as own, so the server's tile
    // never overwrites a target the client sets for itself.
    const bool own = IsOwn(&e) || slot == TheEntities().OwnSlot();
    if (!own) {
        e.targetX = tx;
        e.targetY = ty;
        // Facing is taken only when no step is in progress, so a walking figure keeps facing along
        // its step. The other handlers follow the same rule.
        if (e.moveDir == 0) e.facing = p[6] & 7u;
    }
    // The own slot's tile moves the view anchor instead of the entity's target.
    if (slot == TheEntities().OwnSlot()) TheView().SetAnchorTile(tx, ty);
    SwitchAura(e, p[7]);
    e.karma = static_cast<int16_t>(formats::LoadU16(p + 8) - kKarmaBias);
    SetBody(e, BodyFromByte(p[11], kBodyHiddenLetter));
    e.armour = I16(p + 12);
    e.hp = I16(p + 15);
    e.hpMax = I16(p + 17);
    e.mana = I16(p + 19);
    e.manaMax = I16(p + 21);
    e.titleLevel = p[23];
    e.profession = p[24];
    e.helmet = I16(p + 25);
    e.shield = I16(p + 27);
    e.weapon = I16(p + 29);
    e.speed = p[31] == kSpeedFastest ? kFastestSpeed : p[31] * 0.125f - 0.5f;
    if (!own) e.targetLevel = ClampLevel(p[32]);
    e.gauntlets = I16(p + 33);
    e.boots = I16(p + 35);
    e.gender = p[37] != 0 ? 1 : 0;
    e.attackRate = p[38];
    // A nonzero glow byte keeps one glow attached. The HasEffect check stops a second pair of
    // copies being attached on every message.
    if (p[39] != 0) {
        if (!HasEffect(e, kGlowEffect)) AttachEffect(e, kGlowEffect);
    } else {
        DetachEffect(e, kGlowEffect);
    }
    // Until the name arrives every such message asks again: it is what the server answers.
    if (!e.name) {
        // A nameless character other than the own one is snapped before the name is asked for.
        if (!own) Snap(e);
        SendNameRequest(e);
    }
    // The title is rebuilt after karma, title level and profession have been read. Unknown item
    // types are cleared before the paper doll sees the equipment.
    RebuildTitle(e);
    ClearUnknownEquipment(e);
    // The paper doll callback is fed only for the own character, and only when one is installed.
    if (own && EntityUpwardSlotsFor().paperDoll != nullptr)
        EntityUpwardSlotsFor().paperDoll(EquipmentView{e.armour, e.gauntlets, e.shield, e.helmet, e.boots, e.weapon});
}

// The second form: a sub-message letter at 1 and the slot at 2. Sub-message 'D' is handled exactly
// like 'C'.
void PlayerForm_b(const uint8_t* p, size_t n) {
    if (n < 3) return;
    uint8_t sub = p[1];
    if (sub == 'D') sub = 'C';
    const int32_t slot = p[2];
    Entity* e = TheEntities().FindCharacter(slot);
    switch (sub) {
    case '!': {
        // The name is stored on the entity when the entity exists, and in the player names table
        // in every case.
        std::string name = TextOf(p + 3, n - 3);
        if (e != nullptr) e->name = name;
        ThePlayerNames().Set(slot, std::move(name));
        break;
    }
    // Places the figure outright: the tile and the target are set together and the step is
    // cleared, so there is no interpolation from the old place. The own character is left alone,
    // although a missing record is still created first.
    case 'C': {
        if (n < 7) return;
        const int x = I16(p + 3), y = I16(p + 5);
        if (!ValidTile(x, y)) return;
        Entity& c = e != nullptr ? *e : *TheEntities().CreateCharacter(slot);
        if (IsOwn(&c)) return;
        c.x = c.targetX = x;
        c.y = c.targetY = y;
        c.stepX = c.stepY = 0.0f;
        c.moveDir = 0;
        break;
    }
    // An unknown slot is created with a hidden body. This sub-message sets nothing but the armour,
    // checked against the item table.
    case 'J': {
        if (n < 6) return;
        Entity* c = e;
        if (c == nullptr) {
            c = TheEntities().CreateCharacter(slot);
            c->look = kHiddenBody;
        }
        c->armour = KnownItem(I16(p + 4));
        break;
    }
    case 'L':
        // Other characters are sent nowhere and freed at the next frame. The own character is
        // never removed this way.
        if (e != nullptr && !IsOwn(e)) SendNowhere(*e);
        break;
    default:
        break;
    }
}

// A ground item by its record; records with a place off the map are skipped.
void PlaceGroundItem(int32_t id, int x, int y, int32_t type, int level, uint32_t alt) {
    if (!ValidTile(x, y)) return;
    EntityList& list = TheEntities();
    // A record can turn a ground item into a gate or back, so an id is searched under both kinds.
    Entity* e = list.Find(kGroundItem, id);
    if (e == nullptr) e = list.Find(kGate, id);
    const bool created = e == nullptr;
    if (created) {
        e = list.CreateOther(kGroundItem);
        e->id = id;
        // Random picture offsets are given once, when the entity is created, and kept through
        // later records with the same id.
        e->jitterX = static_cast<int32_t>(EntityRandom() * 0.00018310994 - 3.0);
        e->jitterY = static_cast<int32_t>(EntityRandom() * -0.00024409297);
    }
    // Each record resets the name, title and effects, and sets the kind back to ground item. The
    // type then chooses the kind again.
    e->name.reset();
    e->title.reset();
    e->targetX = x;
    e->targetY = y;
    e->targetLevel = ClampLevel(level);
    e->look = type;
    e->kind = kGroundItem;
    e->speed = kGroundItemSpeed;
    e->itemAlt = alt;
    e->effectsBack.clear();
    e->effectsFront.clear();
    // Only new entities are snapped. Existing ones move toward the new target at kGroundItemSpeed.
    if (created) Snap(*e);
    // Types at or above kGateTypeBase are gates, with the picture being the type minus the base,
    // so base + 3 gives gate picture 3. Types past the item table get picture 1. Types of 0 or
    // below keep their type as look and stay nameless.
    if (type >= kGateTypeBase) {
        e->kind = kGate;
        e->look = type - kGateTypeBase;
        e->name = kGateName;
    } else if (type > ItemCount()) {
        e->look = 1;
    } else if (type > 0) {
        const client::data::ItemType* item = client::data::ItemTypeByNumber(type);
        e->name = item->name;
        // alt chooses the item's world picture, otherwise its inventory picture.
        e->itemLook = alt != 0 ? item->worldPicture : item->inventoryPicture;
    }
}

void RemoveGroundItem(int32_t id) {
    EntityList& list = TheEntities();
    Entity* e = list.Find(kGroundItem, id);
    if (e == nullptr) e = list.Find(kGate, id);
    // Frees the entity at once instead of sending it nowhere.
    if (e != nullptr) list.Free(e);
}

const client::data::MonsterType* MonsterTypeOf(const Entity& e) { return client::data::MonsterTypeByNumber(e.itemLook); }

// The variant is stored times ten. Index 0 uses the main name, and index k uses alternative name
// k, capped at the last one, so variant 20 reads alternativeNames[1].
std::string MonsterName(const client::data::MonsterType* type, int32_t variant) {
    if (type == nullptr) return kUnknownMonsterName;
    const int32_t index = variant / 10;
    if (index <= 0) return Trimmed(type->name);
    return Trimmed(type->alternativeNames[static_cast<size_t>(std::min<int32_t>(index, static_cast<int32_t>(client::data::kMonsterAlternativeNames)) - 1)]);
}

// Only named monster types whose appearance has not yet arrived are handled. Their body stays
// hidden until the appearance arrives. The request carries the map and the monster number, low
// byte first, and is repeated only after the spacing.
void MonsterAppearanceRequest(Entity& e) {
    const client::data::MonsterType* type = MonsterTypeOf(e);
    if (e.appearanceReceived || type == nullptr || type->named == 0) return;
    if (!IsOwn(&e)) Snap(e);
    e.look = kHiddenBody;
    if (!SpacingPassed(e.lookAskTime, kAppearanceRequestSpacingMs)) return;
    const int32_t number = e.id - kMonsterIdBase;
    Send(ch::kMonsterAppearanceRequest, {static_cast<uint8_t>(TheWorld().CurrentMap()), static_cast<uint8_t>(number),
                                         static_cast<uint8_t>(number >> 8)});
    e.lookAskTime = EntityNow() | 1u;
}

// u holds x in bits 0-8, y in bits 9-17, damage in bits 18-24 and level in bits 25-27. v holds
// mana in 0-6, type in 7-14, body in 15-22, facing in 23-25, name variant in 26-28 and the flag in
// bit 29. For example, a damage of 27 gives hp 100 of 127.
void MonsterFullState(Entity* existing, int32_t number, uint32_t v, uint32_t u) {
    const int tx = static_cast<int>(u & 0x1FF), ty = static_cast<int>((u >> 9) & 0x1FF);
    Entity* e = existing;
    const bool created = e == nullptr;
    if (created) e = TheEntities().CreateCharacter(kMonsterIdBase + number);
    e->refreshAge = 0.0f;
    e->targetX = tx;
    e->targetY = ty;
    e->hp = 127 - static_cast<int32_t>((u >> 18) & 0x7F);
    e->targetLevel = static_cast<int32_t>((u >> 25) & 7);
    e->hpMax = 127;
    e->mana = static_cast<int32_t>(v & 0x7F);
    e->manaMax = e->mana > 0 ? 127 : 0;
    e->itemLook = static_cast<int32_t>((v >> 7) & 0xFF);
    // The body from v is used only while look is still 0 and no appearance has arrived. A body set
    // by one message is therefore not replaced by later full states.
    if (e->look == 0 && !e->appearanceReceived) e->look = static_cast<int32_t>((v >> 15) & 0xFF);
    if (e->moveDir == 0) e->facing = (v >> 23) & 7;
    e->monsterFlag = (v >> 29) & 1;
    e->nameVariant = static_cast<int32_t>(((v >> 26) & 7) * 10);
    const client::data::MonsterType* type = MonsterTypeOf(*e);
    if (type != nullptr) {
        // The type's speed maps to 2 / (speed + 1) - 1, so type speed 0 gives 1, speed 1 gives 0
        // and speed 3 gives -0.5.
        e->speed = 2.0f / (static_cast<float>(type->speed) + 1.0f) - 1.0f;
        if (type->humanoid != 0) {
            // A received appearance takes precedence, so the type's default body, gender and
            // equipment are only applied before it arrives.
            if (!e->appearanceReceived) {
                e->look = kDressedBody;
                e->gender = type->gender;
                // monsters.dat order: armour, shield, weapon, gauntlets, boots, helmet.
                e->armour = KnownItem(type->equipment[0]);
                e->shield = KnownItem(type->equipment[1]);
                e->weapon = KnownItem(type->equipment[2]);
                e->gauntlets = KnownItem(type->equipment[3]);
                e->boots = KnownItem(type->equipment[4]);
                e->helmet = KnownItem(type->equipment[5]);
            }
            e->attackRate = kFigureAttackRate;
            if (type->blendMode == kTintedBlend) {
                // Each tint channel is capped at 255 and the three are packed into 0xRRGGBB.
                const auto channel = [](uint16_t v) { return static_cast<uint32_t>(std::min<uint16_t>(v, 255)); };
                e->tint = channel(type->tint[0]) << 16 | channel(type->tint[1]) << 8 | channel(type->tint[2]);
            }
        } else {
            // Other monsters take their attack rate from their body's attack frame count, or the
            // figure rate when the body is unknown.
            const client::data::Body* body = client::data::BodyByNumber(e->look);
            e->attackRate = body != nullptr ? body->attackFrameCount : kFigureAttackRate;
        }
    } else {
        const client::data::Body* body = client::data::BodyByNumber(e->look);
        e->attackRate = body != nullptr ? body->attackFrameCount : kFigureAttackRate;
    }
    // Named types show the loading name until their appearance arrives. All other types get their
    // name from the variant and lose any title.
    if (type != nullptr && type->named != 0) {
        if (!e->appearanceReceived) e->name = kLoadingName;
    } else {
        e->name = MonsterName(type, e->nameVariant);
        e->title.reset();
    }
    // The floor is applied after every path, so no monster attack is shorter than
    // kMonsterMinimumAttackRate.
    e->attackRate = std::max(e->attackRate, kMonsterMinimumAttackRate);
    if (created) Snap(*e);
    MonsterAppearanceRequest(*e);
}

}  // namespace

// In the 3-byte form the first byte's low 7 bits are bits 16-22, then p[1] gives bits 0-7 and p[2]
// bits 8-15. So 0x81 0x02 0x03 gives 66306. In the 4-byte form p[0] is the top byte, with bit 31
// always clear, and p[1] to p[3] run from low to high.
bool ReadVarU31(const uint8_t* p, size_t available, uint32_t* value, size_t* size) {
    if (available < 1) return false;
    if ((p[0] & 0x80) != 0) {
        if (available < 3) return false;
        *value = (static_cast<uint32_t>(p[0] & 0x7F) << 16) | p[1] | (static_cast<uint32_t>(p[2]) << 8);
        *size = 3;
        return true;
    }
    if (available < 4) return false;
    *value = p[1] | (static_cast<uint32_t>(p[2]) << 8) | (static_cast<uint32_t>(p[3]) << 16) |
             (static_cast<uint32_t>(p[0]) << 24);
    *size = 4;
    return true;
}

// Aura n is the effect kGlowEffect + n, and 0 is none. The old aura is detached before the new one
// is attached. Sending the same aura again changes nothing.
void SwitchAura(Entity& e, int32_t aura) {
    if (aura == e.auraEffect) return;
    if (e.auraEffect > 0) DetachEffect(e, kGlowEffect + e.auraEffect);
    if (aura > 0 && !HasEffect(e, kGlowEffect + aura)) AttachEffect(e, kGlowEffect + aura);
    e.auraEffect = aura;
}

void ClearUnknownEquipment(Entity& e) {
    for (int32_t* item : {&e.armour, &e.gauntlets, &e.shield, &e.helmet, &e.boots, &e.weapon}) *item = KnownItem(*item);
}

// Only dressed bodies carry a title. Any other body has its title removed.
void RebuildTitle(Entity& e) {
    if (e.look != kDressedBody) {
        e.title.reset();
        return;
    }
    e.title = BuildTitle(e.karma, e.titleLevel, e.profession);
}

// Asks for a name while the character has none, and for the appearance while the announced
// revision differs from the known one, each spaced by its own stamp. Afterwards hp and mana are
// capped at their maxima.
void FollowUpRequests(Entity& e) {
    if (!e.name && SpacingPassed(e.nameAskTime, kNameRequestSpacingMs)) {
        if (!IsOwn(&e)) Snap(e);
        SendNameRequest(e);
    }
    if (e.announcedLook != e.knownLook && SpacingPassed(e.lookAskTime, kAppearanceRequestSpacingMs)) {
        Send(ch::kAppearanceRequest, {static_cast<uint8_t>(e.id)});
        e.lookAskTime = EntityNow() | 1u;
    }
    RebuildTitle(e);
    e.hp = std::min(e.hp, e.hpMax);
    e.mana = std::min(e.mana, e.manaMax);
}

void OnPlayerUpdate(const uint8_t* p, size_t n) {
    if (n < 1) return;
    // The first byte picks the form. Any other letter is ignored.
    if (p[0] == 'a') PlayerForm_a(p, n);
    else if (p[0] == 'b') PlayerForm_b(p, n);
}

void OnPlayerList(const uint8_t* p, size_t n) {
    if (n < 2) return;
    const int32_t slot = p[1];
    EntityList& list = TheEntities();
    switch (p[0]) {
    // '+' and 'M' both name a slot. The join callback sees the name before the table takes it.
    case '+':
    case 'M': {
        if (n < 3) return;
        std::string name = TextOf(p + 2, n - 2);
        if (EntityUpwardSlotsFor().playerJoined != nullptr) EntityUpwardSlotsFor().playerJoined(slot, name);
        ThePlayerNames().Set(slot, std::move(name));
        break;
    }
    case '-': {
        Entity* e = list.FindCharacter(slot);
        if (e != nullptr && !list.IsOwn(e)) SendNowhere(*e);
        if (EntityUpwardSlotsFor().playerLeft != nullptr) EntityUpwardSlotsFor().playerLeft(slot);
        ThePlayerNames().Forget(slot);
        break;
    }
    // The own slot is recorded first. An existing own character made before the slot was known is
    // given the slot id. Only when neither exists is a new own character made.
    case 'L': {
        std::string name = TextOf(p + 2, n - 2);
        list.SetOwnSlot(slot);
        Entity* own = list.FindCharacter(slot);
        if (own == nullptr && list.Own() != nullptr) {
            // The game made the own character before the server named its slot: it takes the slot.
            own = list.Own();
            own->id = slot;
        }
        if (own == nullptr) own = CreateOwnEntity(slot);
        list.SetOwn(own);
        own->name = name;
        ThePlayerNames().Set(slot, std::move(name));
        break;
    }
    default:
        break;
    }
}

// Record fields are read from offset 1 of each record: id, x, y and type as 16-bit values, then
// the level and alt bytes. Byte 0 of the first record is the '+' itself. A partial record at the
// end is ignored.
void OnGroundItems(const uint8_t* p, size_t n) {
    if (n < 1) return;
    if (p[0] == '+') {
        for (size_t at = 0; n - at >= kGroundItemAddBytes; at += kGroundItemAddBytes) {
            const uint8_t* r = p + at;
            PlaceGroundItem(I16(r + 1), I16(r + 3), I16(r + 5),
                            I16(r + 7), r[9], r[10]);
        }
    } else if (p[0] == '-') {
        for (size_t at = 0; n - at >= kGroundItemRemoveBytes; at += kGroundItemRemoveBytes)
            RemoveGroundItem(I16(p + at + 1));
    }
}

// Each record is three packed values and a byte. x is packed bits 0-8. y takes bits 0-5 from
// packed bits 9-14 and bits 6-8 from g bits 0-2. Level is g bits 3-5 and alt is bit 6. For
// example, packed = 100 + (5 << 9) with g = 2 + (1 << 3) gives x 100, y 133, level 1. A truncated
// record stops the loop without being placed.
void OnCompactGroundItems(const uint8_t* p, size_t n) {
    Reader r(p, n);
    while (r.left() > 0) {
        const uint32_t id = r.P15(), type = r.P15(), packed = r.P15();
        const uint8_t g = r.U8();
        if (!r.ok()) return;
        const int x = static_cast<int>(packed & 0x1FF);
        const int y = static_cast<int>(((g & 7u) << 6) | ((packed >> 9) & 0x3F));
        PlaceGroundItem(static_cast<int32_t>(id), x, y, static_cast<int32_t>(type), (g >> 3) & 7, (g >> 6) & 1u);
    }
}

void OnScriptedAnimations(const uint8_t* p, size_t n) {
    // Whole records only: a payload whose length is no multiple of the record leaves its tail.
    for (size_t at = 0; n - at >= kScriptedAnimationBytes; at += kScriptedAnimationBytes) {
        const uint8_t* r = p + at;
        const int x = I16(r + 2), y = I16(r + 4);
        const int32_t number = r[9];
        // Unknown animation numbers are skipped. Each record makes a fresh entity with a random
        // id, and its level comes from the stack height at its tile rather than from the record.
        if (!ValidTile(x, y) || client::data::AnimationByNumber(number) == nullptr) continue;
        Entity* e = TheEntities().CreateOther(kScriptedAnimation);
        e->id = EntityRandom();
        e->look = number;
        e->delay = I16(r + 6);
        e->targetX = x;
        e->targetY = y;
        e->targetLevel = ClampLevel(TheWorld().Store().StackHeight(x, y));
        Snap(*e);
    }
}

void OnCorpse(const uint8_t* p, size_t n) {
    if (n < 6) return;
    const int32_t body = p[0];
    const int x = I16(p + 1), y = I16(p + 3);
    const client::data::Body* entry = client::data::BodyByNumber(body);
    // Only bodies with death frames leave a corpse. Its facing is random in 0-3 and its id is 0.
    if (entry == nullptr || entry->deathFrameCount == 0 || !ValidTile(x, y)) return;
    Entity* e = TheEntities().CreateOther(kCorpse);
    e->id = 0;
    e->look = body;
    e->facing = static_cast<uint32_t>(EntityRandom() & 3);
    e->targetX = x;
    e->targetY = y;
    e->targetLevel = ClampLevel(p[5]);
    Snap(*e);
}

// Messages for another map are ignored. Each record starts with f, where f / 4 is the monster
// number and f & 3 picks the record: 1 is condition, 2 is movement, 0 and 3 are full state. For
// example, f = 42 is movement for monster 10.
void OnMonsterUpdates(const uint8_t* p, size_t n) {
    if (n < 1 || p[0] != TheWorld().CurrentMap()) return;
    Reader r(p + 1, n - 1);
    while (r.left() > 0) {
        const uint32_t f = r.P15();
        if (!r.ok()) return;
        const int32_t number = static_cast<int32_t>(f / 4);
        Entity* e = TheEntities().FindCharacter(kMonsterIdBase + number);
        switch (f & 3) {
        case 1: {
            const uint32_t c = r.P15();
            if (!r.ok()) return;
            // Records for unknown monsters are still read, so the rest of the message stays in
            // step, and then dropped. Only a full state creates a monster.
            if (e == nullptr) break;
            e->hp = 127 - static_cast<int32_t>(c & 0x7F);
            e->mana = static_cast<int32_t>((c >> 7) & 0x7F);
            e->refreshAge = 0.0f;
            break;
        }
        case 2: {
            const uint32_t c = r.P15();
            const uint8_t l = r.U8();
            if (!r.ok()) return;
            if (e == nullptr) break;
            // c holds facing in bits 0-2, x in bits 3-11 and the low three bits of y in bits
            // 12-14. l supplies the rest of y. For example, l = 20 and c bits 12-14 = 1 give y
            // 161.
            e->targetX = static_cast<int32_t>((c >> 3) & 0x1FF);
            e->targetY = static_cast<int32_t>(((static_cast<uint32_t>(l) << 3) & 0x1FF) | ((c >> 12) & 7));
            if (e->moveDir == 0) e->facing = c & 7;
            break;
        }
        default: {
            const uint32_t v = r.U32();
            const uint32_t u = r.Var31();
            if (!r.ok()) return;
            MonsterFullState(e, number, v, u);
            break;
        }
        }
    }
}

// The layout is the map, the monster number as a 16-bit value at 1, a 16-byte name at 3, the body
// at 19, and then weapon, shield, helmet, gauntlets, boots and armour from 21 to 31, with gender
// at 33. Setting appearanceReceived stops later full states from redressing the monster.
void OnMonsterAppearance(const uint8_t* p, size_t n) {
    if (n < kMonsterAppearanceBytes || p[0] != TheWorld().CurrentMap()) return;
    Entity* e = TheEntities().FindCharacter(kMonsterIdBase + formats::LoadU16(p + 1));
    if (e == nullptr) return;
    // c_str() ends the name at its first zero byte within the 16, and the trailing spaces are then
    // trimmed.
    e->name = Trimmed(std::string(reinterpret_cast<const char*>(p + 3), 16).c_str());
    const int32_t body = formats::LoadU16(p + 19);
    // A nonzero body missing from the body table is hidden.
    e->look = body == 0 || client::data::BodyByNumber(body) != nullptr ? body : kHiddenBody;
    e->weapon = KnownItem(I16(p + 21));
    e->shield = KnownItem(I16(p + 23));
    e->helmet = KnownItem(I16(p + 25));
    e->gauntlets = KnownItem(I16(p + 27));
    e->boots = KnownItem(I16(p + 29));
    e->armour = KnownItem(I16(p + 31));
    e->gender = p[33] != 0 ? 1 : 0;
    e->appearanceReceived = true;
    if (body == 0) e->attackRate = kFigureAttackRate;
}

void OnMonsterAction(const uint8_t* p, size_t n) {
    Reader r(p, n);
    const uint32_t number = r.P15();
    const uint8_t facing = r.U8();
    if (!r.ok()) return;
    Entity* e = TheEntities().FindCharacter(kMonsterIdBase + static_cast<int32_t>(number));
    if (e == nullptr) return;
    if (e->moveDir == 0) e->facing = facing & 7u;
    e->refreshAge = 0.0f;
    // A new attack starts only when none is running. Dressed and hidden bodies, which have a look
    // of 0 or below, also get a punch or kick state. The sound and particles play on every
    // message.
    if (e->animating == 0) {
        e->animating = 1;
        e->frameTime = 0.0f;
        e->attackPhase = 1;
        if (e->look <= 0) Strike(*e);
    }
    if (const client::data::Body* body = client::data::BodyByNumber(e->look)) SoundAt(body->attackSound, e->x, e->y, e->level);
    if (const client::data::MonsterType* type = MonsterTypeOf(*e)) EntityParticles(type->attackEffect, e->x, e->y, e->level);
}

void OnMonsterDeath(const uint8_t* p, size_t n) {
    Reader r(p, n);
    const uint32_t number = r.P15();
    if (!r.ok()) return;
    EntityList& list = TheEntities();
    Entity* e = list.FindCharacter(kMonsterIdBase + static_cast<int32_t>(number));
    if (e == nullptr) return;
    // Creature bodies with death frames leave a corpse copy whose id is the monster number, so
    // attached-effect messages can still find it. Dressed humanoids leave a copy with id 0 that
    // plays a death state. The original is sent nowhere in every case.
    const client::data::Body* body = e->look > 0 ? client::data::BodyByNumber(e->look) : nullptr;
    if (body != nullptr && body->deathFrameCount > 0) {
        Entity* corpse = list.AppendCopy(*e);
        corpse->kind = kCorpse;
        corpse->id = static_cast<int32_t>(number);
        corpse->frame = 0;
        corpse->frameTime = 0.0f;
        corpse->animating = 0;
        // The copy inherits the removal mark from the original, so it is cleared here. Otherwise
        // the new corpse could be freed along with the monster.
        corpse->removed = 0;
        SoundAt(body->deathSound, e->x, e->y, e->level);
        if (const client::data::MonsterType* type = MonsterTypeOf(*e)) EntityParticles(type->deathEffect, e->x, e->y, e->level);
    } else if (e->look == kDressedBody) {
        const client::data::MonsterType* type = MonsterTypeOf(*e);
        if (type != nullptr && type->humanoid != 0) {
            Entity* copy = list.AppendCopy(*e);
            copy->id = 0;
            copy->deadCopy = true;
            copy->idleTime = 0.0f;
            copy->moveDir = 0;
            copy->targetX = copy->x;
            copy->targetY = copy->y;
            RequestState(*copy, (EntityRandom() & 1) ? kStateDeath2 : kStateDeath1);
            EntityParticles(type->deathEffect, e->x, e->y, e->level);
        }
    }
    SendNowhere(*e);
}

// flags holds the level in bits 0-4, dying in bit 5, gender in bit 6 and glow in bit 7. For
// example, 0xA3 means level 3, dying, gender 0, with glow.
void OnCharacterUpdate(const uint8_t* p, size_t n) {
    Reader r(p, n);
    const int32_t slot = r.U8();
    const uint32_t x = r.P15(), y = r.P15(), karma = r.P15(), hp = r.P15(), mana = r.P15(), announced = r.P15();
    const uint8_t facing = r.U8(), titleLevel = r.U8(), speed = r.U8(), flags = r.U8(), attackRate = r.U8();
    if (!r.ok() || !ValidTile(static_cast<int>(x), static_cast<int>(y))) return;
    Entity& e = CharacterOrNew(slot);
    const bool own = IsOwn(&e) || slot == TheEntities().OwnSlot();
    if (own) {
        TheView().SetAnchorTile(static_cast<int>(x), static_cast<int>(y));
    } else {
        e.targetX = static_cast<int32_t>(x);
        e.targetY = static_cast<int32_t>(y);
        if (e.moveDir == 0) e.facing = facing & 7u;
        e.targetLevel = ClampLevel(flags & 0x1F);
    }
    e.karma = static_cast<int16_t>(static_cast<int32_t>(karma) - kKarmaBias);
    e.hp = static_cast<int32_t>(hp);
    e.mana = static_cast<int32_t>(mana);
    e.announcedLook = static_cast<int16_t>(announced);
    e.titleLevel = titleLevel;
    // Unlike the first player form, byte 127 gets no fastest case here.
    e.speed = speed * 0.125f - 0.5f;
    // A figure already dying is not given a second death state.
    if ((flags & 0x20) != 0) {
        const int32_t state = RunningState(e);
        if (state != kStateDeath1 && state != kStateDeath2)
            RequestState(e, (EntityRandom() & 1) ? kStateDeath2 : kStateDeath1);
    }
    e.gender = (flags >> 6) & 1;
    if ((flags & 0x80) != 0) {
        if (!HasEffect(e, kGlowEffect)) AttachEffect(e, kGlowEffect);
    } else {
        DetachEffect(e, kGlowEffect);
    }
    e.attackRate = attackRate;
    FollowUpRequests(e);
}

// The hidden code here is 99. Besides snapping, the lift, step and frame start over. A visible
// bubble is cut short when the figure becomes hidden.
void OnBodyChange(const uint8_t* p, size_t n) {
    if (n < 2) return;
    Entity* e = TheEntities().FindCharacter(p[0]);
    if (e == nullptr) return;
    const int32_t body = BodyFromByte(p[1], kBodyHiddenCode);
    if (body == e->look) return;
    e->look = body;
    Snap(*e);
    e->liftNow = 0.0f;
    e->moveDir = 0;
    e->stepX = e->stepY = 0.0f;
    e->frame = 0;
    if (body == kHiddenBody && e->bubbleTime > 0.0f) e->bubbleTime = kBubbleCutShort;
}

// The layout is the appearance revision, slot, body, aura, profession, eight packed values (hp
// max, mana max, armour, helmet, shield, gauntlets, boots, weapon) and an alignment byte.
void OnCharacterEquipment(const uint8_t* p, size_t n) {
    Reader r(p, n);
    const uint16_t known = r.U16();
    const int32_t slot = r.U8();
    const uint8_t body = r.U8(), aura = r.U8(), profession = r.U8();
    uint32_t values[8] = {};
    for (uint32_t& v : values) v = r.P15();
    const uint8_t alignment = r.U8();
    if (!r.ok()) return;
    Entity* e = TheEntities().FindCharacter(slot);
    if (e == nullptr) return;
    // The revision is stored before FollowUpRequests runs, so a matching announced revision sends
    // no new appearance request.
    e->knownLook = static_cast<int16_t>(known);
    const uint8_t bodyMessage[2] = {static_cast<uint8_t>(slot), body};
    // The body goes through OnBodyChange with a two-byte message built here, so the same snap and
    // reset rules apply.
    OnBodyChange(bodyMessage, sizeof bodyMessage);
    SwitchAura(*e, aura);
    e->profession = profession;
    e->hpMax = static_cast<int32_t>(values[0]);
    e->manaMax = static_cast<int32_t>(values[1]);
    e->armour = static_cast<int32_t>(values[2]);
    e->helmet = static_cast<int32_t>(values[3]);
    e->shield = static_cast<int32_t>(values[4]);
    e->gauntlets = static_cast<int32_t>(values[5]);
    e->boots = static_cast<int32_t>(values[6]);
    e->weapon = static_cast<int32_t>(values[7]);
    ClearUnknownEquipment(*e);
    e->alignmentText = BuildAlignmentText(alignment);
    FollowUpRequests(*e);
}

void OnCharacterDeath(const uint8_t* p, size_t n) {
    if (n < 1) return;
    const int32_t slot = p[0];
    // Slot 0 is passed whole to the death notice callback and touches no entity.
    if (slot == 0) {
        if (EntityUpwardSlotsFor().deathNotice != nullptr) EntityUpwardSlotsFor().deathNotice(p, n);
        return;
    }
    Entity* e = TheEntities().FindCharacter(slot);
    if (e == nullptr) return;
    e->idleTime = 0.0f;
    RequestState(*e, (EntityRandom() & 1) ? kStateDeath2 : kStateDeath1);
    // The own death sets the shared flag and tells the game.
    if (TheEntities().IsOwn(e)) {
        TheEntityState().ownDeath = true;
        if (EntityUpwardSlotsFor().ownDeath != nullptr) EntityUpwardSlotsFor().ownDeath();
    }
}

void OnCharacterReset(const uint8_t* p, size_t n) {
    // Only sub-message 'D' is handled. Other characters are sent nowhere. The own character
    // returns to standing and its death flag is cleared.
    if (n < 2 || p[0] != 'D') return;
    Entity* e = TheEntities().FindCharacter(p[1]);
    if (e == nullptr) return;
    if (!TheEntities().IsOwn(e)) {
        SendNowhere(*e);
        return;
    }
    StartAnimation(*e, 0, "stand");
    e->animSub = kStateStand;
    e->animating = 0;
    e->animEnded = false;
    e->idleTime = kResetIdleTime;
    TheEntityState().ownDeath = false;
    if (EntityUpwardSlotsFor().ownReset != nullptr) EntityUpwardSlotsFor().ownReset();
}

void OnOwnTeleport(const uint8_t* p, size_t n) {
    if (n < 5) return;
    const int x = I16(p), y = I16(p + 2);
    // A place off the map is refused whole: nothing moves, nothing freezes.
    if (p[4] != TheWorld().CurrentMap() || !ValidTile(x, y)) return;
    Entity* own = TheEntities().Own();
    if (own == nullptr) return;
    own->targetX = x;
    own->targetY = y;
    // The own character keeps its level. Snap comes before the step is cleared.
    own->targetLevel = own->level;
    Snap(*own);
    own->moveDir = 0;
    if (EntityUpwardSlotsFor().clearMarkers != nullptr) EntityUpwardSlotsFor().clearMarkers();
    MoveViewOrigin(x, y, own->level);
    EntityState& state = TheEntityState();
    // The freeze starts only when the current freeze is at most 1, and it sets both the freeze and
    // the teleport lock.
    if (state.freezeTime <= 1.0f) state.freezeTime = state.teleportLock = kTeleportFreezeTime;
}

void OnMapChange(const uint8_t* p, size_t n) {
    if (n < 6) return;
    const int map = formats::LoadU16(p);
    const int x = I16(p + 2), y = I16(p + 4);
    Entity* own = TheEntities().Own();
    // The level comes from byte 6 when present. Otherwise it is the own character's level, or the
    // view's z when there is no own character.
    const int level = n >= 7 ? p[6] : (own != nullptr ? own->level : TheView().z);
    // Checked before anything moves: a map or place outside the world is refused whole, and no
    // map file is made for it.
    if (map < 0 || map >= kMapCount || !ValidTile(x, y) || level < 0 || level >= kLevelCount) return;
    if (own != nullptr) {
        own->targetX = x;
        own->targetY = y;
        own->targetLevel = level;
        Snap(*own);
        own->moveDir = 0;
    } else {
        // Without an own character the place is stored, and CreateOwnEntity later starts there.
        TheEntityState().loginSet = true;
        TheEntityState().loginX = x;
        TheEntityState().loginY = y;
    }
    if (EntityUpwardSlotsFor().clearMarkers != nullptr) EntityUpwardSlotsFor().clearMarkers();
    // The anchor and the map-changed flag are set before EnterMap, and the view origin moves only
    // after the map is entered.
    TheView().SetAnchorTile(x, y);
    TheEntityState().mapChanged = true;
    TheWorld().EnterMap(map, x, y, level);
    MoveViewOrigin(x, y, level);
}

// A sector's whole list of fixed decorations comes in one message: read as a record list.
void OnStaticDecorations(const uint8_t* p, size_t n) {
    using F = protocol::RecordField;
    protocol::PayloadReader in{p, n};
    // Fields are id, picture, level, x and y. A record whose id already exists is skipped, so
    // repeated sector lists add nothing twice.
    in.Records<F::kPacked15, F::kByte, F::kByte, F::kPacked15, F::kPacked15>([](const uint32_t (&record)[5]) {
        const uint32_t id = record[0], picture = record[1], level = record[2], x = record[3], y = record[4];
        if (!ValidTile(static_cast<int>(x), static_cast<int>(y))) return;
        if (TheEntities().Find(kStaticDecoration, static_cast<int32_t>(id)) != nullptr) return;
        Entity* e = TheEntities().CreateOther(kStaticDecoration);
        e->id = static_cast<int32_t>(id);
        e->look = static_cast<int32_t>(picture) + kStaticDecorationPictureBase;
        e->targetX = static_cast<int32_t>(x);
        e->targetY = static_cast<int32_t>(y);
        e->targetLevel = ClampLevel(static_cast<int>(level));
        Snap(*e);
        // A random start frame between -15 and 0 spreads out when the pictures begin.
        e->frame = -(EntityRandom() % 16);
    });
}

// Existing ids are moved to the new place by snapping. A type outside the table keeps the previous
// picture, which is 0 for new entities.
void OnDecorations(const uint8_t* p, size_t n) {
    Reader r(p, n);
    while (r.left() > 0) {
        const uint32_t id = r.P15();
        const uint8_t flags = r.U8(), type = r.U8();
        const uint32_t x = r.P15(), y = r.P15();
        const uint8_t level = r.U8();
        if (!r.ok()) return;
        if (!ValidTile(static_cast<int>(x), static_cast<int>(y))) continue;
        Entity* e = TheEntities().Find(kDecoration, static_cast<int32_t>(id));
        if (e == nullptr) {
            e = TheEntities().CreateOther(kDecoration);
            e->id = static_cast<int32_t>(id);
        }
        e->targetX = static_cast<int32_t>(x);
        e->targetY = static_cast<int32_t>(y);
        e->targetLevel = ClampLevel(level);
        Snap(*e);
        if (type < kDecorationTypes) e->look = kDecorationPictureBase + type;
        // Flags bits 0-2 and bit 7 choose the frame: flags 3 gives frame 7, flags 0x83 gives 6,
        // and flags 0 gives 13. Bits 3-6 hold a state of 0-15, stored in hp against a maximum of
        // 15.
        e->frame = 11 - ((flags & 7) * 2 - 2 + ((flags & 0x80) != 0 ? 1 : 0));
        e->hp = (flags >> 3) & 15;
        e->hpMax = 15;
    }
}

void OnDecorationsRemoved(const uint8_t* p, size_t n) {
    Reader r(p, n);
    while (r.left() > 0) {
        const uint32_t id = r.P15();
        if (!r.ok()) return;
        // Sent nowhere, so the decoration is freed at the next frame.
        if (Entity* e = TheEntities().Find(kDecoration, static_cast<int32_t>(id))) SendNowhere(*e);
    }
}

void OnDecorationsGoing(const uint8_t* p, size_t n) {
    Reader r(p, n);
    while (r.left() > 0) {
        const uint32_t id = r.P15();
        if (!r.ok()) return;
        if (Entity* e = TheEntities().Find(kStaticDecoration, static_cast<int32_t>(id))) {
            // The static decoration is not freed here. It plays on from the going frame.
            e->frame = kDecorationGoingFrame;
            e->frameTime = 0.0f;
        }
    }
}

void OnCharacterStrike(const uint8_t* p, size_t n) {
    if (n < 2) return;
    Entity* e = TheEntities().FindCharacter(p[0]);
    if (e == nullptr) return;
    // Facing is taken only for other characters that are not stepping. The strike follows the same
    // death check as all strikes.
    if (e->moveDir == 0 && !TheEntities().IsOwn(e)) e->facing = p[1] & 7u;
    Strike(*e);
}

void OnFlash(const uint8_t* p, size_t n) {
    if (n < 1) return;
    if (Entity* e = TheEntities().FindCharacter(p[0])) AttachEffect(*e, kFlashEffect);
}

void OnAttachedEffect(const uint8_t* p, size_t n) {
    Reader r(p, n);
    const uint8_t selector = r.U8(), effect = r.U8();
    const uint32_t number = r.P15();
    if (!r.ok()) return;
    const client::data::Effect* entry = client::data::EffectByNumber(effect);
    // Only effects with a positive attach value can be attached.
    if (entry == nullptr || entry->attachValue <= 0) return;
    Entity* e = nullptr;
    // Selector 0 looks up a monster by number and falls back to a corpse with that id. Selector 1
    // looks up a player slot. Any other selector attaches nothing.
    if (selector == 0) {
        e = TheEntities().FindCharacter(kMonsterIdBase + static_cast<int32_t>(number));
        if (e == nullptr) e = TheEntities().Find(kCorpse, static_cast<int32_t>(number));
    } else if (selector == 1) {
        e = TheEntities().FindCharacter(static_cast<int32_t>(number));
    }
    if (e != nullptr) AttachEffect(*e, effect);
}

void OnCharacterAction(const uint8_t* p, size_t n) {
    if (n < 2) return;
    // An action state of 0 means the byte is no action, and the message is dropped.
    const int32_t state = ActionState(p[1]);
    if (state == 0) return;
    Entity* e = TheEntities().FindCharacter(p[0]);
    if (e == nullptr) return;
    // The sound plays before the eating check, so the figures that do not eat still make the
    // sound.
    SoundAt(ActionSound(p[1], e->gender), e->x, e->y, e->level);
    // Figures named after the shield and two-hand sprite sets do not eat.
    const bool noEating = e->name && (*e->name == "TH" || *e->name == "KD");
    if (noEating && (state == kStateEatStanding || state == kStateEatSeated)) return;
    RequestState(*e, state);
    // The frame starts over so the requested action plays from its beginning.
    e->frame = 0;
}

void OnActionAtPlace(const uint8_t* p, size_t n) {
    if (n < 7) return;
    if (ActionState(p[0]) == 0) return;
    // Only the sound is played, with p[1] passed where a gender goes. No entity is touched.
    SoundAt(ActionSound(p[0], p[1]), formats::LoadU16(p + 2), formats::LoadU16(p + 4), p[6]);
}

void OnParalyzed(const uint8_t*, size_t) {
    // The line is always shown. The freeze starts only when none is running.
    WorldLine(kParalyzedLine);
    EntityState& state = TheEntityState();
    if (state.freezeTime <= 0.0f) state.freezeTime = kParalysisTime;
}

Entity* CreateOwnEntity(int32_t slot) {
    EntityList& list = TheEntities();
    Entity* own = list.CreateCharacter(slot);
    const EntityState& state = TheEntityState();
    // The player list names the own slot as the character enters, before the game's first frame.
    const bool set = state.loginSet;
    // Starts at the place a map change stored, otherwise at the connection's start place, clamped
    // to the map. The level is 0 and the ground speed is 1.
    own->x = own->targetX = std::clamp<int>(set ? state.loginX : protocol::Connection().startX, 0, kMapSide - 1);
    own->y = own->targetY = std::clamp<int>(set ? state.loginY : protocol::Connection().startY, 0, kMapSide - 1);
    own->level = own->targetLevel = 0;
    own->groundSpeed = 1.0f;
    list.SetOwn(own);
    return own;
}

void ResetEntities() {
    TheEntities().Clear();
    ThePlayerNames().Clear();
    // Clears the list and the names, and puts every shared entity state field back to its default.
    TheEntityState() = EntityState{};
}

namespace {

// Adapts the handlers that take const bytes to the dispatch table's signature with a mutable
// pointer.
template <void (*F)(const uint8_t*, size_t)>
void Handler(uint8_t* payload, size_t length) {
    F(payload, length);
}

void GuildHouse(uint8_t* payload, size_t length) { OnGuildHouse(payload, length); }

}  // namespace

// Each alternate channel shares the handler of its main channel. Registering again after a reset
// uses the same table.
void InstallEntityChannels() {
    using protocol::RegisterChannelHandler;
    RegisterChannelHandler(ch::kPlayerUpdate, Handler<OnPlayerUpdate>);
    RegisterChannelHandler(ch::kPlayerList, Handler<OnPlayerList>);
    RegisterChannelHandler(ch::kMonsterUpdates, Handler<OnMonsterUpdates>);
    RegisterChannelHandler(ch::kMonsterUpdatesAlternate, Handler<OnMonsterUpdates>);
    RegisterChannelHandler(ch::kMonsterDeath, Handler<OnMonsterDeath>);
    RegisterChannelHandler(ch::kMonsterDeathAlternate, Handler<OnMonsterDeath>);
    RegisterChannelHandler(ch::kGroundItems, Handler<OnGroundItems>);
    RegisterChannelHandler(ch::kCharacterDeath, Handler<OnCharacterDeath>);
    RegisterChannelHandler(ch::kScriptedAnimations, Handler<OnScriptedAnimations>);
    RegisterChannelHandler(ch::kMapChange, Handler<OnMapChange>);
    RegisterChannelHandler(ch::kMapChangeAlternate, Handler<OnMapChange>);
    RegisterChannelHandler(ch::kFlash, Handler<OnFlash>);
    RegisterChannelHandler(ch::kMonsterAction, Handler<OnMonsterAction>);
    RegisterChannelHandler(ch::kMonsterActionAlternate, Handler<OnMonsterAction>);
    RegisterChannelHandler(ch::kParalyzed, Handler<OnParalyzed>);
    RegisterChannelHandler(ch::kCharacterStrike, Handler<OnCharacterStrike>);
    RegisterChannelHandler(ch::kGuildHouse, GuildHouse);
    RegisterChannelHandler(ch::kCorpse, Handler<OnCorpse>);
    RegisterChannelHandler(ch::kCharacterAction, Handler<OnCharacterAction>);
    RegisterChannelHandler(ch::kOwnTeleport, Handler<OnOwnTeleport>);
    RegisterChannelHandler(ch::kCharacterUpdate, Handler<OnCharacterUpdate>);
    RegisterChannelHandler(ch::kCharacterEquipment, Handler<OnCharacterEquipment>);
    RegisterChannelHandler(ch::kMonsterAppearance, Handler<OnMonsterAppearance>);
    RegisterChannelHandler(ch::kDecorations, Handler<OnDecorations>);
    RegisterChannelHandler(ch::kDecorationsRemoved, Handler<OnDecorationsRemoved>);
    RegisterChannelHandler(ch::kCharacterReset, Handler<OnCharacterReset>);
    RegisterChannelHandler(ch::kAttachedEffect, Handler<OnAttachedEffect>);
    RegisterChannelHandler(ch::kCompactGroundItems, Handler<OnCompactGroundItems>);
    RegisterChannelHandler(ch::kBodyChange, Handler<OnBodyChange>);
    RegisterChannelHandler(ch::kActionAtPlace, Handler<OnActionAtPlace>);
    RegisterChannelHandler(ch::kStaticDecorations, Handler<OnStaticDecorations>);
    RegisterChannelHandler(ch::kDecorationsGoing, Handler<OnDecorationsGoing>);
}

}  // namespace world
