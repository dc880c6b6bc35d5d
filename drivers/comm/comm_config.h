// What both comm drivers keep in the configuration file: where that file is (quorin.ini in the
// current folder, the program's folder when the client runs) and the traffic figures each driver
// writes into [Bandwidth Usage Statistics] when it is unloaded.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace comm {

inline constexpr char kStatisticsSection[] = "Bandwidth Usage Statistics";

// The configuration file in the current folder.
std::string ConfigurationFile();

struct StatisticsKey {
    const char* key;
    uint32_t value;
};

// Writes each figure as decimal text; false when the file refused a write (it may be read-only).
bool WriteStatisticsKeys(std::span<const StatisticsKey> keys);

}  // namespace comm
