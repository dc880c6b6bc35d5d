// Sprite records and their frame-reference ("ANIM") records, built from frames and read back.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "art/art_layout.h"
#include "art/pixels.h"

namespace art {

// Per-frame values the client reads through the frame-reference record: six 32-bit values (drawing
// offsets) and three 16-bit values (a further offset, the frame's sound, flags).
struct FrameValues {
    std::array<int32_t, kAnimFrameValueCount> values{};
    std::array<int16_t, kAnimFrameShortCount> shorts{};
};

struct FrameReference {
    int32_t secondValue = 0;  // the animation rate, for the client
    std::vector<FrameValues> frames;
};

// A sprite: frames of one canvas size whose top-left corner is the drawing origin.
struct Sprite {
    uint32_t width = 0;   // canvas width, kept in the record's second header value
    uint32_t height = 0;  // nominal height H
    std::vector<PixelImage> frames;
};

// True for 1 to 19 characters without a zero byte, so that "ANIM" + name fits an archive key.
bool SpriteNameIsValid(const std::string& name, std::string* error);

// False with a message when there are no frames, their sizes differ, or a frame is too wide.
bool BuildSpriteRecord(const Sprite& sprite, std::vector<uint8_t>* record, std::string* error);
// Reads a record written by anyone: every offset and stream is checked against the record's size.
// A record whose width field is 0 (or smaller than its frames) gets the width of its widest frame.
bool ParseSpriteRecord(const uint8_t* record, size_t size, Sprite* sprite, std::string* error);

std::vector<uint8_t> BuildFrameReference(const FrameReference& reference);
bool ParseFrameReference(const uint8_t* record, size_t size, FrameReference* reference, std::string* error);

// Frame values for a plain animation of `count` frames: all offsets 0, no sound, and the loop flag
// when the animation starts over.
FrameReference DefaultFrameReference(size_t count, int32_t rate, bool loops);

}  // namespace art
