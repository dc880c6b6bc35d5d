/*
 * Wires the connection into the client: it registers the connection's channel handlers and gives
 * the start-up slots the two receive callbacks.
 */
#include "protocol/protocol_setup.h"

#include "core/startup.h"
#include "protocol/ban_record.h"
#include "protocol/definition_check_channel.h"
#include "protocol/dispatch_table.h"
#include "protocol/login_exchanges.h"
#include "protocol/packet_framing.h"
#include "protocol/synchronisation.h"

namespace protocol {

void RegisterConnectionHandlers() {
    RegisterSynchronisationHandlers();
    RegisterLoginHandlers();
    RegisterBanHandlers();
    RegisterChannelHandler(kDataFileCheckChannel, OnDataFileCheck);
}

void InstallProtocol() {
    RegisterConnectionHandlers();
    client::SessionSteps& steps = client::SessionStepSlots();
    // Through these slots the comm driver's deliveries reach the framing code, which dispatches to
    // the handlers registered just above.
    steps.streamReceive = OnStreamReceive;
    steps.datagramReceive = OnDatagramReceive;
}

}  // namespace protocol
