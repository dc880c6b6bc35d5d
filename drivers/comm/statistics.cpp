// The traffic counters as the configuration file keeps them, written once at unload so players and
// support can see what a session carried.
#include "comm_config.h"
#include "driver_state.h"

namespace comm {
namespace {

// Header bytes each packet costs on the wire, added up for the header figures.
constexpr uint32_t kDatagramHeaderBytes = 28;
constexpr uint32_t kStreamHeaderBytes = 48;

}  // namespace

void WriteStatistics(const TrafficCounters& counters) {
    // Products wrap at 32 bits like the counters themselves.
    const StatisticsKey keys[] = {
        {"UDP Packets Received", counters.datagramsReceived},
        {"UDP Bytes Received", counters.datagramBytesReceived},
        {"UDP Header Received", counters.datagramsReceived * kDatagramHeaderBytes},
        {"UDP Packets Sent", counters.datagramsSent},
        {"UDP Bytes Sent", counters.datagramBytesSent},
        {"UDP Header Sent", counters.datagramsSent * kDatagramHeaderBytes},
        {"TCP Packets Received", counters.streamDeliveries},
        {"TCP Bytes Received", counters.streamBytesReceived},
        {"TCP Header Received", counters.streamDeliveries * kStreamHeaderBytes},
        {"TCP Packets Sent (raw)", counters.streamMessagesQueued},
        {"TCP Packets Sent (actual)", counters.streamSends},
        {"TCP Bytes Sent", counters.streamBytesSent},
        {"TCP Header Sent", counters.streamSends * kStreamHeaderBytes},
        {"TCP Blocking Errors", counters.blockingErrors},
    };
    WriteStatisticsKeys(keys);
}

}  // namespace comm
