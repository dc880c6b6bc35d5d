// The two records a sprite archive holds per sprite: the sprite record (archive key = sprite name)
// with its frames, and the frame-reference record (archive key = "ANIM" + sprite name) with the
// values the client reads per frame. All numbers little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

namespace formats {

// ---- Sprite record -----------------------------------------------------------------------------
// Header of four 32-bit values, then one 32-bit offset per frame (from the record start) and the
// frames' PC2 run streams back to back up to the end of the record.
inline constexpr size_t kSpriteTableOffsetField = 0;  // where the frame table starts; 0 is read as 16
inline constexpr size_t kSpriteWidthField = 4;        // kept with the sprite, unused by the driver:
                                                      // the content tools store the frames' canvas
                                                      // width here so that the frames can be given
                                                      // back at their drawn size
inline constexpr size_t kSpriteHeightField = 8;       // nominal height H (the driver sinks against it)
inline constexpr size_t kSpriteFrameCountField = 12;
inline constexpr size_t kSpriteHeaderSize = 16;
inline constexpr uint32_t kSpriteDefaultTableOffset = 16;  // what a table offset of 0 stands for
inline constexpr size_t kSpriteTableEntrySize = 4;
// Each frame's stream starts with its bounds: four 16-bit values before the run words.
inline constexpr size_t kSpriteFrameBoundsWords = 4;

// Sprite names fit an archive key together with the "ANIM" prefix of their frame references.
inline constexpr size_t kSpriteNameMaxLength = 19;
inline constexpr const char* kFrameReferencePrefix = "ANIM";

// Frames are PC2 streams: run counts are 14 bits, so a frame is at most this wide.
inline constexpr uint32_t kSpriteFrameMaxWidth = 0x3FFF;

// ---- Frame-reference record --------------------------------------------------------------------
inline constexpr size_t kAnimFrameCountField = 0;
inline constexpr size_t kAnimSecondValueField = 4;  // handed to the client unchanged: the animation rate
inline constexpr size_t kAnimHeaderSize = 8;
inline constexpr size_t kAnimFrameSize = 32;         // per frame, from kAnimHeaderSize + 32 x i:
inline constexpr size_t kAnimFrameValueCount = 6;    //   six signed 32-bit values at +0
inline constexpr size_t kAnimFrameShortsField = 24;  //   three signed 16-bit values at +24
inline constexpr size_t kAnimFrameShortCount = 3;
inline constexpr size_t kAnimFrameReservedField = 30;  // two bytes, written as zero
inline constexpr size_t kAnimFrameUsedBytes = kAnimFrameReservedField;
// The client reads the three 16-bit values as: an offset for drawing, the frame's sound, and flags.
inline constexpr int16_t kAnimFlagLoops = 0x0001;  // third 16-bit value: the animation starts over

}  // namespace formats
