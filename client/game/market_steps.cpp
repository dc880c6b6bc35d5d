/*
 * Connects the market to the rest of the game: it registers the market channels, lets the market
 * read an inventory slot as a held item, and binds the two hotkeys that open the market and the
 * mailbox.
 */
#include "game/market_steps.h"

#include "game/hotkeys.h"
#include "windows/items/items.h"
#include "windows/market/market.h"
#include "windows/market/upward_slots.h"

namespace game {

void InstallMarket() {
    market::RegisterMarketChannels();
    market::MarketSlotsFor().heldItem = [](int32_t slot, market::HeldItem* held) {
        // Slots are numbered from 1 while the inventory array starts at 0, so slot 1 reads element
        // 0; an out-of-range or empty slot leaves held untouched and returns false.
        if (slot < 1 || slot > items::kInventorySlotCount) return false;
        const items::InventorySlot& item = items::TheInventory().slots[static_cast<size_t>(slot - 1)];
        if (!item.present) return false;
        held->type = item.type;
        held->quantity = item.quantity;
        for (int i = 0; i < 5; ++i) held->p[i] = item.p[i];
        held->custom = item.custom;
        return true;
    };
    // Shift+F4 opens the market, F4 the mailbox.
    client::HotkeySlots& keys = client::HotkeySlotsFor();
    keys.openMarket = [] { market::OpenMarket(); };
    keys.openMailbox = [] { market::OpenMailbox(); };
}

}  // namespace game
