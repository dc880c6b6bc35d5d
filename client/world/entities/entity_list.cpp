/*
 * Implements the entity list and the player name table. The list owns heap records, linking
 * characters at the head and other kinds at the tail. Lookups by kind and id are cached in found_
 * and checked against live_, the set of records still allocated. Alongside sit the position
 * helpers Snap and SendNowhere, the attached-effect calls, which keep a behind and a front copy of
 * every effect, and the single running instances returned by TheEntities and ThePlayerNames.
 */
#include "world/entities/entity_list.h"

#include <algorithm>

#include "data/game_data.h"

namespace world {

// Puts the entity on its target tile and level at once, dropping the partial step, the lift and
// the animation frame.
void Snap(Entity& e) {
    e.x = e.targetX;
    e.y = e.targetY;
    e.level = e.targetLevel;
    e.stepX = 0.0f;
    e.stepY = 0.0f;
    e.liftNow = 0.0f;
    e.frame = 0;
    e.frameBase = 0;
}

// The frame pass frees any entity carrying kRemovedMark unless it is the own one.
void SendNowhere(Entity& e) {
    e.x = e.y = e.targetX = e.targetY = kNowhere;
    e.level = e.targetLevel = 0;
    e.removed = kRemovedMark;
}

namespace {

bool Attachable(int32_t n) {
    const client::data::Effect* effect = client::data::EffectByNumber(n);
    return effect != nullptr && effect->attachValue > 0;
}

}  // namespace

// An effect unknown to the table, or one with no attach value, is refused. Otherwise one copy goes
// behind (false) and one in front (true), both at frame 0. Attaching the same number twice keeps
// both pairs.
bool AttachEffect(Entity& e, int32_t n) {
    if (!Attachable(n)) return false;
    e.effectsBack.push_back(AttachedEffect{n, false, 0, 0.0f});
    e.effectsFront.push_back(AttachedEffect{n, true, 0, 0.0f});
    return true;
}

void DetachEffect(Entity& e, int32_t n) {
    const auto same = [n](const AttachedEffect& a) { return a.number == n; };
    std::erase_if(e.effectsBack, same);
    std::erase_if(e.effectsFront, same);
}

// Checks only the back list, since AttachEffect fills both together.
bool HasEffect(const Entity& e, int32_t n) {
    return std::any_of(e.effectsBack.begin(), e.effectsBack.end(),
                       [n](const AttachedEffect& a) { return a.number == n; });
}

// The remembered record is used only while it is still in live_ and still matches. Otherwise the
// list is walked from the head and the first match is remembered; a miss is not remembered.
Entity* EntityList::Find(uint32_t kind, int32_t id) const {
    const uint64_t key = Key(kind, id);
    if (const auto it = found_.find(key); it != found_.end() && live_.count(it->second) != 0 && Matches(*it->second, kind, id))
        return it->second;
    for (Entity* e = head_; e != nullptr; e = e->next) {
        if (!Matches(*e, kind, id)) continue;
        found_[key] = e;
        return e;
    }
    return nullptr;
}

void EntityList::LinkHead(Entity* e) {
    live_.insert(e);
    // A new character at the head comes before any other of its id.
    if (e->kind == kCharacter) found_.erase(Key(e->kind, e->id));
    e->next = head_;
    head_ = e;
    if (tail_ == nullptr) tail_ = e;
    ++count_;
}

void EntityList::LinkTail(Entity* e) {
    live_.insert(e);
    e->next = nullptr;
    if (tail_ != nullptr)
        tail_->next = e;
    else
        head_ = e;
    tail_ = e;
    ++count_;
}

Entity* EntityList::CreateCharacter(int32_t id) {
    auto* e = new Entity;
    e->kind = kCharacter;
    e->id = id;
    LinkHead(e);
    return e;
}

Entity* EntityList::CreateOther(uint32_t kind) {
    auto* e = new Entity;
    e->kind = kind;
    LinkTail(e);
    return e;
}

// Text fields and effects are dropped from the copy.
Entity* EntityList::AppendCopy(const Entity& source) {
    auto* e = new Entity(source);
    e->name.reset();
    e->title.reset();
    e->bubble.reset();
    e->alignmentText.reset();
    e->effectsBack.clear();
    e->effectsFront.clear();
    LinkTail(e);
    return e;
}

// found_ entries that point at a freed record stay, but Find rejects them once the record leaves
// live_.
void EntityList::Free(Entity* e) {
    if (e == nullptr) return;
    Entity* before = nullptr;
    for (Entity* it = head_; it != nullptr; before = it, it = it->next) {
        if (it != e) continue;
        if (before != nullptr)
            before->next = e->next;
        else
            head_ = e->next;
        if (tail_ == e) tail_ = before;
        --count_;
        break;
    }
    if (own_ == e) own_ = nullptr;
    if (followed_ == e) followed_ = nullptr;
    live_.erase(e);
    delete e;
}

// Deletes the records directly, then resets both ends, the caches, the own and followed pointers
// and the own slot, which goes back to −1.
void EntityList::Clear() {
    Entity* e = head_;
    while (e != nullptr) {
        Entity* next = e->next;
        delete e;
        e = next;
    }
    head_ = tail_ = nullptr;
    count_ = 0;
    live_.clear();
    found_.clear();
    own_ = followed_ = nullptr;
    ownSlot_ = -1;
}

// Slots outside 0..kPlayerSlotCount−1 get one shared empty value, so a reference can still be
// returned; Set and Forget ignore them.
const std::optional<std::string>& PlayerNames::Name(int32_t slot) const {
    static const std::optional<std::string> none;
    if (slot < 0 || slot >= kPlayerSlotCount) return none;
    return names_[static_cast<size_t>(slot)];
}

void PlayerNames::Set(int32_t slot, std::string name) {
    if (slot < 0 || slot >= kPlayerSlotCount) return;
    names_[static_cast<size_t>(slot)] = std::move(name);
}

void PlayerNames::Forget(int32_t slot) {
    if (slot < 0 || slot >= kPlayerSlotCount) return;
    names_[static_cast<size_t>(slot)].reset();
}

EntityList& TheEntities() {
    static EntityList list;
    return list;
}

PlayerNames& ThePlayerNames() {
    static PlayerNames names;
    return names;
}

void PlayerNames::Clear() {
    for (auto& n : names_) n.reset();
}

}  // namespace world
