// Decoding every frame's runs once into spans (see sprite_spans.h).
#include "sprite_spans.h"

#include <algorithm>
#include <unordered_map>

#include "sprite_cache.h"
#include "storage/pc2.h"

namespace display {
namespace {

// Positions beyond these are no picture's; a stream reaching them is drawn the slow way.
constexpr int64_t kFarthest = int64_t{1} << 30;

// Decodes the runs starting at word `at` (past the bounds) into `spans`; false when the frame
// reaches past the limit of spans or past kFarthest (the caller then drops what was added).
bool DecodeFrame(const std::vector<uint16_t>& words, size_t at, size_t spanLimit, std::vector<SpriteSpan>& spans,
                 FrameSpans& frame) {
    const size_t end = words.size();
    int64_t column = 0, row = 0;
    frame.first = static_cast<uint32_t>(spans.size());
    frame.left = INT32_MAX;
    frame.right = INT32_MIN;
    while (at < end) {
        const uint16_t word = words[at++];
        if (word == PC2_END_WORD) break;
        const uint32_t count = word & PC2_COUNT_MASK;
        const uint32_t tag = word & PC2_TAG_MASK;
        if (tag == PC2_TAG_SKIP) {
            column += count;
        } else if (tag == PC2_TAG_ROW) {
            ++row;
            column = count;
        } else if (tag != PC2_TAG_LITERAL) {
            break;  // not a run word: the stream is damaged and ends here
        }
        if (column > kFarthest || row > kFarthest) return false;
        if (tag != PC2_TAG_LITERAL) continue;
        const size_t available = std::min<size_t>(count, end - at);
        if (available > 0) {
            if (spans.size() >= spanLimit) return false;
            spans.push_back({static_cast<int32_t>(row), static_cast<int32_t>(column), static_cast<uint32_t>(at),
                             static_cast<uint32_t>(available)});
            frame.left = std::min(frame.left, static_cast<int32_t>(column));
            frame.right = std::max(frame.right, static_cast<int32_t>(column + static_cast<int64_t>(available)));
            frame.rows = static_cast<int32_t>(row + 1);
        }
        if (available < count) break;  // the stream runs past its record
        at += count;
        column += count;
    }
    frame.count = static_cast<uint32_t>(spans.size()) - frame.first;
    if (frame.count == 0) frame.left = frame.right = 0;
    frame.built = true;
    return true;
}

}  // namespace

void BuildSpriteSpans(SpriteEntry* entry) {
    entry->spans.clear();
    entry->frameSpans.assign(entry->frameOffsets.size(), FrameSpans{});
    // Each span needs a literal word and a pixel of its own in a stream, so a record's own frames
    // never need more than half its words; only frames sharing or overlapping streams could.
    const size_t spanLimit = entry->pixels.size() / 2 + 1;
    std::unordered_map<uint32_t, size_t> decoded;  // stream start -> frame holding its spans
    for (size_t i = 0; i < entry->frameOffsets.size(); ++i) {
        const uint32_t start = entry->frameOffsets[i];
        if (start == kMissingFrame) continue;
        if (const auto same = decoded.find(start); same != decoded.end()) {
            entry->frameSpans[i] = entry->frameSpans[same->second];
            continue;
        }
        const size_t before = entry->spans.size();
        FrameSpans frame;
        if (!DecodeFrame(entry->pixels, static_cast<size_t>(start) + PC2_BOUNDS_WORDS, spanLimit, entry->spans, frame)) {
            entry->spans.resize(before);
            continue;
        }
        entry->frameSpans[i] = frame;
        decoded.emplace(start, i);
    }
    entry->spans.shrink_to_fit();
}

}  // namespace display
