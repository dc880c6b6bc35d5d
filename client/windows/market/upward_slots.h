// What the game plugs into the market family. Each empty slot has the fallback named beside it.
#pragma once

#include <cstdint>

namespace market {

// An inventory item as the market and the post see it.
struct HeldItem {
    int32_t type = 0;
    int32_t quantity = 0;
    // p1 charges, p2 prefix, p3 maximum durability, p4 suffix, p5 durability.
    int32_t p[5] = {};
    int32_t custom = 0;
};

struct MarketSlots {
    // The item in inventory slot 1-24: false when the slot is empty or outside. Empty: every slot
    // empty (nothing can be sold or attached).
    bool (*heldItem)(int32_t slot, HeldItem* item) = nullptr;
};
MarketSlots& MarketSlotsFor();

}  // namespace market
