// Moves of the player that the server decides: a teleport within the map and a map change, each at
// its time after the character entered. The places are sent as given, also places the client must
// refuse, so tests can see it check them.
#include "peer_village.h"

namespace testserver {

void ServiceVillageMoves(TestPeer* peer, Session* session, VillageSession& v, uint32_t now) {
    const auto& moves = peer->options.village.moves;
    while (v.movesDone < moves.size() && now - v.startedMs >= moves[v.movesDone].afterMs) {
        const PeerOptions::Village::Move& move = moves[v.movesDone++];
        Bytes b;
        std::string what;
        if (move.map < 0) {
            PutLe16(b, move.x);
            PutLe16(b, move.y);
            b.push_back(static_cast<uint8_t>(session->map));
            SendToSession(peer, session, village_channel::kOwnTeleport, b);
            what = "teleport to (" + std::to_string(move.x) + ", " + std::to_string(move.y) + ")";
        } else {
            PutLe16(b, move.map);
            PutLe16(b, move.x);
            PutLe16(b, move.y);
            b.push_back(0);
            SendToSession(peer, session, village_channel::kMapChange, b);
            what = "map change to map " + std::to_string(move.map) + " (" + std::to_string(move.x) + ", " +
                   std::to_string(move.y) + ")";
            if (move.map >= 0 && move.map < 128) session->map = move.map;
        }
        AppendLog(peer, session, 0, {}, "village: " + what + " sent");
    }
}

}  // namespace testserver
