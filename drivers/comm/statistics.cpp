// The traffic counters as the configuration file keeps them, written once at unload so players and
// support can see what a session carried.
#include <string>

#include "driver_state.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace comm {
namespace {

constexpr char kStatisticsSection[] = "Bandwidth Usage Statistics";
constexpr char kConfigurationFileName[] = "quorin.ini";

// Header bytes each packet costs on the wire, added up for the header figures.
constexpr uint32_t kDatagramHeaderBytes = 28;
constexpr uint32_t kStreamHeaderBytes = 48;

struct StatisticsKey {
    const char* key;
    uint32_t value;
};

}  // namespace

std::string ConfigurationFile() {
    return platform::NativePathIn(platform::CurrentDirectory(), kConfigurationFileName);
}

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
    const std::string file = ConfigurationFile();
    for (const StatisticsKey& entry : keys)
        platform::ProfileWriteString(kStatisticsSection, entry.key, std::to_string(entry.value).c_str(), file);
}

}  // namespace comm
