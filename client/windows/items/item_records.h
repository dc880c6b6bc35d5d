// What the server tells of the player's belongings and of its keepers of goods, as plain records:
// the inventory and its custom item names, the worn equipment, the bank vault, a merchant's offers,
// a conversation, an item list. Each reader takes one payload and never reads past it; a record cut
// by the payload's end ends the message. No windows here: the windows read these records.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace items {

// ---- The inventory (channel 150): 24 slots, 1-24 on the wire, 0-23 here.
inline constexpr int32_t kInventorySlotCount = 24;
inline constexpr uint8_t kSlotMask = 0x1F;
inline constexpr uint8_t kNoFieldC = 0x40, kNoFieldD = 0x20, kNoFieldE = 0x80;
inline constexpr uint32_t kItemTypeMask = 0x1FFF;
inline constexpr uint32_t kP5HighBit = 1u << 14, kP4HighBit = 1u << 13;
inline constexpr uint8_t kCustomLengthMask = 0x1F, kNoCustomRecord = 0x20;

struct InventorySlot {
    bool present = false;
    int32_t type = 0;
    int32_t quantity = 0;
    // p1 charges, p2 prefix, p3 maximum durability, p4 suffix, p5 durability.
    int32_t p[5] = {};
    int32_t custom = 0;  // the custom-data number, 0 for none
};

struct Inventory {
    std::array<InventorySlot, kInventorySlotCount> slots{};
    bool received = false;  // a message has arrived this session
};

// Replaces the inventory with the message's records. Item types above the item-type count leave
// their slot empty; records for slots outside 1-24 are read and skipped. Custom records go into the
// unique-name list, one per number, the newest replacing an older one. Returns false when a record
// was cut by the payload's end (the records before it stay).
bool ReadInventory(const uint8_t* payload, size_t length, int32_t itemTypeCount, Inventory* inventory);

// ---- The equipment (channel 71, 52 bytes).
inline constexpr int32_t kEquipmentSlotCount = 8;
inline constexpr size_t kEquipmentMessageSize = 52;
inline constexpr int32_t kChargesKeptBelowSuffix = 30;

struct EquipmentSlot {
    int32_t type = 0;  // 0: empty
    int32_t prefix = 0;
    int32_t suffix = 0;
    int32_t durability = 0;
    int32_t maximumDurability = 0;
    int32_t charges = 0;
};

struct Equipment {
    std::array<EquipmentSlot, kEquipmentSlotCount> slots{};  // by equipment id
    int32_t gender = 0;
    int32_t attackRate = 0;
    bool received = false;
};

// False, with nothing changed, for a message shorter than 52 bytes.
bool ReadEquipment(const uint8_t* payload, size_t length, int32_t itemTypeCount, Equipment* equipment);

// ---- The bank (channel 38).
inline constexpr int32_t kBankSlotCount = 48;
inline constexpr size_t kBankHeaderSize = 5;
inline constexpr uint32_t kBankQuantityFollows = 1u << 13, kBankPropertiesFollow = 1u << 14;

struct BankSlot {
    int32_t type = 0;  // 0: empty
    int32_t quantity = 0;
    int32_t charges = 0;
    int32_t prefix = 0;
    int32_t suffix = 0;
};

struct BankContents {
    int32_t kind = 0;
    uint32_t gold = 0;
    std::array<BankSlot, kBankSlotCount> slots{};
};

// Every slot no record names is empty; records for slots beyond the bank are read and skipped.
// False for a payload without its header (nothing changed) or a record cut by the end.
bool ReadBank(const uint8_t* payload, size_t length, BankContents* bank);

// ---- A merchant's shop (channel 79).
inline constexpr size_t kShopHeaderSize = 4;
inline constexpr size_t kShopOfferSize = 13;

struct ShopOffer {
    int32_t number = 0;
    int32_t type = 0;
    int32_t prefix = 0;
    int32_t suffix = 0;
    uint32_t quantity = 0;
    uint32_t price = 0;
};

struct Shop {
    int32_t map = 0;
    int32_t number = 0;
    int32_t value = 0;
    bool secondLayout = false;
    std::vector<ShopOffer> offers;
};

// Reads whole offers only: a trailing partial one is dropped. False without the header.
bool ReadShop(const uint8_t* payload, size_t length, Shop* shop);

// ---- A conversation (channel 78).
inline constexpr size_t kConversationHeaderSize = 5;
inline constexpr size_t kConversationUnusedBytes = 9;

struct Conversation {
    int32_t id = 0;
    int32_t map = 0;
    std::string text;
    std::vector<std::string> choices;
    std::string speaker;
};

// False when the header or the text is cut; choices cut by the end are dropped with what follows.
bool ReadConversation(const uint8_t* payload, size_t length, Conversation* conversation);

// ---- An item list (channel 49): 7-byte records.
inline constexpr size_t kItemListRecordSize = 7;

struct ListedItem {
    int32_t prefix = 0;
    int32_t suffix = 0;
    int32_t type = 0;
    uint32_t quantity = 0;
};

std::vector<ListedItem> ReadItemList(const uint8_t* payload, size_t length);

}  // namespace items
