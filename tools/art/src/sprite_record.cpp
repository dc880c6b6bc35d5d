// Sprite records (header, frame table, PC2 streams) and frame-reference records.
#include "art/sprite_record.h"

#include <algorithm>

#include "art/pc2_frame.h"
#include "formats/byte_fields.h"

namespace art {

// Accepts names of 1 to kSpriteNameMaxLength bytes with no NUL byte inside, and the same message
// covers all three failures.
bool SpriteNameIsValid(const std::string& name, std::string* error) {
    if (name.empty() || name.size() > kSpriteNameMaxLength || name.find('\0') != std::string::npos) {
        *error = "a sprite name has 1 to " + std::to_string(kSpriteNameMaxLength) + " characters (\"" + name + "\")";
        return false;
    }
    return true;
}

// Writes a header, then a table with one entry per frame holding that frame's byte offset from the
// record's start, then the frames' PC2 streams back to back in frame order. At least one frame is
// required, and every frame must match the sprite's width and height.
bool BuildSpriteRecord(const Sprite& sprite, std::vector<uint8_t>* record, std::string* error) {
    if (sprite.frames.empty()) {
        *error = "a sprite needs at least one frame";
        return false;
    }
    // All frames are encoded before anything is written, so the total size can be checked and
    // *record is untouched when a frame fails.
    std::vector<std::vector<uint8_t>> streams(sprite.frames.size());
    for (size_t i = 0; i < sprite.frames.size(); ++i) {
        const PixelImage& frame = sprite.frames[i];
        if (frame.width != sprite.width || frame.height != sprite.height) {
            *error = "frame " + std::to_string(i) + " is " + std::to_string(frame.width) + " x " +
                     std::to_string(frame.height) + ", the sprite " + std::to_string(sprite.width) + " x " +
                     std::to_string(sprite.height) + ": all frames need one size";
            return false;
        }
        if (!EncodePc2Frame(frame, &streams[i], error)) {
            *error = "frame " + std::to_string(i) + ": " + *error;
            return false;
        }
    }
    // Summed in 64 bits so a large frame count or stream size cannot wrap before the check against
    // the 32-bit limit.
    const uint64_t tableEnd = kSpriteHeaderSize + kSpriteTableEntrySize * uint64_t{streams.size()};
    uint64_t total = tableEnd;
    for (const auto& stream : streams) total += stream.size();
    if (total > UINT32_MAX) {
        *error = "the sprite's frames do not fit a record's 32-bit offsets";
        return false;
    }
    // The header and table start zeroed, so any header bytes not stored below stay 0.
    record->assign(tableEnd, 0);
    formats::StoreU32(record->data() + kSpriteTableOffsetField, kSpriteDefaultTableOffset);
    formats::StoreU32(record->data() + kSpriteWidthField, sprite.width);
    formats::StoreU32(record->data() + kSpriteHeightField, sprite.height);
    formats::StoreU32(record->data() + kSpriteFrameCountField, static_cast<uint32_t>(streams.size()));
    for (size_t i = 0; i < streams.size(); ++i) {
        // The entry gets the record's size before this stream is appended, which is where the
        // stream will start; the first stream starts at tableEnd.
        formats::StoreU32(record->data() + kSpriteHeaderSize + kSpriteTableEntrySize * i,
                          static_cast<uint32_t>(record->size()));
        record->insert(record->end(), streams[i].begin(), streams[i].end());
    }
    return true;
}

// Checks the header and table, rejects any frame offset outside the bytes after the table, grows
// the canvas to fit every frame's bounds, then decodes each frame at that size.
bool ParseSpriteRecord(const uint8_t* record, size_t size, Sprite* sprite, std::string* error) {
    if (size < kSpriteHeaderSize) {
        *error = "the sprite record is shorter than its header";
        return false;
    }
    uint32_t tableOffset = formats::LoadU32(record + kSpriteTableOffsetField);
    // A stored offset of 0 is read as kSpriteDefaultTableOffset, the value BuildSpriteRecord
    // writes.
    if (tableOffset == 0) tableOffset = kSpriteDefaultTableOffset;
    const uint32_t count = formats::LoadU32(record + kSpriteFrameCountField);
    // The table's length is computed in 64 bits, so a huge count in a short record fails here
    // instead of wrapping or allocating.
    if (!formats::FitsIn(tableOffset, uint64_t{count} * kSpriteTableEntrySize, size)) {
        *error = "the sprite's frame table (" + std::to_string(count) + " frames) runs past the record";
        return false;
    }
    const uint64_t pixelBlock = tableOffset + uint64_t{count} * kSpriteTableEntrySize;
    std::vector<uint32_t> offsets(count);
    for (uint32_t i = 0; i < count; ++i) {
        offsets[i] = formats::LoadU32(record + tableOffset + kSpriteTableEntrySize * i);
        // A frame must start after the table and before the record's end; an offset equal to size
        // is refused, so each stream has at least one byte.
        if (offsets[i] < pixelBlock || offsets[i] >= size) {
            *error = "frame " + std::to_string(i) + " starts outside the record's pixel block";
            return false;
        }
    }
    // Built in a local and moved out only at the end, so *sprite is unchanged when any frame
    // fails.
    Sprite result;
    result.width = formats::LoadU32(record + kSpriteWidthField);
    result.height = formats::LoadU32(record + kSpriteHeightField);
    // The canvas must hold every frame's bounds, whatever the header says.
    for (uint32_t i = 0; i < count; ++i) {
        Pc2Bounds bounds;
        if (!ReadPc2Bounds(record + offsets[i], size - offsets[i], &bounds, error)) {
            *error = "frame " + std::to_string(i) + ": " + *error;
            return false;
        }
        // The bounds' right and bottom are used as last column and row, hence the + 1: a header
        // width of 64 and a frame reaching column 70 give a width of 71.
        result.width = std::max<uint32_t>(result.width, uint32_t{bounds.right} + 1);
        result.height = std::max<uint32_t>(result.height, uint32_t{bounds.bottom} + 1);
    }
    // With no frames the size check is skipped and the header's width and height are kept as they
    // are.
    if (count != 0 && !SizeIsUsable(result.width, result.height, error)) return false;
    result.frames.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        // A stream may run on to the end of the record; the decoder stops at its end word.
        if (!DecodePc2Frame(record + offsets[i], size - offsets[i], result.width, result.height, &result.frames[i],
                            error)) {
            *error = "frame " + std::to_string(i) + ": " + *error;
            return false;
        }
    }
    *sprite = std::move(result);
    return true;
}

