/*
 * Locates the configuration file in the current folder and writes the traffic statistics into its
 * statistics section.
 */
#include "comm_config.h"

#include "platform/paths.h"
#include "platform/profile.h"

namespace comm {
namespace {

constexpr char kConfigurationFileName[] = "quorin.ini";

}  // namespace

std::string ConfigurationFile() {
    return platform::NativePathIn(platform::CurrentDirectory(), kConfigurationFileName);
}

bool WriteStatisticsKeys(std::span<const StatisticsKey> keys) {
    const std::string file = ConfigurationFile();
    bool allWritten = true;
    for (const StatisticsKey& entry : keys)
        allWritten &= platform::ProfileWriteString(kStatisticsSection, entry.key, std::to_string(entry.value).c_str(), file);
    return allWritten;
}

}  // namespace comm
