// What the game plugs into the main panel. The panel calls up only through these slots; a slot that
// stays empty is a neighbour that does not exist yet, and the panel then does the documented
// fallback named beside each one.
#pragma once

#include <cstdint>
#include <string>

namespace panel {

struct OwnPlace {
    int32_t x = 0;
    int32_t y = 0;
    int32_t level = 0;
};

struct PanelSlots {
    // Whether the own character's entity exists; vitals before it are ignored. Empty: it exists once
    // the game loop runs (the panel is only built there).
    bool (*ownCharacterExists)() = nullptr;
    // The own character's position for the minimap marker. Empty: the marker stays where it was.
    bool (*ownPlace)(OwnPlace* place) = nullptr;
    // The map the player is on (its minimap picture is this + 40).
    int32_t (*currentMap)() = nullptr;
    // The object number (objects.dat) worn in an equipment slot, or -1 for an empty slot. Empty: no
    // equipment is known, and the armour total is the stats' share alone.
    int32_t (*equippedObject)(int32_t slot) = nullptr;
    // The own attack rate from the equipment message. Empty: 0.
    int32_t (*ownAttackRate)() = nullptr;
    // Whether the equipment window is open (it widens the panel's hit area over the inventory page).
    bool (*equipmentWindowOpen)() = nullptr;
    // Whether the party window exists (the options page then offers leaving the party).
    bool (*partyWindowExists)() = nullptr;
    // Opens the join-party window. Empty: the options page's party button does nothing.
    void (*openJoinParty)() = nullptr;
    // Sends the chat text "WHO" the way the chat sends typed lines.
    void (*sendWho)() = nullptr;
    // The quick bar's references, resolved and named (the hotkeys keep them per character).
    void (*quickBarDestroyed)() = nullptr;
};
PanelSlots& PanelSlotsFor();

}  // namespace panel
