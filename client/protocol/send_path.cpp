/*
 * Frames each outgoing packet, hands it to the comm driver and counts what the driver accepted;
 * every 64th counted packet triggers a count report, which is itself sent through SendPacket.
 */
#include "protocol/send_path.h"

#include <cstring>
#include <vector>

#include "core/client_state.h"
#include "protocol/number_encodings.h"
#include "protocol/traffic_counters.h"

namespace protocol {
namespace {

uint8_t sendBuffer[kSendBufferBytes];

void SendCountReport() {
    TrafficCounters& traffic = Traffic();
    uint8_t report[kCountReportPayload];
    // The report counts as a packet itself, so its first number already includes it.
    WritePacked31(traffic.packetsSent.Value() + 1, report);
    WritePacked31(traffic.packetsReceived.Value(), report + kPacked31Bytes);
    SendPacket(kCountReportChannel, sizeof report, report);
}

}  // namespace

int32_t SendPacket(uint8_t channel, size_t payloadLength, const uint8_t* payload) {
    drivers::SendToCommEngineFn send = client::g_client.drivers.comm.send;
    // With no driver, or with a payload too long for the length field, nothing is sent and nothing
    // is counted.
    if (send == nullptr || payloadLength > kMaxSendPayload) return 0;
    if (payloadLength > 0 && payload == nullptr) return 0;

    std::vector<uint8_t> large;
    uint8_t* packet = sendBuffer;
    // The fixed buffer fits up to 1020 payload bytes plus 2 length bytes and the channel byte;
    // larger payloads get a heap buffer of that same extra size.
    if (payloadLength > kFixedBufferPayloadLimit) {
        large.resize(payloadLength + kPacked15MaxBytes + 1);
        packet = large.data();
    }
    size_t lengthSize = WritePacked15(static_cast<uint32_t>(payloadLength), packet);
    packet[lengthSize] = channel;
    if (payloadLength > 0) std::memcpy(packet + lengthSize + 1, payload, payloadLength);

    uint32_t total = PacketByteCount(lengthSize, payloadLength);
    int32_t result = send(total, packet);
    // A refused packet returns before the counters, so the counts only cover accepted packets.
    if (result == 0) return 0;

    TrafficCounters& traffic = Traffic();
    client::g_client.sentBytes[channel] += total;
    traffic.bytesSent += total;
    traffic.packetsSent.Increment();
    // The report sent here is itself counted: after the 64th packet the report becomes the 65th
    // and claims 65, and since 65 is not a multiple of 64 it triggers no further report.
    if (traffic.packetsSent.Value() % kCountReportInterval == 0) SendCountReport();
    return result;
}

}  // namespace protocol