// Lays out a header holding the frame count and secondValue, then one kAnimFrameSize entry per
// frame: its values as 32-bit signed fields 4 bytes apart, then its shorts as 16-bit fields from
// kAnimFrameShortsField.
std::vector<uint8_t> BuildFrameReference(const FrameReference& reference) {
    std::vector<uint8_t> record(kAnimHeaderSize + kAnimFrameSize * reference.frames.size(), 0);
    formats::StoreU32(record.data() + kAnimFrameCountField, static_cast<uint32_t>(reference.frames.size()));
    formats::StoreI32(record.data() + kAnimSecondValueField, reference.secondValue);
    for (size_t i = 0; i < reference.frames.size(); ++i) {
        uint8_t* frame = record.data() + kAnimHeaderSize + kAnimFrameSize * i;
        for (size_t v = 0; v < kAnimFrameValueCount; ++v) formats::StoreI32(frame + 4 * v, reference.frames[i].values[v]);
        // Shorts are stored as their 16-bit pattern, so -1 becomes 0xFFFF; ParseFrameReference
        // casts it back to int16_t.
        for (size_t s = 0; s < kAnimFrameShortCount; ++s)
            formats::StoreU16(frame + kAnimFrameShortsField + 2 * s, static_cast<uint16_t>(reference.frames[i].shorts[s]));
    }
    return record;
}

bool ParseFrameReference(const uint8_t* record, size_t size, FrameReference* reference, std::string* error) {
    if (size < kAnimHeaderSize) {
        *error = "the frame-reference record is shorter than its header";
        return false;
    }
    const uint32_t count = formats::LoadU32(record + kAnimFrameCountField);
    // The count is checked against size before result.frames is resized, so a short record
    // claiming many frames is refused without allocating them.
    if (!formats::FitsIn(kAnimHeaderSize, uint64_t{count} * kAnimFrameSize, size)) {
        *error = "the frame-reference record is too short for its " + std::to_string(count) + " frames";
        return false;
    }
    FrameReference result;
    result.secondValue = formats::LoadI32(record + kAnimSecondValueField);
    result.frames.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* frame = record + kAnimHeaderSize + kAnimFrameSize * i;
        for (size_t v = 0; v < kAnimFrameValueCount; ++v) result.frames[i].values[v] = formats::LoadI32(frame + 4 * v);
        for (size_t s = 0; s < kAnimFrameShortCount; ++s)
            result.frames[i].shorts[s] = static_cast<int16_t>(formats::LoadU16(frame + kAnimFrameShortsField + 2 * s));
    }
    *reference = std::move(result);
    return true;
}

// secondValue takes the rate. With loops, each frame's shorts[2] is set to kAnimFlagLoops, and
// nothing else is assigned.
FrameReference DefaultFrameReference(size_t count, int32_t rate, bool loops) {
    FrameReference reference;
    reference.secondValue = rate;
    reference.frames.resize(count);
    if (loops)
        for (FrameValues& frame : reference.frames) frame.shorts[2] = kAnimFlagLoops;
    return reference;
}

}  // namespace art
