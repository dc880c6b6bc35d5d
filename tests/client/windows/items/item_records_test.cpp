// The readers of the belongings' messages: a table of inventory records (presence bits, quantities,
// property bits, custom parts), the equipment layout, bank records, and the cut payloads of every
// record list, which must end the message without reading past it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/unique_names.h"
#include "protocol/number_encodings.h"
#include "windows/items/item_records.h"

namespace {

using Bytes = std::vector<uint8_t>;
using namespace items;

// Packed15 as the readers take it: below 128, one byte with 0x80 set; otherwise two bytes, high
// then low. Example: 7 gives {0x87}, and 300 gives {0x01, 0x2C}. Every value passed in this file
// is below 0x8000, so the two-byte form never starts with 0x80 set.
Bytes P15(uint32_t value) {
    if (value < 128) return {static_cast<uint8_t>(0x80 | value)};
    return {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value & 0xFF)};
}
// Three bytes from the protocol's own writer, so the expected bytes follow its layout for this
// width.
Bytes P23(uint32_t value) {
    uint8_t b[3];
    protocol::WritePacked23(value, b);
    return Bytes(b, b + 3);
}
// Four bytes from the protocol's own writer.
Bytes P31(uint32_t value) {
    uint8_t b[4];
    protocol::WritePacked31(value, b);
    return Bytes(b, b + 4);
}
// Joins the parts in order into one message.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}
// The string's bytes alone, with no length or terminator; callers put any length byte in front.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Size of the item type table passed to the readers; a record type above it leaves its slot empty.
constexpr int32_t kTypeCount = 40;

// A record's first byte holds the slot number (1 to 24, stored at index slot - 1) in its low five
// bits, with flags 0x20, 0x40 and 0x80 that leave fields out: 0x40 drops c, and with 0x20 and 0x80
// both set, d and e are absent. Flag byte 24 has none of them, so a to e are all read.
TEST(InventoryRecords, DecodesEachField) {
    struct Case {
        const char* what;
        Bytes record;
        int32_t slot;
        InventorySlot expected;
    };
    // Case two: c = 2 << 7 | 5 = 261; 261 >> 7 = 2 adds 2 * 65536 to 0x1234, and 261 & 0x7F = 5 is
    // p1. Case three: d = 3 << 1 | 100 << 8 gives p2 = 3 and p4 = 100; e = 200 << 7 | 55 gives p3
    // = 200 and p5 = 55.
    const Case cases[] = {
        {"all fields absent", Cat({{0x40 | 0x20 | 0x80 | 3}, P15(7), P15(1)}), 2, {true, 7, 1, {0, 0, 0, 0, 0}, 0}},
        {"quantity's high part in c, p1 in its low bits",
         Cat({{0x20 | 0x80 | 1}, P15(19), P15(0x1234), P15((2u << 7) | 5)}), 0,
         {true, 19, 2 * 128 * 256 + 0x1234, {5, 0, 0, 0, 0}, 0}},
        {"d: prefix, suffix; e: maximum durability and durability",
         Cat({{24}, P15(9), P15(1), P15(0), P15((3u << 1) | (100u << 8)), P15((200u << 7) | 55)}), 23,
         {true, 9, 1, {0, 3, 200, 100, 55}, 0}},
        {"a's bits 13 and 14 are the top bits of p4 and p5",
         Cat({{2}, P15(9 | (1u << 13) | (1u << 14)), P15(1), P15(0), P15(4u << 8), P15(6)}), 1,
         {true, 9, 1, {0, 0, 0, 4 | 0x80, 6 | 0x80}, 0}},
    };
    for (const Case& c : cases) {
        Inventory inventory;
        EXPECT_TRUE(ReadInventory(c.record.data(), c.record.size(), kTypeCount, &inventory)) << c.what;
        // Slot numbers in records count from 1, so record slot 3 is checked at index 2.
        const InventorySlot& s = inventory.slots[static_cast<size_t>(c.slot)];
        EXPECT_TRUE(s.present) << c.what;
        EXPECT_EQ(s.type, c.expected.type) << c.what;
        EXPECT_EQ(s.quantity, c.expected.quantity) << c.what;
        // All five property values are compared; the expected custom field is not checked here.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(s.p[i], c.expected.p[i]) << c.what << " p" << i + 1;
    }
}

