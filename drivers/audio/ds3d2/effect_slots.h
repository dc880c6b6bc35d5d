// The 32 effect slots of the positional driver and the rule that picks the slot for a new effect:
// the least recently started one, with ties broken at random, and no slot at all while every slot
// started within the last ten updates (so a burst of requests never cuts off effects just begun).
#pragma once

#include <array>
#include <cstdint>
#include <random>

namespace audio {

inline constexpr int kEffectSlotCount = 32;
// Age of a slot whose effect just started; every update takes one off, down to 0.
inline constexpr int32_t kFreshAge = 32766;
// A request is dropped while even the oldest slot is above this age (started < 10 updates ago).
inline constexpr int32_t kDropAboveAge = 32756;
inline constexpr int32_t kNoEffect = -1;

struct EffectSlot {
    int32_t effect = kNoEffect;  // effect number whose sound the slot holds
    int32_t age = 0;
    uint32_t source = 0;         // the output's voice for this slot
    uint32_t buffer = 0;         // the decoded sound it plays, shared with slots holding the same effect
};

using EffectSlots = std::array<EffectSlot, kEffectSlotCount>;

// Index of a slot holding the effect, or -1.
int FindSlotHolding(const EffectSlots& slots, int32_t effect);

// Index of the slot a new effect goes into, or -1 when the request is to be dropped.
int ChooseTargetSlot(const EffectSlots& slots, std::mt19937& random);

// One update's worth of ageing.
void AgeSlots(EffectSlots& slots);

// True when no slot other than `except` holds a sound of this buffer.
bool BufferUnusedElsewhere(const EffectSlots& slots, uint32_t buffer, int except);

}  // namespace audio
