/*
 * Decodes server payloads into plain item records: inventory slots with their custom names, worn
 * equipment, bank contents, a shop's offers, a conversation and an item list. Variable-length
 * records are walked with a PayloadReader cursor that fails on a cut field, and fixed-size records
 * are read at fixed offsets after a length check. Each reader fills a record the caller owns.
 * ReadInventory also hands custom-name records to the unique-name list while it parses.
 */
#include "windows/items/item_records.h"

#include <iterator>
#include <string_view>
#include <utility>

#include "data/unique_names.h"
#include "protocol/number_encodings.h"
#include "protocol/payload_reader.h"

namespace items {
namespace {

using Reader = protocol::PayloadReader;

}  // namespace

bool ReadInventory(const uint8_t* payload, size_t length, int32_t itemTypeCount, Inventory* inventory) {
    // The slots are cleared and `received` is set before parsing, so a cut record returns false
    // with the records already read kept.
    inventory->slots = {};
    inventory->received = true;
    Reader in{payload, length};
    while (in.Left() > 0) {
        uint32_t flags = 0, a = 0, b = 0, c = 0, d = 0, e = 0;
        // Each record starts with a flags byte and two packed fields; c, d and e follow only when
        // their flag bit is clear, and an absent one stays 0.
        if (!in.Byte(&flags) || !in.Packed15(&a) || !in.Packed15(&b)) return false;
        if (!(flags & kNoFieldC) && !in.Packed15(&c)) return false;
        if (!(flags & kNoFieldD) && !in.Packed15(&d)) return false;
        if (!(flags & kNoFieldE) && !in.Packed15(&e)) return false;
        uint32_t custom = 0;
        // The low bit of d announces custom data: its number, then a length byte whose 0x20 bit
        // means no name bytes follow and whose low five bits give 0-31 name bytes.
        if (d & 1u) {
            uint32_t recordLength = 0;
            if (!in.Packed15(&custom) || !in.Byte(&recordLength)) return false;
            if (!(recordLength & kNoCustomRecord)) {
                const size_t size = recordLength & kCustomLengthMask;
                if (in.Left() < size) return false;
                // The name is stored even when the slot check below then skips the record.
                client::data::AddUniqueName(static_cast<int>(custom),
                                            std::string_view(reinterpret_cast<const char*>(payload + in.at), size));
                in.at += size;
            }
        }
        // Wire slots 1-24 become 0-23; a slot field of 0 gives -1, and 25-31 land past the end, so
        // both are skipped.
        const int32_t slot = static_cast<int32_t>(flags & kSlotMask) - 1;
        if (slot < 0 || slot >= kInventorySlotCount) continue;
        const int32_t type = static_cast<int32_t>(a & kItemTypeMask);
        // A type equal to the item-type count is still accepted.
        if (type > itemTypeCount) continue;
        InventorySlot& s = inventory->slots[static_cast<size_t>(slot)];
        s.present = true;
        s.type = type;
        // The quantity puts c's bits above the low seven over b; for example c = 0x185 and b = 10
        // give 0x180 * 256 + 10 = 98314, with p[0] = 5.
        s.quantity = static_cast<int32_t>((c & ~0x7Fu) * 256u + b);
        s.p[0] = static_cast<int32_t>(c & 0x7F);
        s.p[1] = static_cast<int32_t>((d >> 1) & 0x7F);
        // Bits 8-14 of d give the low seven bits, and bit 13 of a adds 0x80.
        s.p[3] = static_cast<int32_t>(((d >> 8) & 0x7F) | ((a & kP4HighBit) ? 0x80 : 0));
        // e holds p[2] above its low seven bits and p[4] in them, with bit 14 of a adding 0x80 to
        // p[4].
        s.p[2] = static_cast<int32_t>(e >> 7);
        s.p[4] = static_cast<int32_t>((e & 0x7F) | ((a & kP5HighBit) ? 0x80 : 0));
        s.custom = static_cast<int32_t>(custom);
    }
    return true;
}

bool ReadEquipment(const uint8_t* payload, size_t length, int32_t itemTypeCount, Equipment* equipment) {
    if (length < kEquipmentMessageSize) return false;
    // Equipment id 1 first with its charges, then the others in this order, six bytes each.
    constexpr int32_t kOrder[] = {2, 3, 0, 4, 5, 6, 7};
    // Each slot starts empty and is filled only for a type from 1 to the item-type count; charges
    // are kept only when the suffix is below 30.
    auto fill = [&](int32_t id, const uint8_t* bytes, int32_t charges) {
        EquipmentSlot slot;
        const int32_t type = protocol::ReadLe16(bytes);
        if (type > 0 && type <= itemTypeCount) {
            slot.type = type;
            slot.prefix = bytes[2];
            slot.suffix = bytes[3];
            slot.durability = bytes[4];
            slot.maximumDurability = bytes[5];
            slot.charges = slot.suffix < kChargesKeptBelowSuffix ? charges : 0;
        }
        equipment->slots[static_cast<size_t>(id)] = slot;
    };
    // The charges sit in bytes 2-3, between the type and the property bytes.
    const int32_t charges = protocol::ReadLe16(payload + 2);
    // Equipment id 1: type, charges, then its four property bytes.
    const uint8_t first[6] = {payload[0], payload[1], payload[4], payload[5], payload[6], payload[7]};
    fill(1, first, charges);
    // Seven six-byte records fill bytes 8-49, which leaves bytes 50 and 51 for gender and attack
    // rate.
    for (size_t i = 0; i < std::size(kOrder); ++i) fill(kOrder[i], payload + 8 + 6 * i, 0);
    equipment->gender = payload[50];
    equipment->attackRate = payload[51];
    equipment->received = true;
    return true;
}

bool ReadBank(const uint8_t* payload, size_t length, BankContents* bank) {
    if (length < kBankHeaderSize) return false;
    bank->kind = payload[0];
    bank->gold = protocol::ReadPacked31(payload + 1);
    bank->slots = {};
    Reader in{payload, length, kBankHeaderSize};
    while (in.Left() > 0) {
        uint32_t s = 0, w = 0, high = 0, low = 0, charges = 0, prefix = 0, suffix = 0;
        if (!in.Byte(&s) || !in.Packed15(&w)) return false;
        // Without the quantity flag the quantity stays 0; for example high = 3 and low = 4 give 3
        // * 256 + 4 = 772.
        if ((w & kBankQuantityFollows) && (!in.Packed15(&high) || !in.Byte(&low))) return false;
        if ((w & kBankPropertiesFollow) && (!in.Byte(&charges) || !in.Byte(&prefix) || !in.Byte(&suffix))) return false;
        // The slot is checked only after the whole record is read, so the cursor stays on the next
        // record.
        if (s >= static_cast<uint32_t>(kBankSlotCount)) continue;
        BankSlot& slot = bank->slots[s];
        slot.type = static_cast<int32_t>(w & kItemTypeMask);
        slot.quantity = static_cast<int32_t>(high * 256 + low);
        slot.charges = static_cast<int32_t>(charges);
        slot.prefix = static_cast<int32_t>(prefix);
        slot.suffix = static_cast<int32_t>(suffix);
    }
    return true;
}

bool ReadShop(const uint8_t* payload, size_t length, Shop* shop) {
    if (length < kShopHeaderSize) return false;
    shop->map = payload[0];
    shop->number = payload[1];
    shop->value = protocol::ReadLe16(payload + 2);
    shop->secondLayout = payload[3] == 1;
    shop->offers.clear();
    // Each 13-byte offer is a number byte, a 16-bit type, prefix, suffix, then quantity in bytes
    // 5-8 and price in bytes 9-12.
    for (size_t at = kShopHeaderSize; at + kShopOfferSize <= length; at += kShopOfferSize) {
        const uint8_t* r = payload + at;
        ShopOffer offer;
        offer.number = r[0];
        offer.type = protocol::ReadLe16(r + 1);
        offer.prefix = r[3];
        offer.suffix = r[4];
        offer.quantity = protocol::ReadPacked31(r + 5);
        offer.price = protocol::ReadPacked31(r + 9);
        shop->offers.push_back(offer);
    }
    return true;
}

bool ReadConversation(const uint8_t* payload, size_t length, Conversation* conversation) {
    if (length < kConversationHeaderSize) return false;
    // Building into a local leaves `conversation` untouched when a check fails.
    Conversation result;
    result.id = protocol::ReadLe16(payload);
    result.map = payload[2];
    const size_t textLength = protocol::ReadLe16(payload + 3);
    size_t at = kConversationHeaderSize;
    if (length - at < textLength) return false;
    result.text.assign(reinterpret_cast<const char*>(payload + at), textLength);
    at += textLength;
    // Too few bytes for the choice count and the nine skipped bytes means no choices and no
    // speaker.
    if (length - at < 1 + kConversationUnusedBytes) {
        *conversation = std::move(result);
        return true;
    }
    const size_t choiceCount = payload[at];
    at += 1 + kConversationUnusedBytes;
    for (size_t i = 0; i < choiceCount; ++i) {
        if (length - at < 2) break;
        const size_t choiceLength = protocol::ReadLe16(payload + at);
        // A cut choice moves `at` to the end so no speaker is read; a missing length prefix breaks
        // without that, and its last byte becomes the speaker.
        if (length - at - 2 < choiceLength) {
            at = length;
            break;
        }
        result.choices.emplace_back(reinterpret_cast<const char*>(payload + at + 2), choiceLength);
        at += 2 + choiceLength;
    }
    if (at < length) result.speaker.assign(reinterpret_cast<const char*>(payload + at), length - at);
    *conversation = std::move(result);
    return true;
}

std::vector<ListedItem> ReadItemList(const uint8_t* payload, size_t length) {
    std::vector<ListedItem> listed;
    // Each record is prefix, suffix, a 16-bit type at byte 2 and a packed quantity in bytes 4-6;
    // trailing bytes short of a record are ignored.
    for (size_t at = 0; at + kItemListRecordSize <= length; at += kItemListRecordSize) {
        const uint8_t* r = payload + at;
        listed.push_back({r[0], r[1], protocol::ReadLe16(r + 2), protocol::ReadPacked23(r + 4)});
    }
    return listed;
}

}  // namespace items
