// The traffic counters of the game connection: packets and bytes in both directions, per channel
// and in total, and the bytes the driver delivered on each path (for the profiling command).
// The per-channel byte tables live in the client record (g_client.sentBytes / receivedBytes), which
// the start-up clears with everything else.
//
// The two packet counts travel to the server in the count report, so a memory editor that winds
// them back would hide traffic from it. They are kept masked with a per-process key beside a check
// word; a count whose check no longer matches reads as tampered.
#pragma once

#include <cstddef>
#include <cstdint>

namespace protocol {

// The per-process keys of the guarded counters, chosen at start-up (traffic_counters.cpp). Every
// received packet counts, so the counters' operations stay inline.
struct CounterKeys {
    uint32_t mask;
    uint32_t check;
};
extern CounterKeys g_counterKeys;
inline constexpr uint32_t kCounterCheckMultiplier = 0x9E3779B1u;  // odd, so the check word is a bijection

class GuardedCounter {
public:
    GuardedCounter() { Set(0); }
    void Set(uint32_t value) {
        masked_ = value ^ g_counterKeys.mask;
        check_ = CheckWord(value);
    }
    void Increment() { Set(Value() + 1); }
    // The count, or 0 when the stored form was changed from outside.
    uint32_t Value() const { return Intact() ? (masked_ ^ g_counterKeys.mask) : 0; }
    bool Intact() const { return CheckWord(masked_ ^ g_counterKeys.mask) == check_; }

private:
    static uint32_t CheckWord(uint32_t value) { return (value * kCounterCheckMultiplier) ^ g_counterKeys.check; }

    uint32_t masked_ = 0;
    uint32_t check_ = 0;
};

struct TrafficCounters {
    GuardedCounter packetsSent;
    GuardedCounter packetsReceived;
    uint64_t bytesSent = 0;
    uint64_t bytesReceived = 0;
    uint64_t streamBytesDelivered = 0;
    uint64_t datagramBytesDelivered = 0;
};

// The counters of this process; every received packet counts, so they are reached inline.
extern TrafficCounters g_trafficCounters;
inline TrafficCounters& Traffic() { return g_trafficCounters; }

// Clears every counter, the per-channel tables of the client record included (start, "tcpclear").
void ClearTrafficCounters();

// A packet's byte count: its length field, its payload and the channel byte.
inline uint32_t PacketByteCount(size_t lengthFieldSize, size_t payloadLength) {
    return static_cast<uint32_t>(lengthFieldSize + payloadLength + 1);
}

}  // namespace protocol
