// The sprite record and the frame-reference record as they lie in a sprite archive.
#include <algorithm>
#include <cstring>

#include "drivers/display_driver.h"
#include "formats/byte_fields.h"
#include "formats/sprite_record.h"
#include "sprite_cache.h"

namespace display {

using namespace formats;

namespace {

// Converts every literal pixel of every frame once. Frames may share a stream, so each word is
// marked when converted and never converted twice.
void ConvertLiterals(SpriteEntry* entry, PixelKind kind) {
    // Only 5-5-5 targets convert here; a 5-6-5 back buffer uses the stored words as they are and a
    // 32-bit one expands them while drawing.
    if (kind != PixelKind::k555) return;
    // One flag per word, so a literal reached from two frames that share a stream is converted
    // once.
    std::vector<bool> converted(entry->pixels.size(), false);
    const size_t end = entry->pixels.size();
    for (uint32_t start : entry->frameOffsets) {
        if (start == kMissingFrame) continue;
        size_t at = static_cast<size_t>(start) + kSpriteFrameBoundsWords;
        while (at < end) {
            const uint16_t word = entry->pixels[at++];
            // A zero word ends the frame's stream.
            if (word == 0) break;
            // Only literal-tagged words are followed by pixel words; every other word is stepped
            // over.
            if ((word & 0xC000) != 0x4000) continue;
            const size_t count = word & 0x3FFF;
            // A count reaching past the block converts only the words that exist.
            const size_t stop = std::min(end, at + count);
            for (; at < stop; ++at) {
                if (converted[at]) continue;
                entry->pixels[at] = Pixel565To555(entry->pixels[at]);
                converted[at] = true;
            }
        }
    }
}

}  // namespace

bool ParseSpriteRecord(const uint8_t* data, size_t size, PixelKind kind, SpriteEntry* entry) {
    if (data == nullptr || size < kSpriteHeaderSize) return false;
    uint32_t tableOffset = LoadU32(data + kSpriteTableOffsetField);
    if (tableOffset == 0) tableOffset = kSpriteDefaultTableOffset;
    const int32_t frameCount = LoadI32(data + kSpriteFrameCountField);
    if (frameCount < 0) return false;
    // Computed in 64 bits so a large count cannot wrap before FitsIn checks that the table lies
    // inside the record.
    const uint64_t tableBytes = static_cast<uint64_t>(frameCount) * kSpriteTableEntrySize;
    if (!FitsIn(tableOffset, tableBytes, size)) return false;
    // The pixel block is everything after the frame table; an odd trailing byte is dropped below.
    const size_t blockStart = tableOffset + static_cast<size_t>(tableBytes);

    entry->secondValue = LoadI32(data + kSpriteWidthField);
    entry->nominalHeight = LoadI32(data + kSpriteHeightField);
    entry->frameCount = frameCount;
    const size_t blockWords = (size - blockStart) / 2;
    entry->pixels.resize(blockWords);
    for (size_t i = 0; i < blockWords; ++i) entry->pixels[i] = LoadU16(data + blockStart + 2 * i);

    // Every frame starts as kMissingFrame; only offsets that pass the checks below replace it.
    entry->frameOffsets.assign(static_cast<size_t>(frameCount), kMissingFrame);
    for (int32_t i = 0; i < frameCount; ++i) {
        const uint32_t offset = LoadU32(data + tableOffset + kSpriteTableEntrySize * static_cast<size_t>(i));
        // A frame must start inside the pixel block on a word, with room for its four bounds.
        if (offset < blockStart) continue;
        const size_t relative = offset - blockStart;
        // Table offsets count bytes from the record's start and are stored as a word index into
        // pixels: with the block at byte 100, offset 108 gives relative 8 and word 4, kept only if
        // word 4 plus the bounds words fit in blockWords.
        if (relative % 2 != 0 || relative / 2 + kSpriteFrameBoundsWords > blockWords) continue;
        entry->frameOffsets[static_cast<size_t>(i)] = static_cast<uint32_t>(relative / 2);
    }
    ConvertLiterals(entry, kind);
    return true;
}

size_t SpriteBucketIndex(const char* name) {
    uint32_t sum = 0;
    // Summed as unsigned bytes: "AB" gives 65 + 66 = 131, bucket 131.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name); *c != 0; ++c) sum += *c;
    return sum % kSpriteBucketCount;
}

bool ParseFrameReferenceRecord(const uint8_t* data, size_t size, FrameReferenceEntry* entry) {
    if (data == nullptr || size < kAnimHeaderSize) return false;
    const int32_t stored = LoadI32(data + kAnimFrameCountField);
    entry->secondValue = LoadI32(data + kAnimSecondValueField);
    // A count beyond the frames present would hand the client values that are not there.
    const size_t room = size - kAnimHeaderSize;
    size_t present = room / kAnimFrameSize;
    if (room % kAnimFrameSize >= kAnimFrameUsedBytes) ++present;
    // A stored count of zero or less gives no frames; a larger one is cut to the frames present,
    // counting a trailing partial frame that holds at least kAnimFrameUsedBytes.
    const size_t count = stored <= 0 ? 0 : std::min(static_cast<size_t>(stored), present);
    entry->frameCount = static_cast<int32_t>(count);
    // Only the used bytes of each frame are copied; the rest of each kAnimFrameSize slot stays
    // zero.
    entry->frames.assign(count * kAnimFrameSize, 0);
    for (size_t i = 0; i < count; ++i) {
        std::memcpy(entry->frames.data() + i * kAnimFrameSize,
                    data + kAnimHeaderSize + i * kAnimFrameSize, kAnimFrameUsedBytes);
    }
    return true;
}

int32_t AnswerFrameQuery(const FrameReferenceEntry& entry, int32_t query, void* output) {
    if (output == nullptr) return 0;
    if (query == drivers::kFrameQueryCount) {
        std::memcpy(output, &entry.frameCount, sizeof(int32_t));
        return 1;
    }
    if (query == drivers::kFrameQuerySecondValue) {
        std::memcpy(output, &entry.secondValue, sizeof(int32_t));
        return 1;
    }
    // Per-frame queries fall in four consecutive ranges, and the query minus its range's start is
    // the frame index: kFrameQueryFirstShort + 2 reads frame 2's first short; the last range is
    // open-ended.
    int32_t base = 0;
    size_t fieldOffset = 0, fieldSize = 0;
    if (query >= drivers::kFrameQueryValues && query < drivers::kFrameQueryFirstShort) {
        base = drivers::kFrameQueryValues, fieldOffset = 0, fieldSize = 24;
    } else if (query >= drivers::kFrameQueryFirstShort && query < drivers::kFrameQuerySecondShort) {
        base = drivers::kFrameQueryFirstShort, fieldOffset = kAnimFrameShortsField, fieldSize = 2;
    } else if (query >= drivers::kFrameQuerySecondShort && query < drivers::kFrameQueryThirdShort) {
        base = drivers::kFrameQuerySecondShort, fieldOffset = kAnimFrameShortsField + 2, fieldSize = 2;
    } else if (query >= drivers::kFrameQueryThirdShort) {
        base = drivers::kFrameQueryThirdShort, fieldOffset = kAnimFrameShortsField + 4, fieldSize = 2;
    } else {
        return 0;
    }
    const int32_t frame = query - base;
    // A frame past the count answers 0 and leaves output untouched; a negative frame cannot occur
    // since each range starts at its base.
    if (frame >= entry.frameCount) return 0;
    const uint8_t* at = entry.frames.data() + static_cast<size_t>(frame) * kAnimFrameSize + fieldOffset;
    // Stored little-endian; handed over as the native values the client reads.
    if (fieldSize == 24) {
        int32_t values[6];
        for (size_t i = 0; i < 6; ++i) values[i] = LoadI32(at + 4 * i);
        std::memcpy(output, values, sizeof values);
    } else {
        const int16_t value = static_cast<int16_t>(LoadU16(at));
        std::memcpy(output, &value, sizeof value);
    }
    // A written frame field answers 0 too; only the count and the second value answer 1.
    return 0;
}

}  // namespace display
