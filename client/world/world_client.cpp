/*
 * Keeps the client's single WorldSession and connects it to the rest of the client. InstallWorld
 * sends world messages to the client's lines, gives the session a sender built on
 * protocol::SendPacket, and routes four channels to handlers that pass each payload on to the
 * session.
 */
#include "world/world_client.h"

#include "protocol/dispatch_table.h"
#include "protocol/send_path.h"
#include "protocol/wait_clock.h"

namespace world {
namespace {

// The session is made on first use, so TheWorld and the channel handlers share it whatever order
// static setup runs in.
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
    Session().SetSender([](uint8_t channel, const uint8_t* payload, size_t length) {
        // SendPacket's nonzero result becomes true, the Sender's meaning of a packet the
        // connection accepted.
        return protocol::SendPacket(channel, length, payload) != 0;
    });
    protocol::RegisterChannelHandler(kSectorChannel, OnSectorTraffic);
    protocol::RegisterChannelHandler(kSectorChannelAlternate, OnSectorTraffic);
    protocol::RegisterChannelHandler(kSectorNoteChannel, OnSectorNote);
    protocol::RegisterChannelHandler(kBuilderFlagChannel, OnBuilderFlag);
}

}  // namespace world
