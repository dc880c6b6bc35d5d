#include "game/world_steps.h"

#include "core/client_state.h"
#include "core/debug_switches.h"
#include "game/entity_steps.h"
#include "game/player_position.h"
#include "game/status_lines.h"
#include "protocol/connection_state.h"
#include "protocol/wait_clock.h"
#include "world/world_client.h"

namespace game {

void InstallWorld() {
    world::InstallWorld([](const std::string& text) { ui::ShowStatusLine(text); });
    world::TheWorld().HookSlots().reportPosition = [] { client::SendPositionReport(client::ThePlayerPosition()); };
    // The entities take over the position report: it follows the own character from then on.
    InstallEntities();
}

void EnterLoginMap() {
    const protocol::ConnectionState& connection = protocol::Connection();
    client::PlacePlayerAtLoginStart();
    const client::PlayerPosition& player = client::ThePlayerPosition();
    world::WorldSession& session = world::TheWorld();
    session.SetGameDirectory(client::g_client.programDirectory);
    session.SetPlayerTile(player.x, player.y);
    session.EnterMap(connection.startMap, player.x, player.y, player.level);
}

void RunTransferPump() {
    const client::PlayerPosition& player = client::ThePlayerPosition();
    world::WorldSession& session = world::TheWorld();
    session.SetPlayerTile(player.x, player.y);
    // The console's "hayai" takes the pauses out of the transfer; "osoi" puts them back.
    session.SetPacingFactor(client::Debug().fastMapTransfer ? 0 : 1);
    session.Pump(protocol::WaitNowMs());
}

void SendGroundReport() {
    const client::PlayerPosition& player = client::ThePlayerPosition();
    world::TheWorld().SendGroundReport(player.x, player.y);
}

}  // namespace game
