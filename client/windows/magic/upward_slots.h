// What the game plugs into the magic family. Each slot that stays empty names a neighbour that does
// not exist yet; the fallback beside it is what happens then.
#pragma once

#include <cstdint>
#include <string>

namespace magic {

struct MagicSlots {
    // A result line for the player (the status lines). Empty: the line is dropped.
    void (*statusLine)(const std::string& text) = nullptr;
    // The current action the right click uses (0 none, 1-1023 a spell, 1024-2047 a skill).
    int32_t (*currentAction)() = nullptr;
    void (*setCurrentAction)(int32_t action) = nullptr;
    // The player's current mana. Empty: 0, so every spell that costs mana is refused.
    int32_t (*currentMana)() = nullptr;
    // The level a spellbook held in the weapon hand gives spell n, or -1 when the hand holds no book
    // (the inventory's equipment). Empty: no book is held.
    int32_t (*heldBookLevel)(int32_t spell) = nullptr;
    // The spell-level bonus for spell n of the item in hand and the worn equipment together.
    // Empty: no bonus.
    int32_t (*equipmentSpellBonus)(int32_t spell) = nullptr;
    // Whether the stun of a knock-back still runs (no spell is cast then). Empty: never stunned.
    bool (*stunned)() = nullptr;
    // The player's own id (0-255), -1 before the server named it.
    int32_t (*ownPlayerId)() = nullptr;
    // Opens a skill's window extension by name; the trade window for a player; loads a plug-in library.
    // Empty: nothing opens.
    void (*openExtension)(const std::string& name) = nullptr;
    void (*openTrade)(int32_t playerId) = nullptr;
    void (*loadPlugin)(const std::string& libraryName) = nullptr;
    // The item type in inventory slot 1-24, 0 for an empty slot (the inventory). Empty: no items,
    // so the copy dialog takes no book.
    int32_t (*inventoryItemType)(int32_t slot) = nullptr;
};
MagicSlots& MagicSlotsFor();

}  // namespace magic
