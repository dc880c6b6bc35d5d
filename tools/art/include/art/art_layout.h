// Byte layouts of the artwork the display driver reads: the sprite record and its frame-reference
// ("ANIM") record inside a sprite archive, the PC1 picture, and where pictures and archives lie in
// a game directory. Constants only, so that a reader's tests can include this without linking the
// content tool's library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace art {

// ---- Sprite record (archive key = sprite name) -------------------------------------------------
// Header of four little-endian 32-bit values, then one 32-bit offset per frame (from the record
// start) and the frames' PC2 run streams back to back up to the end of the record.
constexpr size_t kSpriteTableOffsetField = 0;  // where the frame table starts; 0 is read as 16
constexpr size_t kSpriteWidthField = 4;        // kept with the sprite, unused by the driver: we
                                               // store the frames' canvas width here so that the
                                               // frames can be given back at their drawn size
constexpr size_t kSpriteHeightField = 8;       // nominal height H (the driver sinks against it)
constexpr size_t kSpriteFrameCountField = 12;
constexpr size_t kSpriteHeaderSize = 16;
constexpr uint32_t kSpriteDefaultTableOffset = 16;  // what a table offset of 0 stands for
constexpr size_t kSpriteTableEntrySize = 4;

// Sprite names fit an archive key together with the "ANIM" prefix of their frame references.
constexpr size_t kSpriteNameMaxLength = 19;
constexpr const char* kFrameReferencePrefix = "ANIM";

// Frames are PC2 streams: run counts are 14 bits, so a frame is at most this wide.
constexpr uint32_t kSpriteFrameMaxWidth = 0x3FFF;

// ---- Frame-reference record (archive key = "ANIM" + sprite name) -------------------------------
constexpr size_t kAnimFrameCountField = 0;
constexpr size_t kAnimSecondValueField = 4;  // handed to the client unchanged: the animation rate
constexpr size_t kAnimHeaderSize = 8;
constexpr size_t kAnimFrameSize = 32;        // per frame, from kAnimHeaderSize + 32 x i:
constexpr size_t kAnimFrameValueCount = 6;   //   six signed 32-bit values at +0
constexpr size_t kAnimFrameShortsField = 24; //   three signed 16-bit values at +24
constexpr size_t kAnimFrameShortCount = 3;
constexpr size_t kAnimFrameReservedField = 30;  // two bytes, written as zero
// The client reads the three 16-bit values as: an offset for drawing, the frame's sound, and flags.
constexpr int16_t kAnimFlagLoops = 0x0001;  // third 16-bit value: the animation starts over

// ---- PC1 picture -------------------------------------------------------------------------------
constexpr size_t kPc1MagicField = 0;
constexpr const char kPc1Magic[4] = {'P', 'C', '1', 'f'};
constexpr size_t kPc1WidthField = 4;
constexpr size_t kPc1HeightField = 8;
constexpr size_t kPc1CreatorField = 12;
constexpr size_t kPc1RunBytesField = 16;    // run data length in bytes, end word included
constexpr size_t kPc1VersionField = 20;
constexpr size_t kPc1ExtraOffsetField = 24; // the runs begin at kPc1HeaderSize plus this
constexpr size_t kPc1ZeroField = 28;
constexpr size_t kPc1HeaderSize = 32;
constexpr uint32_t kPc1Version = 1;         // readers refuse anything newer
constexpr uint32_t kPc1CreatorFromBmp = 615529;
constexpr uint32_t kPc1CreatorFromPic = 615528;
constexpr uint32_t kPc1CreatorContentTool = 615530;  // pictures made by quorin-art and datakit
// Run words: the tag in the top two bits, a count in the lower 14.
constexpr uint16_t kPc1TagMask = 0xC000;
constexpr uint16_t kPc1CountMask = 0x3FFF;
constexpr uint16_t kPc1Transparent = 0x8000;  // | n: n transparent pixels
constexpr uint16_t kPc1Literal = 0x4000;      // | n: n pixels follow
constexpr uint16_t kPc1RowEnd = 0xC000;       // the row is complete
constexpr uint16_t kPc1End = 0x0000;          // the picture is complete

// ---- Places in a game directory (backslash paths, resolved by the platform layer) --------------
// Picture `number` of group (bank) `group`: the driver tries PC1, then PIC, then BMP.
constexpr const char* kPicturePathFormat = "ARTDIR\\%d\\%d.%s";
constexpr int kPictureGroupCount = 16;
constexpr int kPictureNumberCount = 1024;
// Sprite archive of sprite numbers (first, second).
constexpr const char* kSpriteArchivePathFormat = "ARTDIR\\%d.PC2\\%d.PC2";

}  // namespace art
