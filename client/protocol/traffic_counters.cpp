#include "protocol/traffic_counters.h"

#include <random>

#include "core/client_state.h"

namespace protocol {
namespace {

constexpr uint32_t kCheckMultiplier = 0x9E3779B1u;  // odd, so the check word is a bijection

struct CounterKeys {
    uint32_t mask;
    uint32_t check;
};

const CounterKeys& Keys() {
    // Chosen once per process, so the stored words differ from run to run.
    static const CounterKeys keys = [] {
        std::random_device device;
        return CounterKeys{device() | 1u, device()};
    }();
    return keys;
}

uint32_t CheckWord(uint32_t value) { return (value * kCheckMultiplier) ^ Keys().check; }

TrafficCounters traffic;

}  // namespace

void GuardedCounter::Set(uint32_t value) {
    masked_ = value ^ Keys().mask;
    check_ = CheckWord(value);
}

bool GuardedCounter::Intact() const { return CheckWord(masked_ ^ Keys().mask) == check_; }

uint32_t GuardedCounter::Value() const { return Intact() ? (masked_ ^ Keys().mask) : 0; }

TrafficCounters& Traffic() { return traffic; }

void ClearTrafficCounters() {
    traffic = TrafficCounters();
    client::g_client.sentBytes.fill(0);
    client::g_client.receivedBytes.fill(0);
}

}  // namespace protocol
