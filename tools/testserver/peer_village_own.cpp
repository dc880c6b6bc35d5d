// The own slot: on entering, the character learns its slot and name from the player list.
#include "peer_village.h"

namespace testserver {

void StartVillageOwn(TestPeer* peer, Session* session, VillageSession&) {
    Bytes own = {'L', kOwnVillageSlot};
    own.insert(own.end(), session->character.begin(), session->character.end());
    SendToSession(peer, session, village_channel::kPlayerList, own);
    AppendLog(peer, session, 0, {}, "village: own slot " + std::to_string(kOwnVillageSlot) + " named " + session->character);
}

}  // namespace testserver
