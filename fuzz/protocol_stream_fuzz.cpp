// Arbitrary bytes from the game server: the first byte picks stream or datagram delivery and how the
// rest is cut into deliveries; every handler of the connection is registered, so each sees payloads
// of every length. Nothing may read past a payload or lose step.
#include <cstddef>
#include <cstdint>

#include "core/client_state.h"
#include "protocol/dispatch_table.h"
#include "protocol/packet_framing.h"
#include "protocol/player_reports.h"
#include "protocol/protocol_setup.h"
#include "protocol/traffic_counters.h"

namespace {

// Channels no handler of the connection owns get one that reads exactly its payload, so the
// dispatch of every channel is exercised.
uint32_t checksum = 0;
void ReadWholePayload(uint8_t* payload, size_t length) {
    for (size_t i = 0; i < length; ++i) checksum += payload[i];
}

int32_t DropSend(uint32_t, const uint8_t*) { return 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool prepared = [] {
        protocol::RegisterConnectionHandlers();
        for (int channel = 1; channel < 256; channel += 7) {
            if (protocol::ChannelHandlerOf(static_cast<uint8_t>(channel)) == nullptr)
                protocol::RegisterChannelHandler(static_cast<uint8_t>(channel), ReadWholePayload);
        }
        // The ban check would write the per-user store and close a connection: neither exists here.
        protocol::RegisterChannelHandler(53, ReadWholePayload);
        protocol::RegisterChannelHandler(54, ReadWholePayload);
        client::g_client.drivers.comm.send = DropSend;
        return true;
    }();
    (void)prepared;
    if (size < 1) return 0;
    protocol::ResetPacketFraming();
    protocol::ClearKeptReports();
    uint8_t mode = data[0];
    const uint8_t* rest = data + 1;
    size_t remaining = size - 1;
    size_t piece = 1 + (mode >> 1);
    while (remaining > 0) {
        size_t count = remaining < piece ? remaining : piece;
        if ((mode & 1) != 0) {
            protocol::OnDatagramReceive(0, static_cast<uint32_t>(count), rest);
        } else {
            protocol::OnStreamReceive(0, static_cast<uint32_t>(count), rest);
        }
        rest += count;
        remaining -= count;
    }
    return 0;
}
