// Arbitrary payloads of the belongings' channels from the game server: the first byte picks the
// reader (inventory, equipment, bank, shop, conversation, trade offer, item list), the rest is its payload in a
// buffer of exactly its length. No reader may read past the payload, and what it keeps stays in
// range: slots and item types inside their tables, quantities that the wire can carry.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/unique_names.h"
#include "windows/items/item_records.h"
#include "windows/items/items.h"

namespace {
constexpr int32_t kTypeCount = 64;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<uint8_t> payload(data + 1, data + size);
    const uint8_t* bytes = payload.empty() ? nullptr : payload.data();
    switch (data[0] % 7) {
        case 0: {
            items::Inventory inventory;
            items::ReadInventory(bytes, payload.size(), kTypeCount, &inventory);
            for (const items::InventorySlot& slot : inventory.slots) {
                if (slot.present && (slot.type > kTypeCount || slot.quantity < 0)) __builtin_trap();
                for (int32_t p : slot.p)
                    if (p < 0 || p > 255) __builtin_trap();
            }
            client::data::ClearUniqueNames();
            break;
        }
        case 1: {
            items::Equipment equipment;
            items::ReadEquipment(bytes, payload.size(), kTypeCount, &equipment);
            for (const items::EquipmentSlot& slot : equipment.slots)
                if (slot.type < 0 || slot.type > kTypeCount) __builtin_trap();
            break;
        }
        case 2: {
            items::BankContents bank;
            items::ReadBank(bytes, payload.size(), &bank);
            for (const items::BankSlot& slot : bank.slots)
                if (slot.quantity < 0 || slot.type < 0 || slot.type > 0x1FFF) __builtin_trap();
            break;
        }
        case 3: {
            items::Shop shop;
            items::ReadShop(bytes, payload.size(), &shop);
            if (shop.offers.size() * items::kShopOfferSize > payload.size()) __builtin_trap();
            break;
        }
        case 4: {
            items::Conversation conversation;
            items::ReadConversation(bytes, payload.size(), &conversation);
            size_t total = conversation.text.size() + conversation.speaker.size();
            for (const auto& choice : conversation.choices) total += choice.size();
            if (total > payload.size()) __builtin_trap();
            break;
        }
        case 5: {
            items::TradeOffer offer;
            if (items::ReadTradeOffer(bytes, payload.size(), &offer) && payload.size() < items::kTradeMessageSize)
                __builtin_trap();
            break;
        }
        default: {
            const auto listed = items::ReadItemList(bytes, payload.size());
            if (listed.size() * items::kItemListRecordSize > payload.size()) __builtin_trap();
            break;
        }
    }
    return 0;
}
