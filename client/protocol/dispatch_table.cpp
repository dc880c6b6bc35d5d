#include "protocol/dispatch_table.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "core/client_state.h"
#include "protocol/player_reports.h"
#include "protocol/traffic_counters.h"

namespace protocol {
namespace {

// Channels whose payload the server scrambles.
constexpr uint8_t kScrambledChannels[] = {68, 70, 71, 72, 73, 74, 75, 78, 79, 82, 83, 84, 86,
                                          91, 92, 93, 94, 95, 96, 98, 99, 104, 105, 137, 144, 153, 199};
// Channels the server sends that carry nothing this client uses; 92 is descrambled first like its
// neighbours, which the dispatch does for every scrambled channel anyway.
constexpr uint8_t kIgnoredChannels[] = {87, 92, 127};

constexpr std::array<bool, kChannelCount> MakeScrambledSet() {
    std::array<bool, kChannelCount> set{};
    for (uint8_t channel : kScrambledChannels) set[channel] = true;
    return set;
}
constexpr std::array<bool, kChannelCount> kScrambled = MakeScrambledSet();

void IgnorePayload(uint8_t*, size_t) {}

std::array<ChannelHandler, kChannelCount> MakeDefaultTable() {
    std::array<ChannelHandler, kChannelCount> table{};
    for (uint8_t channel : kIgnoredChannels) table[channel] = IgnorePayload;
    return table;
}

std::array<ChannelHandler, kChannelCount> handlers = MakeDefaultTable();

}  // namespace

void RegisterChannelHandler(uint8_t channel, ChannelHandler handler) { handlers[channel] = handler; }

ChannelHandler ChannelHandlerOf(uint8_t channel) { return handlers[channel]; }

void ResetDispatchTable() { handlers = MakeDefaultTable(); }

// The key byte at position i is (i + 1) & 0xFF, so the key repeats every 256 bytes: one table of
// a period and eight bytes more lets the payload be done eight bytes at a time.
constexpr size_t kKeyPeriod = 256;
constexpr size_t kKeyWord = 8;
constexpr std::array<uint8_t, kKeyPeriod + kKeyWord> MakeKeyTable() {
    std::array<uint8_t, kKeyPeriod + kKeyWord> table{};
    for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>((i + 1) & 0xFF);
    return table;
}
constexpr std::array<uint8_t, kKeyPeriod + kKeyWord> kKeyTable = MakeKeyTable();

void DescramblePayload(uint8_t* payload, size_t length) {
    size_t i = 0;
    for (; i + kKeyWord <= length; i += kKeyWord) {
        uint64_t word = 0, key = 0;
        std::memcpy(&word, payload + i, kKeyWord);
        std::memcpy(&key, kKeyTable.data() + (i % kKeyPeriod), kKeyWord);
        word ^= key;
        std::memcpy(payload + i, &word, kKeyWord);
    }
    for (; i < length; ++i) payload[i] ^= kKeyTable[i % kKeyPeriod];
}

void DispatchPacket(uint8_t channel, uint8_t* payload, size_t length, bool stale, size_t wireBytes) {
    TrafficCounters& traffic = Traffic();
    traffic.packetsReceived.Increment();
    traffic.bytesReceived += wireBytes;
    client::g_client.receivedBytes[channel] += static_cast<uint32_t>(wireBytes);
    if (stale) return;

    ChannelHandler handler = handlers[channel];
    if (handler == nullptr) {
        char line[160];
        std::snprintf(line, sizeof line, kUnrecognizedPacketFormat, static_cast<int>(channel), static_cast<int>(length));
        AddStatusLine(line);
        return;
    }
    if (kScrambled[channel]) DescramblePayload(payload, length);
    handler(payload, length);
}

}  // namespace protocol
