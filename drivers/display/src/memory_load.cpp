// How full the machine's memory is: the caches give up entries faster above 90 %. Memory the
// system only borrows for its file cache counts as available, so a machine that has read many
// files is not mistaken for one short of memory; where the system does not say, the load is 0.
#include <cstdio>
#include <cstring>

#include "engine.h"

namespace display {
namespace {

constexpr char kMemoryInformationFile[] = "/proc/meminfo";

}  // namespace

uint32_t MemoryLoadPercent() {
    std::FILE* file = std::fopen(kMemoryInformationFile, "r");
    if (file == nullptr) return 0;
    unsigned long long total = 0, available = 0;
    bool haveTotal = false, haveAvailable = false;
    char line[256];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        if (std::sscanf(line, "MemTotal: %llu", &total) == 1) haveTotal = true;
        if (std::sscanf(line, "MemAvailable: %llu", &available) == 1) haveAvailable = true;
    }
    std::fclose(file);
    if (!haveTotal || !haveAvailable || total == 0 || available > total) return 0;
    return static_cast<uint32_t>(100 - available * 100 / total);
}

}  // namespace display
