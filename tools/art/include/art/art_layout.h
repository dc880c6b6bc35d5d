// Where pictures and sprite archives lie in a game directory. The byte layouts of the sprite and
// frame-reference records and of PC1 pictures are the formats layer's (formats/sprite_record.h,
// formats/pc1.h); the tool speaks of them as its own. Constants only, so that a reader's tests can
// include this without linking the content tool's library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/pc1.h"
#include "formats/sprite_record.h"

namespace art {

using namespace formats;

// ---- Places in a game directory (backslash paths, resolved by the platform layer) --------------
// Picture `number` of group (bank) `group`: the driver tries PC1, then PIC, then BMP.
constexpr const char* kPicturePathFormat = "ARTDIR\\%d\\%d.%s";
constexpr int kPictureGroupCount = 16;
constexpr int kPictureNumberCount = 1024;
// Sprite archive of sprite numbers (first, second).
constexpr const char* kSpriteArchivePathFormat = "ARTDIR\\%d.PC2\\%d.PC2";

}  // namespace art
