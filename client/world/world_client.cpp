#include "world/world_client.h"

#include "core/client_state.h"
#include "core/player_position.h"
#include "protocol/connection_state.h"
#include "protocol/dispatch_table.h"
#include "protocol/send_path.h"
#include "protocol/wait_clock.h"

namespace world {
namespace {

WorldSession& Session() {
    static WorldSession session;
    return session;
}

void OnSectorTraffic(uint8_t* payload, size_t length) { Session().OnSectorTraffic(payload, length, protocol::WaitNowMs()); }
void OnSectorNote(uint8_t* payload, size_t length) { Session().OnSectorNote(payload, length); }
void OnBuilderFlag(uint8_t* payload, size_t length) { Session().OnBuilderFlag(payload, length); }

}  // namespace

WorldSession& TheWorld() { return Session(); }

void InstallWorld(LineSink lines) {
    SetLineSink(lines);
    WorldSession& session = Session();
    session.SetSender([](uint8_t channel, const uint8_t* payload, size_t length) {
        return protocol::SendPacket(channel, length, payload) != 0;
    });
    session.HookSlots().reportPosition = [] { client::SendPositionReport(client::ThePlayerPosition()); };
    protocol::RegisterChannelHandler(kSectorChannel, OnSectorTraffic);
    protocol::RegisterChannelHandler(kSectorChannelAlternate, OnSectorTraffic);
    protocol::RegisterChannelHandler(kSectorNoteChannel, OnSectorNote);
    protocol::RegisterChannelHandler(kBuilderFlagChannel, OnBuilderFlag);
}

void EnterLoginMap() {
    const protocol::ConnectionState& connection = protocol::Connection();
    client::PlacePlayerAtLoginStart();
    const client::PlayerPosition& player = client::ThePlayerPosition();
    WorldSession& session = Session();
    session.SetGameDirectory(client::g_client.programDirectory);
    session.SetPlayerTile(player.x, player.y);
    session.EnterMap(connection.startMap, player.x, player.y, player.level);
}

void RunTransferPump() {
    const client::PlayerPosition& player = client::ThePlayerPosition();
    WorldSession& session = Session();
    session.SetPlayerTile(player.x, player.y);
    session.Pump(protocol::WaitNowMs());
}

void SendGroundReport() {
    const client::PlayerPosition& player = client::ThePlayerPosition();
    Session().SendGroundReport(player.x, player.y);
}

}  // namespace world