TEST(InventoryRecords, CustomRecordsReplaceByNumberAndBadRecordsAreSkipped) {
    client::data::ClearUniqueNames();
    // Flag byte 3 puts the record in slot 3 (index 2) with every field present. Here d is 1, while
    // the plain records above keep d's low bit clear, and a custom part follows: its number, a
    // length byte and the name.
    auto withCustom = [](uint8_t flags, uint32_t number, const std::string& name) {
        return Cat({{flags}, P15(32), P15(1), P15(0), P15(1), P15(0), P15(number),
                    {static_cast<uint8_t>(name.size())}, Text(name)});
    };
    Inventory inventory;
    Bytes first = withCustom(3, 9, "Old Ring");
    ASSERT_TRUE(ReadInventory(first.data(), first.size(), kTypeCount, &inventory));
    EXPECT_EQ(inventory.slots[2].custom, 9);
    // The reader stores the name in the shared unique name table under the custom number.
    EXPECT_EQ(client::data::UniqueName(9), "Old Ring");
    // The next message names the item anew: the lookup shows the new name, not the stale one.
    Bytes second = withCustom(3, 9, "Renamed Ring");
    ASSERT_TRUE(ReadInventory(second.data(), second.size(), kTypeCount, &inventory));
    EXPECT_EQ(client::data::UniqueName(9), "Renamed Ring");

    // A custom part with bit 0x20 carries no record; a slot of 0 or above 24 is read and skipped;
    // a type beyond the table leaves its slot empty; the slots before them are kept.
    Bytes mixed = Cat({{0x40 | 0x80 | 5}, P15(20), P15(2), P15(1), P15(4), {0x20},
                       {0x40 | 0x20 | 0x80 | 0}, P15(3), P15(1),
                       {0x40 | 0x20 | 0x80 | 30}, P15(3), P15(1),
                       {0x40 | 0x20 | 0x80 | 6}, P15(kTypeCount + 1), P15(1),
                       {0x40 | 0x20 | 0x80 | 7}, P15(3), P15(1)});
    ASSERT_TRUE(ReadInventory(mixed.data(), mixed.size(), kTypeCount, &inventory));
    EXPECT_TRUE(inventory.slots[4].present);
    EXPECT_EQ(inventory.slots[4].custom, 4);
    EXPECT_FALSE(inventory.slots[5].present);
    EXPECT_TRUE(inventory.slots[6].present);
    EXPECT_FALSE(inventory.slots[2].present) << "every message replaces the whole inventory";
    // The name table is shared, so it is emptied again for the tests that follow.
    client::data::ClearUniqueNames();
}

TEST(InventoryRecords, ACutRecordEndsTheMessage) {
    // Record for slot 1 (index 0) with every field and a custom part; 300 and 400 take the
    // two-byte form, so a cut can also fall inside a number.
    const Bytes whole = Cat({{1}, P15(300), P15(400), P15(0), P15(1), P15(0), P15(9), {5}, Text("Ring!")});
    // A cut of 0 would leave a complete one-record message, so the loop starts at 1.
    for (size_t cut = 1; cut < whole.size(); ++cut) {
        Bytes payload = Cat({{0x40 | 0x20 | 0x80 | 4}, P15(3), P15(1)});
        payload.insert(payload.end(), whole.begin(), whole.begin() + static_cast<long>(cut));
        // A copy the exact size of the cut payload: a read past its end is caught by the sanitizer.
        std::vector<uint8_t> exact(payload);
        Inventory inventory;
        // A cut record makes the reader report failure, yet the whole record before it (index 3)
        // is still stored and nothing of the cut one (index 0) is.
        EXPECT_FALSE(ReadInventory(exact.data(), exact.size(), kTypeCount, &inventory)) << cut;
        EXPECT_TRUE(inventory.slots[3].present) << cut;
        EXPECT_FALSE(inventory.slots[0].present) << cut;
    }
}

