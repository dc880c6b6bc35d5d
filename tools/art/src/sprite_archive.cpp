// A sprite and its frame references as archive records.
#include "art/sprite_archive.h"

namespace art {

// Appends two records only when every check passes: the sprite under its own name, then its frame
// references under kFrameReferencePrefix plus the name. On any failure *records is left as it was.
bool MakeSpriteRecords(const std::string& name, const Sprite& sprite, const FrameReference& reference,
                       std::vector<ArchiveRecord>* records, std::string* error) {
    if (!SpriteNameIsValid(name, error)) return false;
    if (reference.frames.size() != sprite.frames.size()) {
        *error = "sprite \"" + name + "\" has " + std::to_string(sprite.frames.size()) + " frames but values for " +
                 std::to_string(reference.frames.size());
        return false;
    }
    ArchiveRecord spriteRecord{name, {}};
    if (!BuildSpriteRecord(sprite, &spriteRecord.data, error)) {
        *error = "sprite \"" + name + "\": " + *error;
        return false;
    }
    records->push_back(std::move(spriteRecord));
    records->push_back({kFrameReferencePrefix + name, BuildFrameReference(reference)});
    return true;
}

}  // namespace art
