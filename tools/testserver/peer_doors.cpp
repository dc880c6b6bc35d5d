// Doors: the client asks for the state of each door it draws (channel 59) and the peer answers at
// once (channel 91): closed, or open for the doors the script lists. The gate swings open and shut
// (two leaves, at x and x + 1) on its own clock, fading on the client.
#include <algorithm>

#include "peer_internal.h"

namespace testserver {
namespace {

constexpr uint8_t kDoorRequestChannel = 59;
constexpr uint8_t kDoorStateChannel = 91;
constexpr size_t kDoorRequestBytes = 6;

// map, level, y, x (little-endian), instant, state.
Bytes DoorState(int map, int level, int x, int y, bool instant, bool open) {
    return {static_cast<uint8_t>(map), static_cast<uint8_t>(level), static_cast<uint8_t>(y), static_cast<uint8_t>(y >> 8),
            static_cast<uint8_t>(x),   static_cast<uint8_t>(x >> 8),  static_cast<uint8_t>(instant ? 1 : 0),
            static_cast<uint8_t>(open ? 1 : 0)};
}

}  // namespace

bool HandleDoorPacket(TestPeer* peer, Session* session, uint8_t channel, const Bytes& payload, std::string* note) {
    if (channel != kDoorRequestChannel) return false;
    if (payload.size() < kDoorRequestBytes) {
        *note = "door request of the wrong size";
        return true;
    }
    const int map = payload[0], x = payload[1] | payload[2] << 8, y = payload[3] | payload[4] << 8, level = payload[5];
    *note = "door request (" + std::to_string(x) + ", " + std::to_string(y) + ") level " + std::to_string(level) +
            " of map " + std::to_string(map);
    if (!peer->options.doors) return true;
    const PeerOptions& o = peer->options;
    bool open = std::find(o.openDoors.begin(), o.openDoors.end(), std::make_pair(x, y)) != o.openDoors.end();
    if ((x == o.gateX || x == o.gateX + 1) && y == o.gateY) open = session->scene.gateOpen;
    SendToSession(peer, session, kDoorStateChannel, DoorState(map, level, x, y, true, open));
    *note += open ? ", answered open" : ", answered closed";
    return true;
}

void ServiceDoors(TestPeer* peer, Session* session, uint32_t now) {
    SceneState& scene = session->scene;
    const PeerOptions& o = peer->options;
    if (!scene.entered || !o.doors || o.gateX < 0 || session->map < 0) return;
    if (now - scene.gateSwungAtMs < o.gateMs) return;
    scene.gateSwungAtMs = now;
    scene.gateOpen = !scene.gateOpen;
    // Both leaves, fading on the client.
    for (int leaf = 0; leaf < 2; ++leaf)
        SendToSession(peer, session, kDoorStateChannel, DoorState(session->map, 0, o.gateX + leaf, o.gateY, false, scene.gateOpen));
    AppendLog(peer, session, 0, {}, scene.gateOpen ? "the gate opens" : "the gate shuts");
}

}  // namespace testserver
