// Span lists of sprite frames: each frame's run stream decoded once, when the sprite is loaded,
// into the literal runs it draws (row, column, pixels), so drawing a frame is a walk over copies
// instead of a decode of every run word.
#pragma once

#include <cstdint>
#include <vector>

namespace display {

struct SpriteEntry;

struct SpriteSpan {
    int32_t row;      // rows below the frame's first row (the row words before it)
    int32_t column;   // columns right of the frame's origin
    uint32_t source;  // index in the sprite's words of the first literal pixel
    uint32_t count;   // literal pixels the record really holds
};

struct FrameSpans {
    bool built = false;      // false: the frame is drawn from its stream
    uint32_t first = 0;      // index of its first span in SpriteEntry::spans
    uint32_t count = 0;
    int32_t rows = 0;        // one more than the last span's row (0 without spans)
    int32_t left = 0;        // smallest span column
    int32_t right = 0;       // largest span column + count
};

// Fills entry->spans and entry->frameSpans from the frames' streams. Frames that share a stream
// share its spans. The spans of all frames together are held to about the pixel block's size, so
// a record whose frames point into one another cannot multiply them; frames past that limit, and
// frames whose runs reach absurd positions, stay unbuilt and are drawn from their streams.
void BuildSpriteSpans(SpriteEntry* entry);

}  // namespace display
