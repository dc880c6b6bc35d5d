// The own slot: on entering, the character learns its slot and name from the player list; every
// position it reports is confirmed with a character update for that slot, which is where the client
// measures how far its own character may walk ahead of the server.
#include "peer_village.h"

namespace testserver {

void StartVillageOwn(TestPeer* peer, Session* session, VillageSession&) {
    Bytes own = {'L', kOwnVillageSlot};
    own.insert(own.end(), session->character.begin(), session->character.end());
    SendToSession(peer, session, village_channel::kPlayerList, own);
    AppendLog(peer, session, 0, {}, "village: own slot " + std::to_string(kOwnVillageSlot) + " named " + session->character);
}

void ConfirmVillagePosition(TestPeer* peer, Session* session, int x, int y, int level) {
    if (!session->village || !peer->options.village.own) return;
    Bytes b = {kOwnVillageSlot};
    for (uint32_t v : {static_cast<uint32_t>(x), static_cast<uint32_t>(y), 16000u, 0u, 0u, 0u}) PutPacked15(b, v);
    b.insert(b.end(), {0, 25, 12, static_cast<uint8_t>(level & 0x1F), 9});
    SendToSession(peer, session, village_channel::kCharacterUpdate, b);
}

}  // namespace testserver
