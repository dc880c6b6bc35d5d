/*
 * Bookkeeping over the slot array with no OpenAL calls. Ages count down from kFreshAge once per
 * update, so the lowest age marks the slot started longest ago.
 */
#include "effect_slots.h"

#include <algorithm>

namespace audio {

int FindSlotHolding(const EffectSlots& slots, int32_t effect) {
    for (int i = 0; i < kEffectSlotCount; ++i)
        if (slots[i].effect == effect) return i;
    return -1;
}

int ChooseTargetSlot(const EffectSlots& slots, std::mt19937& random) {
    int32_t youngest = slots[0].age;
    for (const EffectSlot& slot : slots) youngest = std::min(youngest, slot.age);
    // After n updates a slot's age is 32766 - n, so a request is dropped while every slot started
    // fewer than 10 updates ago (age at least 32757).
    if (youngest > kDropAboveAge) return -1;
    int candidates[kEffectSlotCount];
    int count = 0;
    for (int i = 0; i < kEffectSlotCount; ++i)
        if (slots[i].age == youngest) candidates[count++] = i;
    // count is at least 1, since youngest is the age of some slot.
    return candidates[std::uniform_int_distribution<int>(0, count - 1)(random)];
}

void AgeSlots(EffectSlots& slots) {
    for (EffectSlot& slot : slots)
        if (slot.age > 0) --slot.age;
}

bool BufferUnusedElsewhere(const EffectSlots& slots, uint32_t buffer, int except) {
    for (int i = 0; i < kEffectSlotCount; ++i)
        if (i != except && slots[i].buffer == buffer) return false;
    return true;
}

}  // namespace audio
