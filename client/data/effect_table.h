// Attached effects: the frame sequences drawn on an entity (resource.aee).
// The reader builds the table from the file's bytes (false, with nothing changed, when the file is
// too short to hold the table); the writer makes the file from a table.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "data/resource_records.h"

namespace client::data {

// ---- resource.aee: attached effects. Effect n is record n, counting from 0.
inline constexpr const char* kEffectFileName = "resource.aee";
inline constexpr size_t kEffectRecordSize = 1600;
namespace effect_offset {
inline constexpr size_t kTempo = 0;
inline constexpr size_t kReservedAfterTempo = 2;
inline constexpr size_t kAttachValue = 4;
inline constexpr size_t kDrawnBehind = 6;
inline constexpr size_t kFrameByteA = 7;
inline constexpr size_t kBlendCode = 135;
inline constexpr size_t kPicture = 263;  // i32 x 128
inline constexpr size_t kOffsetX = 775;
inline constexpr size_t kOffsetY = 903;
inline constexpr size_t kSound = 1031;
inline constexpr size_t kNextRule = 1159;
inline constexpr size_t kJumpTarget = 1287;
inline constexpr size_t kFrameByteB = 1415;
inline constexpr size_t kDrawingValue = 1543;
inline constexpr size_t kBehindDrawingValue = 1545;
}  // namespace effect_offset

struct Effect {
    int16_t tempo = 0;
    int16_t reservedAfterTempo = 0;
    int16_t attachValue = 0;  // below 1: cannot be attached
    uint8_t drawnBehind = 0;
    PerFrame<uint8_t> frameByteA{};
    PerFrame<uint8_t> blendCode{};
    PerFrame<int32_t> picture{};
    PerFrame<uint8_t> offsetX{};  // + 128
    PerFrame<uint8_t> offsetY{};  // + 128
    PerFrame<uint8_t> sound{};
    PerFrame<uint8_t> nextRule{};
    PerFrame<uint8_t> jumpTarget{};
    PerFrame<uint8_t> frameByteB{};
    int16_t drawingValue = 0;
    int16_t behindDrawingValue = 0;

    bool operator==(const Effect&) const = default;
};

bool ParseEffects(std::span<const uint8_t> file, std::vector<Effect>* effects);
Bytes WriteEffects(std::span<const Effect> effects);

}  // namespace client::data
