/*
 * Converts between resource.blz records and Animation values: three header values, then eleven
 * per-frame runs of 16-bit values. ParseAnimation and WriteAnimation both walk AnimationRuns, so
 * both sides use one fixed order.
 */
#include "data/animation_table.h"

#include <algorithm>

namespace client::data {
namespace {

using namespace record_io;

// This order must match the index constants: width from value 3, height from 131, each run 128
// values long.
std::array<PerFrame<int16_t>*, 11> AnimationRuns(Animation& a) {
    return {&a.width, &a.height, &a.offsetX, &a.offsetY, &a.sourceColumn, &a.sound,
            &a.blendCode, &a.blendValue, &a.nextRule, &a.jumpTarget, &a.kept};
}

Animation ParseAnimation(const uint8_t* r) {
    namespace a = animation_index;
    Animation animation;
    animation.tempo = LoadI16(r + 2 * a::kTempo);
    animation.imageGroup = LoadI16(r + 2 * a::kImageGroup);
    animation.imageNumber = LoadI16(r + 2 * a::kImageNumber);
    size_t index = a::kWidth;
    for (PerFrame<int16_t>* run : AnimationRuns(animation))
        for (int16_t& value : *run) value = LoadI16(r + 2 * index++);
    return animation;
}

void WriteAnimation(const Animation& animation, uint8_t* r) {
    namespace a = animation_index;
    StoreI16(r + 2 * a::kTempo, animation.tempo);
    StoreI16(r + 2 * a::kImageGroup, animation.imageGroup);
    StoreI16(r + 2 * a::kImageNumber, animation.imageNumber);
    // AnimationRuns takes a non-const Animation, so the writer walks a copy.
    Animation copy = animation;
    size_t index = a::kWidth;
    for (PerFrame<int16_t>* run : AnimationRuns(copy))
        for (int16_t value : *run) StoreI16(r + 2 * index++, value);
}

// The 1411 values fill 2822 bytes of the 3072-byte record; the remaining bytes are not touched
// here.
static_assert(2 * animation_index::kValueCount <= kAnimationRecordSize);
static_assert(animation_index::kKept + kFramesPerSequence == animation_index::kValueCount);

}  // namespace

bool ParseAnimations(std::span<const uint8_t> file, std::vector<Animation>* animations) {
    // A file shorter than one record is rejected and leaves animations unchanged.
    if (file.size() < kAnimationRecordSize) return false;
    *animations = ParseRecords<Animation>(file, kAnimationRecordSize, 0, ParseAnimation);
    return true;
}

Bytes WriteAnimations(std::span<const Animation> animations) {
    return WriteRecords(animations, kAnimationRecordSize, 0, WriteAnimation);
}

}  // namespace client::data
