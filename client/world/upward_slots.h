// What the layers above the world plug into it. The world's entities call up only through these
// slots; each stays empty until the window family that owns it sets it, and the world then simply
// skips that step.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace world {

// The own character's six equipment item types as the messages give them, in this order.
struct EquipmentView {
    int32_t armour = 0, gauntlets = 0, shield = 0, helmet = 0, boots = 0, weapon = 0;
};

struct EntityUpwardSlots {
    // The paper doll shows the own character's equipment (channel 3 'a' for the own slot).
    void (*paperDoll)(const EquipmentView& equipment) = nullptr;
    // The players-online display: a player joined (name known) or left.
    void (*playerJoined)(int32_t slot, const std::string& name) = nullptr;
    void (*playerLeft)(int32_t slot) = nullptr;
    // Channel 12: the own character died (the interface's death handling), or the interface's own
    // part of the message for slot 0.
    void (*ownDeath)() = nullptr;
    void (*deathNotice)(const uint8_t* payload, size_t length) = nullptr;
    // Channel 108 for the own character: the interface's second death flag is cleared.
    void (*ownReset)() = nullptr;
    // Map changes and teleports clear the interface's selection and target markers and the own
    // character's movement counters.
    void (*clearMarkers)() = nullptr;
};

EntityUpwardSlots& EntityUpwardSlotsFor();

}  // namespace world
