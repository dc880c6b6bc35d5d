// quorin-art defragment: compacts a map file through SectorPack.
#include <cstdio>
#include <filesystem>
#include <string>

#include "commands.h"
#include "sectorpack/defragment.h"

namespace art_tool {

// Writes a compacted copy of a map through sectorpack::DefragmentMap and reports the source's size
// before and the target's size after. The source size is read first, so an unreadable source fails
// before DefragmentMap is ever called. Each known result code gets its own message, and any other
// code falls to a general failure.
int Defragment(const Arguments& arguments) {
    if (arguments.size() != 2) return UsageError("defragment takes a source and a target map", "defragment SOURCE TARGET");
    const std::string& source = arguments[0];
    const std::string& target = arguments[1];
    std::error_code failure;
    const uintmax_t before = std::filesystem::file_size(source, failure);
    if (failure) return Fail("cannot read the map " + source);
    std::printf("quorin-art: compacting %s (%ju bytes)...\n", source.c_str(), before);
    // Flushed before the call so that the progress line shows while the compaction is still
    // running.
    std::fflush(stdout);
    switch (sectorpack::DefragmentMap(source.c_str(), target.c_str())) {
        case sectorpack::kDefragmentDone: break;
        case sectorpack::kSourceUnreadable:
            return Fail(source + " is not a map file (unreadable, or shorter than a map's tile index)");
        case sectorpack::kTargetNotWritten: return Fail("cannot write " + target + "; nothing was changed");
        case sectorpack::kTargetTooLarge:
            return Fail(source + " is damaged (its tiles' storeys would not fit a map file); nothing was written");
        default: return Fail("compacting " + source + " failed");
    }
    const uintmax_t after = std::filesystem::file_size(target, failure);
    if (failure) return Fail("cannot find the written map " + target);
    // The saving is clamped to 0 when the target is not smaller, because subtracting uintmax_t
    // values would otherwise wrap.
    std::printf("quorin-art: %s written (%ju bytes, %ju fewer)\n", target.c_str(), after, before > after ? before - after : 0);
    return kExitDone;
}

}  // namespace art_tool
