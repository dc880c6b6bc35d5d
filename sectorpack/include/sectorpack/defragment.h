// SectorPack: rewrites a map file compactly (each tile's storeys contiguous, empty top storeys and
// unreferenced records dropped). Exported as "?DefragmentMap@@YAHPAD0@Z" in QuorinExports.
#pragma once

#include <cstdint>

#include "platform/exports.h"

namespace sectorpack {

constexpr int32_t kDefragmentDone = 0;
constexpr int32_t kSourceUnreadable = -1;  // missing, unreadable, or shorter than the tile index
constexpr int32_t kTargetNotWritten = -2;  // the target could not be written; any old target stays
// The compacted storeys would lie beyond the 28-bit offsets of the tile index (only a damaged map
// whose tiles share looping chains can get there); nothing is written.
constexpr int32_t kTargetTooLarge = -3;

// Source and target may name the same file: the source is read whole before the target is
// replaced, and the target only replaces the old file once it is complete.
QUORIN_EXPORT_API int32_t DefragmentMap(const char* source, const char* target);

}  // namespace sectorpack
