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

// The key byte at position i is (i + 1) & 0xFF, so the key repeats every 256 bytes: each period of
// the payload is XORed with one table of a period, sixteen bytes at a time.
constexpr size_t kKeyPeriod = 256;
constexpr std::array<uint8_t, kKeyPeriod> MakeKeyTable() {
    std::array<uint8_t, kKeyPeriod> table{};
    for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>((i + 1) & 0xFF);
    return table;
}
constexpr std::array<uint8_t, kKeyPeriod> kKeyTable = MakeKeyTable();

// Sixteen bytes in one register on every target (SSE2 on x86-64, NEON on ARM); loaded and stored
// through memcpy, so the payload may start anywhere.
typedef uint8_t Lanes16 __attribute__((vector_size(16)));
constexpr size_t kLaneBytes = sizeof(Lanes16);
static_assert(kKeyPeriod % kLaneBytes == 0, "a key period is whole vectors");

void XorKeyPeriod(uint8_t* bytes, size_t count) {
    size_t i = 0;
    for (; i + kLaneBytes <= count; i += kLaneBytes) {
        Lanes16 data, key;
        std::memcpy(&data, bytes + i, kLaneBytes);
        std::memcpy(&key, kKeyTable.data() + i, kLaneBytes);
        data ^= key;
        std::memcpy(bytes + i, &data, kLaneBytes);
    }
    for (; i < count; ++i) bytes[i] ^= kKeyTable[i];
}

void DescramblePayload(uint8_t* payload, size_t length) {
    for (size_t start = 0; start < length; start += kKeyPeriod)
        XorKeyPeriod(payload + start, length - start < kKeyPeriod ? length - start : kKeyPeriod);
}

namespace {

// Kept out of the dispatch itself, whose every call would otherwise set up the line's stack room.
[[gnu::noinline, gnu::cold]] void ReportUnrecognized(uint8_t channel, size_t length) {
    char line[160];
    std::snprintf(line, sizeof line, kUnrecognizedPacketFormat, static_cast<int>(channel), static_cast<int>(length));
    AddStatusLine(line);
}

}  // namespace

void DispatchPacket(uint8_t channel, uint8_t* payload, size_t length, bool stale, size_t wireBytes) {
    TrafficCounters& traffic = Traffic();
    traffic.packetsReceived.Increment();
    traffic.bytesReceived += wireBytes;
    client::g_client.receivedBytes[channel] += static_cast<uint32_t>(wireBytes);
    if (stale) return;

    ChannelHandler handler = handlers[channel];
    if (handler == nullptr) {
        ReportUnrecognized(channel, length);
        return;
    }
    if (kScrambled[channel]) DescramblePayload(payload, length);
    handler(payload, length);
}

}  // namespace protocol