TEST(EquipmentRecords, LayoutChargesAndShortMessages) {
    // Fixed layout: id 1 takes bytes 0 to 7; six-byte entries follow from byte 8, with ids 2 and 3
    // at bytes 8 and 14, id 0 at 20 and id 7 at 44. Types are two bytes, low first. Byte 50 is the
    // gender and byte 51 the attack rate.
    Bytes payload(kEquipmentMessageSize, 0);
    auto put = [&](size_t at, int type) {
        payload[at] = static_cast<uint8_t>(type);
        payload[at + 1] = static_cast<uint8_t>(type >> 8);
    };
    put(0, 2);          // id 1, charges 9, suffix 12: the charges stay
    put(2, 9);
    // Bytes 4 to 7 of id 1: prefix 1, suffix 12, then 30 and 40; of the last two, only the 40 is
    // checked, as the maximum durability.
    payload[4] = 1, payload[5] = 12, payload[6] = 30, payload[7] = 40;
    put(8, 10);         // id 2
    put(14, 9);         // id 3, suffix 40: no charges kept (only id 1 has them anyway)
    put(20, 15);        // id 0
    put(44, kTypeCount + 1);  // id 7: beyond the table, empty
    payload[50] = 1;
    payload[51] = 12;
    Equipment equipment;
    ASSERT_TRUE(ReadEquipment(payload.data(), payload.size(), kTypeCount, &equipment));
    EXPECT_EQ(equipment.slots[1].type, 2);
    EXPECT_EQ(equipment.slots[1].charges, 9);
    EXPECT_EQ(equipment.slots[1].prefix, 1);
    EXPECT_EQ(equipment.slots[1].maximumDurability, 40);
    EXPECT_EQ(equipment.slots[2].type, 10);
    EXPECT_EQ(equipment.slots[3].type, 9);
    EXPECT_EQ(equipment.slots[0].type, 15);
    EXPECT_EQ(equipment.slots[7].type, 0);
    EXPECT_EQ(equipment.gender, 1);
    EXPECT_EQ(equipment.attackRate, 12);

    payload[5] = 30;  // a suffix of 30 or more: charges replaced by 0
    ASSERT_TRUE(ReadEquipment(payload.data(), payload.size(), kTypeCount, &equipment));
    EXPECT_EQ(equipment.slots[1].charges, 0);

    const Bytes shortMessage(payload.begin(), payload.end() - 1);
    EXPECT_FALSE(ReadEquipment(shortMessage.data(), shortMessage.size(), kTypeCount, &equipment));
    EXPECT_EQ(equipment.slots[1].type, 2) << "a short message changes nothing";
}

