// The entity list: every entity of the world in one singly linked list that owns its records, with
// the own character, the entity the view follows and the player name table beside it.
//
// Characters that the player and monster messages create go to the head, everything else to the
// tail; lookups skip entities that are nowhere. The own entity is never freed by the game's rules
// (only by Clear); freeing the followed entity returns the view to the own one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "world/entities/entity.h"

namespace world {

class EntityList {
public:
    EntityList() = default;
    EntityList(const EntityList&) = delete;
    EntityList& operator=(const EntityList&) = delete;
    ~EntityList() { Clear(); }

    // The first entity of that kind and id that is not nowhere; nullptr when none.
    Entity* Find(uint32_t kind, int32_t id) const;
    Entity* FindCharacter(int32_t id) const { return Find(kCharacter, id); }

    // A zeroed character with that id at the head.
    Entity* CreateCharacter(int32_t id);
    // A zeroed record of that kind at the tail.
    Entity* CreateOther(uint32_t kind);
    // A copy of `source` at the tail, without its texts and attached effects.
    Entity* AppendCopy(const Entity& source);

    // Unlinks and frees the record. Freeing the own entity forgets it; freeing the followed one
    // returns the view to the own entity.
    void Free(Entity* e);
    // Frees every record, the own and followed entities with them.
    void Clear();

    Entity* Head() const { return head_; }
    Entity* Tail() const { return tail_; }
    size_t Count() const { return count_; }

    // The own character: its slot (0-255, -1 before the server named it) and its entity.
    int32_t OwnSlot() const { return ownSlot_; }
    void SetOwnSlot(int32_t slot) { ownSlot_ = slot; }
    Entity* Own() const { return own_; }
    void SetOwn(Entity* e) { own_ = e; }
    bool IsOwn(const Entity* e) const { return e != nullptr && e == own_; }

    // The entity the view follows: the followed one when set, else the own entity.
    Entity* Followed() const { return followed_; }
    void SetFollowed(Entity* e) { followed_ = e; }
    Entity* ViewEntity() const { return followed_ != nullptr ? followed_ : own_; }

    // Walks the list in order; `f` may not free records (the frame pass does that itself).
    template <typename F>
    void ForEach(F&& f) const {
        for (Entity* e = head_; e != nullptr; e = e->next) f(*e);
    }

private:
    void LinkHead(Entity* e);
    void LinkTail(Entity* e);

    static uint64_t Key(uint32_t kind, int32_t id) { return static_cast<uint64_t>(kind) << 32 | static_cast<uint32_t>(id); }
    static bool Matches(const Entity& e, uint32_t kind, int32_t id) {
        // A dead figure's copy keeps the kind but is nobody: it must not take a player's messages.
        return e.kind == kind && e.id == id && !IsNowhere(e) && !e.deadCopy;
    }

    // Lookups remember what they found: a crowd of monsters updated record by record would
    // otherwise walk the list once per record. A remembered record is used only while it is alive
    // and still answers to the key; otherwise the list is walked again.
    mutable std::unordered_map<uint64_t, Entity*> found_;
    std::unordered_set<const Entity*> live_;
    Entity* head_ = nullptr;
    Entity* tail_ = nullptr;
    size_t count_ = 0;
    int32_t ownSlot_ = -1;
    Entity* own_ = nullptr;
    Entity* followed_ = nullptr;
};

// Names of the players by slot, as the player list and the name replies give them.
class PlayerNames {
public:
    const std::optional<std::string>& Name(int32_t slot) const;
    void Set(int32_t slot, std::string name);
    void Forget(int32_t slot);
    void Clear();

private:
    std::array<std::optional<std::string>, kPlayerSlotCount> names_;
};

// The running client's entities and player names.
EntityList& TheEntities();
PlayerNames& ThePlayerNames();

}  // namespace world
