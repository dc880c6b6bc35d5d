/*
 * Registers the party channels and gives the panel its hooks for testing whether the party window
 * exists and for opening the join dialog.
 */
#include "game/party_steps.h"

#include "windows/panel/upward_slots.h"
#include "windows/party/party.h"

namespace game {

void InstallParty() {
    party::RegisterPartyChannels();
    panel::PanelSlots& slots = panel::PanelSlotsFor();
    slots.partyWindowExists = &party::PartyWindowExists;
    slots.openJoinParty = [] { party::OpenJoinParty(); };
}

}  // namespace game
