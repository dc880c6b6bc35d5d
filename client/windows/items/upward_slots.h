// What the game plugs into the items family. Each empty slot has the fallback named beside it.
#pragma once

#include <cstdint>

namespace items {

struct ItemSlots {
    // The map the player is on; shop and conversation messages for another map are ignored. Empty:
    // map 0.
    int32_t (*currentMap)() = nullptr;
    // Called after every inventory or equipment message (the character page shows the equipment's
    // armour and attack rate). Empty: nothing.
    void (*belongingsChanged)() = nullptr;
};
ItemSlots& ItemSlotsFor();

}  // namespace items
