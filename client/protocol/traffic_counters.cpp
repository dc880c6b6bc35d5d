#include "protocol/traffic_counters.h"

#include <random>

#include "core/client_state.h"

namespace protocol {

// Chosen once per process, so the stored words differ from run to run. Made before the counters
// below, which are the only guarded counters with static storage.
CounterKeys g_counterKeys = [] {
    std::random_device device;
    return CounterKeys{device() | 1u, device()};
}();

TrafficCounters g_trafficCounters;

void ClearTrafficCounters() {
    g_trafficCounters = TrafficCounters();
    client::g_client.sentBytes.fill(0);
    client::g_client.receivedBytes.fill(0);
}

}  // namespace protocol
