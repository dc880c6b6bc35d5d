// Scripted animations: the frame sequences the server places on the map (resource.blz).
// The reader builds the table from the file's bytes (false, with nothing changed, when the file is
// too short to hold the table); the writer makes the file from a table.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "data/resource_records.h"

namespace client::data {

// ---- resource.blz: scripted animations. Animation a is record a, counting from 0; the record's
// first bytes are a run of 16-bit values.
inline constexpr const char* kAnimationFileName = "resource.blz";
inline constexpr size_t kAnimationRecordSize = 3072;
namespace animation_index {  // index of the 16-bit value
inline constexpr size_t kTempo = 0;
inline constexpr size_t kImageGroup = 1;
inline constexpr size_t kImageNumber = 2;
inline constexpr size_t kWidth = 3;
inline constexpr size_t kHeight = 131;
inline constexpr size_t kOffsetX = 259;
inline constexpr size_t kOffsetY = 387;
inline constexpr size_t kSourceColumn = 515;
inline constexpr size_t kSound = 643;
inline constexpr size_t kBlendCode = 771;
inline constexpr size_t kBlendValue = 899;
inline constexpr size_t kNextRule = 1027;
inline constexpr size_t kJumpTarget = 1155;
inline constexpr size_t kKept = 1283;
inline constexpr size_t kValueCount = 1411;
}  // namespace animation_index

struct Animation {
    int16_t tempo = 0;
    int16_t imageGroup = 0;
    int16_t imageNumber = 0;
    PerFrame<int16_t> width{};
    PerFrame<int16_t> height{};
    PerFrame<int16_t> offsetX{};
    PerFrame<int16_t> offsetY{};
    PerFrame<int16_t> sourceColumn{};
    PerFrame<int16_t> sound{};
    PerFrame<int16_t> blendCode{};
    PerFrame<int16_t> blendValue{};
    PerFrame<int16_t> nextRule{};
    PerFrame<int16_t> jumpTarget{};
    PerFrame<int16_t> kept{};

    bool operator==(const Animation&) const = default;
};

bool ParseAnimations(std::span<const uint8_t> file, std::vector<Animation>* animations);
Bytes WriteAnimations(std::span<const Animation> animations);

}  // namespace client::data