// A bank message is the kind byte and the gold in Packed31, then records made of a slot byte and a
// packed15 word whose low bits give the type: 0x2000 brings a quantity and 0x4000 three bytes of
// charges, prefix and suffix, with the quantity first when both are set. Bank slots are stored at
// the slot byte itself, from 0 to 47.
TEST(BankRecords, TableOfRecordsAndBadSlots) {
    struct Case {
        const char* what;
        Bytes record;
        int32_t slot;
        BankSlot expected;
    };
    // In the third case, P15(1) and then 0 give 1 * 256 + 0 = 256, followed by charges 1, prefix 0
    // and suffix 0.
    const Case cases[] = {
        {"type 5 with quantity 0x81 x 256 + 2 (0x81 is packed15 1)", Cat({{3}, P15(0x2005), {0x81, 2}}), 3, {5, 258}},
        {"properties without quantity", Cat({{47}, P15(0x4000 | 9), {4, 2, 7}}), 47, {9, 0, 4, 2, 7}},
        {"both", Cat({{0}, P15(0x6000 | 19), P15(1), {0}, {1, 0, 0}}), 0, {19, 256, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        const Bytes payload = Cat({{1}, P31(1234), c.record});
        BankContents bank;
        ASSERT_TRUE(ReadBank(payload.data(), payload.size(), &bank)) << c.what;
        const BankSlot& s = bank.slots[static_cast<size_t>(c.slot)];
        EXPECT_EQ(s.type, c.expected.type) << c.what;
        EXPECT_EQ(s.quantity, c.expected.quantity) << c.what;
        EXPECT_EQ(s.charges, c.expected.charges) << c.what;
        EXPECT_EQ(s.prefix, c.expected.prefix) << c.what;
        EXPECT_EQ(s.suffix, c.expected.suffix) << c.what;
        EXPECT_EQ(bank.gold, 1234u);
        EXPECT_EQ(bank.kind, 1);
    }
    // No records: every slot empty, the gold taken. A slot beyond the vault is skipped; a cut record
    // ends the message.
    BankContents bank;
    // A slot filled before the message, to show that a message without records empties it.
    bank.slots[7].type = 3;
    // A message of only the kind and the gold; 9000001 is stored unchanged.
    Bytes empty = Cat({{2}, P31(9000001)});
    ASSERT_TRUE(ReadBank(empty.data(), empty.size(), &bank));
    EXPECT_EQ(bank.slots[7].type, 0);
    EXPECT_EQ(bank.gold, 9000001u);
    // Slot 48 is one past the last index, 47; its type 3 is read and dropped, and the record after
    // it, for slot 1, is still stored.
    Bytes beyond = Cat({{2}, P31(5), {48}, P15(3), {1}, P15(4)});
    ASSERT_TRUE(ReadBank(beyond.data(), beyond.size(), &bank));
    EXPECT_EQ(bank.slots[1].type, 4);
    // 0x6003 asks for both quantity and properties, but only the quantity follows.
    Bytes cut = Cat({{2}, P31(5), {1}, P15(0x6003), P15(1)});
    EXPECT_FALSE(ReadBank(cut.data(), cut.size(), &bank));
    // Four bytes hold the kind and only three of the gold's four, so even the header is cut.
    Bytes header(4, 0);
    EXPECT_FALSE(ReadBank(header.data(), header.size(), &bank));
}

// The header's last two bytes, 9 and 1, read low first as 0x0109. Each offer is 13 bytes: a
// number, a two-byte type, two bytes ending in the suffix, then the Packed31 quantity and price.
// Unlike the inventory, a cut offer is dropped while the message still reads as valid.
TEST(ShopAndListRecords, OnlyWholeRecordsAreRead) {
    const Bytes offer = Cat({{4}, {19, 0}, {1, 2}, P31(5), P31(8000030)});
    Bytes payload = Cat({{3, 7, 9, 1}, offer, offer});
    // Cut 0 keeps both offers; any cut from 1 to 12 bytes leaves only the first offer.
    for (size_t cut = 0; cut < offer.size(); ++cut) {
        std::vector<uint8_t> exact(payload.begin(), payload.end() - static_cast<long>(cut));
        Shop shop;
        ASSERT_TRUE(ReadShop(exact.data(), exact.size(), &shop));
        EXPECT_EQ(shop.offers.size(), cut == 0 ? 2u : 1u) << cut;
        EXPECT_EQ(shop.offers[0].price, 8000030u);
        EXPECT_EQ(shop.offers[0].quantity, 5u);
        EXPECT_EQ(shop.offers[0].type, 19);
        EXPECT_EQ(shop.offers[0].suffix, 2);
        EXPECT_EQ(shop.map, 3);
        EXPECT_EQ(shop.value, 0x0109);
        EXPECT_TRUE(shop.secondLayout);
    }

    // Seven bytes per listed item: type 19 in bytes 2 and 3, low first, and a Packed23 quantity,
    // here 70000, which is more than 16 bits hold.
    const Bytes listed = Cat({{1, 2, 19, 0}, P23(70000)});
    Bytes list = Cat({listed, listed});
    for (size_t cut = 0; cut < listed.size(); ++cut) {
        std::vector<uint8_t> exact(list.begin(), list.end() - static_cast<long>(cut));
        const std::vector<ListedItem> items = ReadItemList(exact.data(), exact.size());
        ASSERT_EQ(items.size(), cut == 0 ? 2u : 1u);
        EXPECT_EQ(items[0].quantity, 70000u);
        EXPECT_EQ(items[0].type, 19);
    }
}

TEST(ConversationRecords, ChoicesSpeakerAndCutFixtures) {
    // A choice is a two-byte length, low first, then its text.
    auto choice = [](const std::string& s) { return Cat({{static_cast<uint8_t>(s.size()), 0}, Text(s)}); };
    // Header: id 7 in two bytes, map 3, and text length 5 in two bytes. After the text come a
    // choice count of 2 and nine bytes the checks do not depend on. The speaker is whatever
    // follows the last choice.
    const Bytes whole = Cat({{7, 0, 3, 5, 0}, Text("Hello"), {2}, Bytes(9, 0xEE), choice("Buy"), choice("Bye"),
                             Text("Keeper")});
    Conversation c;
    ASSERT_TRUE(ReadConversation(whole.data(), whole.size(), &c));
    EXPECT_EQ(c.id, 7);
    EXPECT_EQ(c.map, 3);
    EXPECT_EQ(c.text, "Hello");
    EXPECT_EQ(c.choices, (std::vector<std::string>{"Buy", "Bye"}));
    EXPECT_EQ(c.speaker, "Keeper");

    // With a count of 0, no choice is read; the speaker still comes right after the nine bytes.
    const Bytes none = Cat({{7, 0, 3, 5, 0}, Text("Hello"), {0}, Bytes(9, 0), Text("Keeper")});
    ASSERT_TRUE(ReadConversation(none.data(), none.size(), &c));
    EXPECT_TRUE(c.choices.empty());
    EXPECT_EQ(c.speaker, "Keeper");

    // Cut anywhere: never read past the end; a cut text refuses the message, a cut choice ends it.
    for (size_t length = 0; length < whole.size(); ++length) {
        std::vector<uint8_t> exact(whole.begin(), whole.begin() + static_cast<long>(length));
        Conversation cut;
        const bool read = ReadConversation(exact.data(), exact.size(), &cut);
        // Five header bytes plus the five of "Hello" make 10. Shorter lengths cut the header or
        // the text and are refused. From 10 on, the message is kept with whatever whole choices
        // fit, even when the count byte itself is missing.
        EXPECT_EQ(read, length >= 10) << length;
        if (read) EXPECT_LE(cut.choices.size(), 2u);
    }
}

}  // namespace
