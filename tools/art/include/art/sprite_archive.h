// A sprite as the two archive records the driver reads: the sprite record under its name and the
// frame-reference record under "ANIM" + name.
#pragma once

#include <string>
#include <vector>

#include "art/archive_edit.h"
#include "art/sprite_record.h"

namespace art {

// Appends both records to `records`. False when the name is invalid, the frame values do not match
// the frame count, or the sprite cannot be built.
bool MakeSpriteRecords(const std::string& name, const Sprite& sprite, const FrameReference& reference,
                       std::vector<ArchiveRecord>* records, std::string* error);

}  // namespace art
