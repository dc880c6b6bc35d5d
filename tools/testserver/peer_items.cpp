// The character's belongings and the village's keepers of goods: a per-session inventory, worn
// equipment, a purse and a bank vault; every item request (use, move, drop, drop an amount, take
// off) answered with the new inventory, equipment and ground items; the shopkeeper's conversation,
// whose choices open his shop (a deal buys into the inventory) or the bank vault (deposits and
// withdrawals of items and gold, the server correcting a deposit to what the purse holds).
//
// Script lines:
//   items                  all of the above for every character that enters (the talk needs "character")
//   items-gold <n>         the purse at entry
//   items-list <ms>        an item list this long after the character entered
//   items-trade <ms>       the knight (player slot 20) opens a trade this long after the character entered:
//                          he offers two loaves of bread, accepts whatever the client offers, and
//                          the trade completes a moment after the client accepts too
//
// The encoders here are the peer's own: they are written from the message layouts, apart from the
// client's readers, so that one side's mistake shows against the other.
#include <algorithm>
#include <iterator>
#include <sstream>

#include "peer_internal.h"
#include "peer_village.h"

namespace testserver {

// Per-session belongings, created by StartItems only when the "items" options are on and kept in
// Session::items; every entry point below returns early while that pointer is null, so a character
// without items gets empty notes and no sends.
struct ItemsSession {
    struct Item {
        int type = 0;  // 0: empty
        int quantity = 0;
        int charges = 0, prefix = 0, suffix = 0, durability = 0, maximumDurability = 0;
        int custom = 0;  // custom-data number; its record is sent with the item
    };
    // Client slots are 1-24 and sit at index slot-1; a type of 0 marks the slot empty, so `= {}`
    // is how an item is removed.
    Item inventory[24];
    // Indexed by the equipment ids that WornAt returns (0-7); the take-off request addresses these
    // ids directly.
    Item equipment[8];
    // Unlike the inventory, the client addresses vault slots 0-47 directly, with no offset.
    Item bank[48];
    uint32_t gold = 0;
    uint32_t bankGold = 0;
    // Time base for the timed trade and item list in ServiceItems.
    uint32_t enteredMs = 0;
    bool listSent = false;
    // Each ground drop takes the next id, so ids 200, 201, ... are never reused within a session.
    int nextGroundId = 200;
    // The trade with the knight.
    bool tradeOffered = false, trading = false, clientAccepted = false, botAccepted = false;
    // Filled by a trade offer request; CompleteTrade clears these slots in whole.
    int clientOffer[4] = {};  // inventory slots 1-24, 0: none
    // Raised on each new client offer; an acceptance must quote the current value or it is turned
    // down as stale.
    uint32_t revision = 1;
    // PeerNow() time at which ServiceItems completes the trade; set only when both sides have
    // accepted.
    uint32_t completeAtMs = 0;  // 0: not completing
    // Counted for the completion log line only.
    int refreshes = 0;
};

namespace {

// Channels are matched on the client's packets in HandleItemsPacket or used as the channel of the
// peer's sends.
constexpr uint8_t kInventoryChannel = 150, kEquipmentChannel = 71, kBankChannel = 38, kShopChannel = 79,
                  kConversationChannel = 78, kItemListChannel = 49, kItemRequestChannel = 11, kBankRequestChannel = 39,
                  kGoldRequestChannel = 17, kChoiceChannel = 56, kDealChannel = 57, kGroundChannel = 10,
                  kStatusChannel = 42, kCharacterLookChannel = 74;
// kConversationId is written into the keeper's conversation and checked on the answer, so answers
// to other conversations are logged as "not ours".
constexpr int kConversationId = 7, kShopNumber = 3, kBankKind = 1;
// kTradeChannel shares its number with kDealChannel; the first is used only for the peer's sends,
// the second only matched on the client's packets.
constexpr uint8_t kTradeChannel = 57, kTradeRequestChannel = 16;
constexpr int kTradePartner = 20;  // the knight of the village's bots
constexpr int kBotOfferType = 24, kBotOfferCount = 2;  // two loaves of bread
// Delay between both sides accepting and the trade completing, measured against PeerNow().
constexpr uint32_t kTradeCompletesAfterMs = 1500;
// A non-zero custom number makes SendInventory append this number and the name below to the item's
// record.
constexpr int kCustomNumber = 5;
const char* const kCustomName = "Wren's Heirloom";
// The village's item types (datakit's game data): a few the demo uses by name.
constexpr int kShortSword = 1, kLongSword = 2, kKiteShield = 9, kLeatherArmour = 10, kPlateMail = 12,
              kLeatherCap = 15, kHealthPotion = 19, kBread = 24, kRing = 32;
// Placed by StartItems only when the magic options give a spellbook slot.
constexpr int kSpellbookType = 27;
// Every type not listed reads "item", which PeerItemName passes on to the market and the post.
const char* ItemName(int type) {
    switch (type) {
        case kShortSword: return "Short Sword";
        case kLongSword: return "Long Sword";
        case kKiteShield: return "Kite Shield";
        case kLeatherArmour: return "Leather Armour";
        case kPlateMail: return "Plate Mail";
        case kLeatherCap: return "Leather Cap";
        case kHealthPotion: return "Health Potion";
        case kBread: return "Loaf of Bread";
        case kRing: return "Ring of the Magi";
        default: return "item";
    }
}

// One line of the shopkeeper's stock: the number a deal quotes, the item type, how many it yields
// and its price in purse gold.
struct Offer {
    int number, type, quantity;
    uint32_t price;
};
// For example, a deal quoting 2 buys one Long Sword for 120 gold; numbers not in this table are
// answered "no offer".
constexpr Offer kOffers[] = {{1, kHealthPotion, 5, 30}, {2, kLongSword, 1, 120}, {3, kPlateMail, 1, 400}};

// Where an item is worn: the equipment id for the item type, -1 for what is not worn.
int WornAt(int type) {
    // Types map to equipment ids by range: 1-7 to 1, 8 and 9 to 3, 10-13 to 2, 14 and 15 to 0, 16
    // to 5, 17 and 18 to 7, 32 to 4; no type maps to 6, so equipment[6] stays empty.
    if (type >= 1 && type <= 7) return 1;
    if (type == 8 || type == kKiteShield) return 3;
    if (type >= kLeatherArmour && type <= 13) return 2;
    if (type == 14 || type == kLeatherCap) return 0;
    if (type == 16) return 5;
    if (type == 17 || type == 18) return 7;
    if (type == kRing) return 4;
    return -1;
}

// Three bytes: bits 15 and up, then the low byte, then bits 8-14. For 40000 that is 1, 64, 28;
// values up to 8388607 fit.
void PutPacked23(Bytes& out, uint32_t value) {
    out.insert(out.end(), {static_cast<uint8_t>(value >> 15), static_cast<uint8_t>(value & 0xFF),
                           static_cast<uint8_t>((value >> 8) & 0x7F)});
}
// A leading byte of whole 8,000,000s, then the rest as packed23; 1000 gives 0, then 0, 232, 3.
void PutPacked31(Bytes& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value / 8000000u));
    PutPacked23(out, value % 8000000u);
}
// Reads back what PutPacked23 wrote: 1*32768 + 28*256 + 64 = 40000.
uint32_t Packed23At(const Bytes& b, size_t at) { return b[at] * 32768u + b[at + 2] * 256u + b[at + 1]; }

// Status text goes out raw, with no length prefix.
void SendStatus(TestPeer* peer, Session* session, const std::string& text) {
    SendToSession(peer, session, kStatusChannel, Bytes(text.begin(), text.end()));
}

// Only non-empty slots get a record, so an empty inventory sends an empty payload.
void SendInventory(TestPeer* peer, Session* session, const ItemsSession& s) {
    Bytes b;
    for (int slot = 0; slot < 24; ++slot) {
        const ItemsSession::Item& item = s.inventory[slot];
        if (item.type == 0) continue;
        b.push_back(static_cast<uint8_t>(slot + 1));  // every field present
        // The type keeps bits 0-12; bits 13 and 14 carry the high (0x80) bits of suffix and
        // durability, which the later fields hold only 7 bits of.
        const uint32_t a = static_cast<uint32_t>(item.type) | ((item.suffix & 0x80) ? 1u << 13 : 0) |
                           ((item.durability & 0x80) ? 1u << 14 : 0);
        PutPacked15(b, a);
        PutPacked15(b, static_cast<uint32_t>(item.quantity) & 0x7FFF);
        // Charges keep 7 bits; bits 15 and up of the quantity ride above them, so quantities past
        // 32767 survive.
        PutPacked15(b, static_cast<uint32_t>(item.charges & 0x7F) | ((static_cast<uint32_t>(item.quantity) >> 15) << 7));
        // Bit 0 flags the custom record that follows the fixed fields.
        const uint32_t d = (static_cast<uint32_t>(item.prefix & 0x7F) << 1) | (static_cast<uint32_t>(item.suffix & 0x7F) << 8) |
                           (item.custom != 0 ? 1u : 0u);
        PutPacked15(b, d);
        // For the starting Short Sword (durability 30 of 30) this is 30<<7 | 30 = 3870.
        PutPacked15(b, (static_cast<uint32_t>(item.maximumDurability) << 7) | static_cast<uint32_t>(item.durability & 0x7F));
        if (item.custom != 0) {
            PutPacked15(b, static_cast<uint32_t>(item.custom));
            const std::string name = kCustomName;
            b.push_back(static_cast<uint8_t>(name.size()));
            b.insert(b.end(), name.begin(), name.end());
        }
    }
    SendToSession(peer, session, kInventoryChannel, b);
}

// The own figure as the others see it, dressed in what it wears: the weapon it is drawn with is the
// one the client's attacks go by (a bow shoots).
void SendOwnLook(TestPeer* peer, Session* session, const ItemsSession& s) {
    // Static, so the revision counter is shared by every session and raised on each send; the
    // first look sent carries 2.
    static uint16_t revision = 1;
    Bytes b;
    PutLe16(b, ++revision);
    b.insert(b.end(), {kOwnVillageSlot, 0, 0, 1});
    // After two fixed values come the worn types in the order body, head, shield, id 5, id 7,
    // weapon.
    for (int value : {120, 40, s.equipment[2].type, s.equipment[0].type, s.equipment[3].type, s.equipment[5].type,
                      s.equipment[7].type, s.equipment[1].type})
        PutPacked15(b, static_cast<uint32_t>(value));
    b.push_back(0x02);
    SendToSession(peer, session, kCharacterLookChannel, b);
}

void SendEquipment(TestPeer* peer, Session* session, const ItemsSession& s) {
    Bytes b;
    // Every field after the type is one byte, so values above 255 are cut to their low 8 bits.
    auto put = [&](int id, bool withCharges) {
        const ItemsSession::Item& item = s.equipment[id];
        PutLe16(b, item.type);
        if (withCharges) PutLe16(b, item.charges);
        b.insert(b.end(), {static_cast<uint8_t>(item.prefix), static_cast<uint8_t>(item.suffix),
                           static_cast<uint8_t>(item.durability), static_cast<uint8_t>(item.maximumDurability)});
    };
    // The weapon (id 1) goes first and is the only one that carries its charges.
    put(1, true);
    for (int id : {2, 3, 0, 4, 5, 6, 7}) put(id, false);
    b.push_back(0);   // gender
    b.push_back(12);  // attack rate
    SendToSession(peer, session, kEquipmentChannel, b);
}

void SendBank(TestPeer* peer, Session* session, const ItemsSession& s) {
    // The vault's kind byte, then its gold as packed31.
    Bytes b = {static_cast<uint8_t>(kBankKind)};
    PutPacked31(b, s.bankGold);
    for (int slot = 0; slot < 48; ++slot) {
        const ItemsSession::Item& item = s.bank[slot];
        if (item.type == 0) continue;
        b.push_back(static_cast<uint8_t>(slot));
        // Bits 13 and 14 are always set here, unlike the inventory, where they carry data.
        PutPacked15(b, static_cast<uint32_t>(item.type) | 1u << 13 | 1u << 14);
        // The quantity is split: bits 8 and up as packed15, then the low byte. Two loaves give 0,
        // then 2.
        PutPacked15(b, static_cast<uint32_t>(item.quantity) >> 8);
        b.push_back(static_cast<uint8_t>(item.quantity & 0xFF));
        b.insert(b.end(), {static_cast<uint8_t>(item.charges), static_cast<uint8_t>(item.prefix),
                           static_cast<uint8_t>(item.suffix)});
    }
    SendToSession(peer, session, kBankChannel, b);
}

// Answers numbered 1 and 2 pick the first two choices here; HandleItemsPacket opens the shop or
// the vault for them.
void SendConversation(TestPeer* peer, Session* session) {
    const std::string text = "Good day! I sell potions, blades and armour, and I keep the village's vault.";
    const std::string choices[] = {"Show me your wares.", "I would like to see my vault.", "Farewell."};
    const std::string speaker = "Shopkeeper";
    Bytes b;
    PutLe16(b, kConversationId);
    b.push_back(static_cast<uint8_t>(session->map));
    PutLe16(b, static_cast<int>(text.size()));
    b.insert(b.end(), text.begin(), text.end());
    b.push_back(static_cast<uint8_t>(std::size(choices)));
    // Nine zero bytes between the choice count and the first choice.
    b.insert(b.end(), 9, 0);
    for (const std::string& choice : choices) {
        PutLe16(b, static_cast<int>(choice.size()));
        b.insert(b.end(), choice.begin(), choice.end());
    }
    // The speaker's name has no length and runs to the end of the payload, so it has to stay the
    // last field.
    b.insert(b.end(), speaker.begin(), speaker.end());
    SendToSession(peer, session, kConversationChannel, b);
}

void SendShop(TestPeer* peer, Session* session) {
    // Map, shop number and two zero bytes, then one record per offer.
    Bytes b = {static_cast<uint8_t>(session->map), static_cast<uint8_t>(kShopNumber), 0, 0};
    for (const Offer& offer : kOffers) {
        b.push_back(static_cast<uint8_t>(offer.number));
        PutLe16(b, offer.type);
        b.insert(b.end(), {0, 0});
        PutPacked31(b, static_cast<uint32_t>(offer.quantity));
        PutPacked31(b, offer.price);
    }
    SendToSession(peer, session, kShopChannel, b);
}

// Index of the first empty slot, or -1 when all `count` slots hold something.
int FreeSlot(const ItemsSession::Item* items, int count) {
    for (int i = 0; i < count; ++i)
        if (items[i].type == 0) return i;
    return -1;
}

// Only potions and bread merge into stacks; every other item takes a slot of its own, with
// quantity 0.
bool Stackable(int type) { return type == kHealthPotion || type == kBread; }

// Puts an item into the inventory: on a stack of its kind, else in the first free slot.
// The inventory slot (1-24) that took the item, 0 when the inventory is full.
int Give(ItemsSession& s, const ItemsSession::Item& item) {
    // A stackable item joins the first stack of its type with no upper limit. Buying 5 potions
    // onto the starting 5 leaves 10 in slot 2, and 2 is returned.
    if (Stackable(item.type))
        for (size_t i = 0; i < std::size(s.inventory); ++i)
            if (s.inventory[i].type == item.type) {
                s.inventory[i].quantity += item.quantity;
                return static_cast<int>(i) + 1;
            }
    const int free = FreeSlot(s.inventory, 24);
    // Callers test the result as a bool, so 0 doubles as "refused" and nothing changes.
    if (free < 0) return 0;
    s.inventory[free] = item;
    return free + 1;
}

void SendGroundItem(TestPeer* peer, Session* session, ItemsSession& s, int type) {
    // A '+' record: a fresh ground id, the two fixed values 257 and 259, the item type, two zero
    // bytes.
    Bytes b = {'+'};
    PutLe16(b, s.nextGroundId++);
    PutLe16(b, 257);
    PutLe16(b, 259);
    PutLe16(b, type);
    b.insert(b.end(), {0, 0});
    SendToSession(peer, session, kGroundChannel, b);
}

std::string Describe(const ItemsSession::Item& item) {
    std::string text = ItemName(item.type);
    // Gives "3 x Loaf of Bread"; a quantity of 0 or 1 shows the name alone.
    if (item.quantity > 1) text = std::to_string(item.quantity) + " x " + text;
    return text;
}

std::string HandleItemRequest(TestPeer* peer, Session* session, ItemsSession& s, const Bytes& p) {
    if (p.empty()) return "item request without a code";
    // Maps a client slot byte 1-24 to its index 0-23, and gives -1 for any other value or when the
    // packet is too short.
    auto slotAt = [&](size_t at) { return at < p.size() && p[at] >= 1 && p[at] <= 24 ? p[at] - 1 : -1; };
    std::string note;
    switch (p[0]) {
        // 'C' uses an item: wearable types are put on, anything else loses one from its quantity.
        case 'C': {
            const int slot = slotAt(1);
            if (p.size() != 2 || slot < 0 || s.inventory[slot].type == 0) return "use of an empty or unknown slot";
            ItemsSession::Item& item = s.inventory[slot];
            const int worn = WornAt(item.type);
            if (worn >= 0) {
                note = "use slot " + std::to_string(slot + 1) + ": " + Describe(item) + " worn";
                // A swap, so whatever was worn in that equipment id lands in the used inventory
                // slot.
                std::swap(item, s.equipment[worn]);
                SendEquipment(peer, session, s);
                SendOwnLook(peer, session, s);
            } else {
                note = "use slot " + std::to_string(slot + 1) + ": one " + ItemName(item.type) + " used";
                // Non-stackables hold 0, so the decrement takes them to -1 and the slot is
                // cleared; 5 potions become 4.
                if (--item.quantity <= 0) item = {};
            }
            break;
        }
        // 'Y' moves an item only into an empty slot; there is no swap or merge.
        case 'Y': {
            const int from = slotAt(1), to = slotAt(2);
            if (p.size() != 3 || from < 0 || to < 0) return "move of the wrong form";
            if (s.inventory[from].type == 0 || s.inventory[to].type != 0) return "move refused: source empty or target taken";
            std::swap(s.inventory[from], s.inventory[to]);
            note = "move slot " + std::to_string(from + 1) + " to slot " + std::to_string(to + 1);
            break;
        }
        // 'B' drops the whole slot in 2 bytes; 'E' drops an amount in 5: code, slot, then packed23
        // at bytes 2-4.
        case 'B':
        case 'E': {
            const int slot = slotAt(1);
            if (slot < 0 || s.inventory[slot].type == 0) return "drop of an empty or unknown slot";
            ItemsSession::Item& item = s.inventory[slot];
            // Non-stackables count as one, so they can only be dropped whole.
            int amount = std::max(1, item.quantity);
            if (p[0] == 'E') {
                if (p.size() != 5) return "drop amount of the wrong size";
                amount = static_cast<int>(Packed23At(p, 2));
                // For 3 bread an amount of 2 passes and leaves 1; 0 or 4 is refused with nothing
                // changed.
                if (amount < 1 || amount > std::max(1, item.quantity)) return "drop amount " + std::to_string(amount) + " refused";
                note = "drop " + std::to_string(amount) + " of slot " + std::to_string(slot + 1) + " (" + Describe(item) + ")";
            } else {
                if (p.size() != 2) return "drop of the wrong size";
                note = "drop slot " + std::to_string(slot + 1) + " (" + Describe(item) + ")";
            }
            // One ground record per drop whatever the amount, sent before the quantity is reduced.
            SendGroundItem(peer, session, s, item.type);
            item.quantity -= amount;
            if (item.quantity <= 0) item = {};
            break;
        }
        // 'D' takes off equipment id p[1] (0-7) into the first free inventory slot; the swap
        // leaves the equipment id empty.
        case 'D': {
            if (p.size() != 2 || p[1] > 7) return "take-off of the wrong form";
            ItemsSession::Item& worn = s.equipment[p[1]];
            if (worn.type == 0) return "take-off of an empty equipment slot " + std::to_string(p[1]);
            const int free = FreeSlot(s.inventory, 24);
            if (free < 0) return "take-off refused: the inventory is full";
            note = "take off equipment " + std::to_string(p[1]) + " (" + ItemName(worn.type) + ") into slot " +
                   std::to_string(free + 1);
            std::swap(worn, s.inventory[free]);
            SendEquipment(peer, session, s);
            break;
        }
        // An empty note tells HandleItemsPacket's caller the packet was not handled.
        default: return "";
    }
    // Every branch that gets this far sends the inventory; refusals return above without sending.
    SendInventory(peer, session, s);
    return note + ", new inventory sent";
}

std::string HandleBankRequest(TestPeer* peer, Session* session, ItemsSession& s, const Bytes& p) {
    if (p.size() < 2) return "bank request of the wrong size";
    std::string note;
    if (p[0] == 'W') {
        // Withdrawals name a 0-based vault slot, and the item leaves the vault in whole.
        if (p.size() != 2 || p[1] >= 48 || s.bank[p[1]].type == 0) return "withdrawal from an empty bank slot";
        if (!Give(s, s.bank[p[1]])) return "withdrawal refused: the inventory is full";
        // Built before the slot is cleared, so it still describes the withdrawn item.
        note = "bank: take " + Describe(s.bank[p[1]]) + " out of slot " + std::to_string(p[1]);
        s.bank[p[1]] = {};
    } else if (p[0] == 'D') {
        // Two bytes deposit the whole slot; five add a packed23 amount, cut down to what the slot
        // holds.
        if (p.size() != 2 && p.size() != 5) return "bank deposit of the wrong size";
        const int slot = p[1] >= 1 && p[1] <= 24 ? p[1] - 1 : -1;
        if (slot < 0 || s.inventory[slot].type == 0) return "bank deposit of an empty slot";
        ItemsSession::Item& item = s.inventory[slot];
        int amount = std::max(1, item.quantity);
        // Depositing 9 of 5 potions moves all 5; an amount of 0 ends in "nothing" below.
        if (p.size() == 5) amount = std::min(static_cast<int>(Packed23At(p, 2)), amount);
        if (amount < 1) return "bank deposit of nothing";
        const int free = FreeSlot(s.bank, 48);
        if (free < 0) return "bank deposit refused: the vault is full";
        // Each deposit takes a new vault slot; stacks already in the vault are not merged with it.
        s.bank[free] = item;
        // Non-stackables keep quantity 0 in the vault, as they have in the inventory.
        s.bank[free].quantity = item.quantity > 0 ? amount : 0;
        note = "bank: put " + std::to_string(amount) + " of slot " + std::to_string(slot + 1) + " (" + ItemName(item.type) +
               ") into bank slot " + std::to_string(free);
        item.quantity -= amount;
        if (item.quantity <= 0) item = {};
    } else {
        return "bank request not understood";
    }
    SendBank(peer, session, s);
    SendInventory(peer, session, s);
    return note + ", bank and inventory sent";
}

std::string HandleGoldRequest(TestPeer* peer, Session* session, ItemsSession& s, const Bytes& p) {
    if (p.size() != 5 || (p[0] != 'D' && p[0] != 'W')) return "gold request of the wrong form";
    // The amount sits at bytes 2-4 as packed23, after the 'D' or 'W' code and one byte that is not
    // read.
    const uint32_t asked = Packed23At(p, 2);
    std::string note;
    if (p[0] == 'D') {
        // A deposit is cut to the purse: with 300 carried, asking for 500 moves 300 (purse 0,
        // vault 1300) and the status line says so.
        const uint32_t moved = std::min(asked, s.gold);
        s.gold -= moved;
        s.bankGold += moved;
        note = "bank: deposit of " + std::to_string(asked) + " gold asked, " + std::to_string(moved) + " deposited";
        if (moved != asked) SendStatus(peer, session, "You only carry " + std::to_string(moved) + " gold.");
    } else {
        // A withdrawal is cut to the vault without any status line.
        const uint32_t moved = std::min(asked, s.bankGold);
        s.bankGold -= moved;
        s.gold += moved;
        note = "bank: withdrawal of " + std::to_string(asked) + " gold asked, " + std::to_string(moved) + " withdrawn";
    }
    SendBank(peer, session, s);
    return note + " (purse " + std::to_string(s.gold) + ", vault " + std::to_string(s.bankGold) + "), bank sent";
}

std::string HandleDeal(TestPeer* peer, Session* session, ItemsSession& s, const Bytes& p) {
    if (p.size() != 2) return "deal of the wrong size";
    // The offer number is little-endian in two bytes.
    const int number = p[0] | p[1] << 8;
    for (const Offer& offer : kOffers) {
        if (offer.number != number) continue;
        std::string note = "deal: offer " + std::to_string(number) + ", " + std::to_string(offer.quantity) + " x " +
                           ItemName(offer.type) + " for " + std::to_string(offer.price) + " gold";
        // Only the purse is checked here; the vault is not drawn on for shop deals.
        if (s.gold < offer.price) {
            SendStatus(peer, session, "You cannot afford that.");
            return note + ", refused: the purse holds " + std::to_string(s.gold);
        }
        ItemsSession::Item item;
        item.type = offer.type;
        item.quantity = Stackable(offer.type) ? offer.quantity : 0;
        item.durability = item.maximumDurability = Stackable(offer.type) ? 0 : 40;
        if (!Give(s, item)) {
            SendStatus(peer, session, "Your inventory is full.");
            return note + ", refused: the inventory is full";
        }
        // Gold is taken only after Give succeeded, so a full inventory costs nothing. Buying plate
        // mail with 500 leaves 100.
        s.gold -= offer.price;
        SendInventory(peer, session, s);
        return note + ", " + std::to_string(s.gold) + " gold left, new inventory sent";
    }
    return "deal: no offer " + std::to_string(number);
}

void SendTradeOffer(TestPeer* peer, Session* session, const ItemsSession& s) {
    // A fixed 90-byte record, zero except for the fields set below.
    Bytes b(90, 0);
    b[0] = 0;
    b[13] = s.clientAccepted ? 1 : 0;
    b[14] = s.botAccepted ? 1 : 0;
    // The knight's side: one record of bread, three empty.
    b[51] = kBotOfferType;
    b[53] = kBotOfferCount;
    Bytes revision;
    // The revision takes the last three bytes, 87-89, so it must stay below 2^23.
    PutPacked23(revision, s.revision);
    std::copy(revision.begin(), revision.end(), b.begin() + 87);
    SendToSession(peer, session, kTradeChannel, b);
}

std::string HandleTradeRequest(TestPeer* peer, Session* session, ItemsSession& s, const Bytes& p) {
    // Byte 0 is '+', byte 1 the action (0-4), byte 2 the partner's player slot.
    if (p.size() < 3 || p[0] != '+') return "trade request of the wrong form";
    if (!s.trading) return "trade request without a trade";
    if (p[2] != kTradePartner) return "trade request for player " + std::to_string(p[2]) + ", not the knight";
    switch (p[1]) {
        // A refresh changes nothing but resends the current state.
        case 0:
            ++s.refreshes;
            SendTradeOffer(peer, session, s);
            return "trade refresh " + std::to_string(s.refreshes);
        case 1: {
            // Seven bytes: the header and four slot bytes; values outside 1-24 become 0, meaning
            // none.
            if (p.size() != 7) return "trade offer of the wrong size";
            std::string note = "trade: the client offers slots";
            for (int i = 0; i < 4; ++i) {
                s.clientOffer[i] = p[3 + i] >= 1 && p[3 + i] <= 24 ? p[3 + i] : 0;
                note += " " + std::to_string(s.clientOffer[i]);
            }
            // A changed offer needs a fresh acceptance, so the revision rises and the client's
            // acceptance is withdrawn.
            ++s.revision;
            s.clientAccepted = false;
            s.botAccepted = true;  // the knight takes anything
            SendTradeOffer(peer, session, s);
            return note + "; the knight accepts (revision " + std::to_string(s.revision) + ")";
        }
        case 2: {
            if (p.size() != 6) return "trade acceptance of the wrong size";
            const uint32_t revision = Packed23At(p, 3);
            // Acceptances quoting a revision from before the latest offer are refused without
            // changing anything.
            if (revision != s.revision) return "trade acceptance of revision " + std::to_string(revision) + ", stale";
            s.clientAccepted = true;
            SendTradeOffer(peer, session, s);
            // Before any offer the knight has not accepted, so the client's acceptance alone
            // starts no timer.
            if (!s.botAccepted) return "trade: the client accepts";
            // ServiceItems completes the trade 1500 ms later unless a decline or close resets this
            // first.
            s.completeAtMs = PeerNow(peer) + kTradeCompletesAfterMs;
            return "trade: the client accepts revision " + std::to_string(revision) + ", both accepted";
        }
        case 3:
            s.clientAccepted = false;
            s.completeAtMs = 0;
            SendTradeOffer(peer, session, s);
            return "trade: the client turns the trade down";
        // Closing leaves tradeOffered set, so ServiceItems never opens another trade for this
        // session.
        case 4:
            s.trading = false;
            s.completeAtMs = 0;
            return "trade closed by the client";
        default: return "trade request not understood";
    }
}

void CompleteTrade(TestPeer* peer, Session* session, ItemsSession& s) {
    std::string given;
    // A slot offered twice is cleared on its first visit and skipped on the second, so it is given
    // once.
    for (int slot : s.clientOffer) {
        if (slot == 0 || s.inventory[slot - 1].type == 0) continue;
        given += (given.empty() ? "" : ", ") + Describe(s.inventory[slot - 1]);
        s.inventory[slot - 1] = {};
    }
    ItemsSession::Item bread;
    bread.type = kBotOfferType;
    bread.quantity = kBotOfferCount;
    // Two loaves join an existing bread stack, else take the first free slot.
    Give(s, bread);
    s.trading = false;
    s.completeAtMs = 0;
    const std::string text = "Trade complete.";
    // A message record (5, then a space and the text) followed by the closing record 4.
    Bytes done = {5, ' '};
    done.insert(done.end(), text.begin(), text.end());
    SendToSession(peer, session, kTradeChannel, done);
    SendToSession(peer, session, kTradeChannel, Bytes{4});
    SendInventory(peer, session, s);
    AppendLog(peer, session, 0, {},
              "trade complete: the client gave " + (given.empty() ? std::string("nothing") : given) +
                  ", the knight gave 2 x Loaf of Bread; " + std::to_string(s.refreshes) + " refreshes; new inventory sent");
}

}  // namespace

void StartItems(TestPeer* peer, Session* session) {
    const PeerOptions::Items& options = peer->options.items;
    // Without "items" in the options the session keeps a null items pointer and every handler
    // below does nothing.
    if (!options.on) return;
    session->items = std::make_shared<ItemsSession>();
    ItemsSession& s = *session->items;
    s.enteredMs = PeerNow(peer);
    s.gold = options.gold;
    // The purse comes from the options; the vault always starts at 1000.
    s.bankGold = 1000;
    auto item = [](int type, int quantity, int durability) {
        ItemsSession::Item i;
        i.type = type;
        i.quantity = quantity;
        i.durability = i.maximumDurability = durability;
        return i;
    };
    s.inventory[0] = item(kShortSword, 0, 30);
    s.inventory[1] = item(kHealthPotion, 5, 0);
    s.inventory[2] = item(kRing, 0, 0);
    s.inventory[2].custom = kCustomNumber;
    s.inventory[3] = item(kKiteShield, 0, 50);
    s.inventory[4] = item(kBread, 3, 0);
    // A spellbook for the scribe's copy dialog (peer_magic.cpp): level 2 of Fire Bolt.
    if (const int slot = peer->options.magic.spellbookSlot; slot >= 1 && slot <= static_cast<int>(std::size(s.inventory))) {
        s.inventory[slot - 1] = item(kSpellbookType, 0, 0);
        s.inventory[slot - 1].prefix = 2;
        s.inventory[slot - 1].suffix = 1;
    }
    s.equipment[1] = item(kLongSword, 0, 40);
    s.equipment[1].prefix = 2;
    s.equipment[2] = item(kLeatherArmour, 0, 35);
    s.equipment[0] = item(kLeatherCap, 0, 20);
    s.bank[0] = item(kBread, 2, 0);
    // Inventory and equipment go out at entry; the vault is sent only when the client asks for it.
    SendInventory(peer, session, s);
    SendEquipment(peer, session, s);
    AppendLog(peer, session, 0, {},
              "items: inventory of 5 (a stack of 5 Health Potions, the custom \"" + std::string(kCustomName) +
                  "\"), 3 worn, purse " + std::to_string(s.gold) + ", vault " + std::to_string(s.bankGold));
}

void ServiceItems(TestPeer* peer, Session* session, uint32_t now) {
    if (!session->items) return;
    ItemsSession& s = *session->items;
    const int64_t tradeAt = peer->options.items.tradeAfterMs;
    // A negative time turns the trade off; the unsigned difference stays right across a wrap of
    // the millisecond clock.
    if (tradeAt >= 0 && !s.tradeOffered && now - s.enteredMs >= static_cast<uint32_t>(tradeAt)) {
        s.tradeOffered = s.trading = true;
        SendToSession(peer, session, kTradeChannel, Bytes{1, static_cast<uint8_t>(kTradePartner)});
        AppendLog(peer, session, 0, {}, "trade: the knight (player 20) opens a trade");
    }
    // The signed difference lets a deadline set just before the clock wraps still fire after it.
    if (s.completeAtMs != 0 && static_cast<int32_t>(now - s.completeAtMs) >= 0) CompleteTrade(peer, session, s);
    const int64_t listAt = peer->options.items.listAfterMs;
    // Sent once, with a record per offer: two zero bytes, the type, the quantity as packed23.
    if (listAt >= 0 && !s.listSent && now - s.enteredMs >= static_cast<uint32_t>(listAt)) {
        s.listSent = true;
        Bytes b;
        for (const Offer& offer : kOffers) {
            b.insert(b.end(), {0, 0});
            PutLe16(b, offer.type);
            PutPacked23(b, static_cast<uint32_t>(offer.quantity));
        }
        SendToSession(peer, session, kItemListChannel, b);
        AppendLog(peer, session, 0, {}, "items: an item list of " + std::to_string(std::size(kOffers)) + " sent");
    }
}

std::string TalkToKeeper(TestPeer* peer, Session* session) {
    // The return is a tail for the caller's note; it is empty without belongings.
    if (!session->items) return "";
    SendConversation(peer, session);
    return ", his conversation sent";
}

std::string HandleItemsPacket(TestPeer* peer, Session* session, uint8_t channel, const Bytes& payload) {
    if (!session->items) return "";
    ItemsSession& s = *session->items;
    switch (channel) {
        case kItemRequestChannel: return HandleItemRequest(peer, session, s, payload);
        case kBankRequestChannel: return HandleBankRequest(peer, session, s, payload);
        case kGoldRequestChannel: return HandleGoldRequest(peer, session, s, payload);
        case kDealChannel: return HandleDeal(peer, session, s, payload);
        case kTradeRequestChannel: return HandleTradeRequest(peer, session, s, payload);
        case kChoiceChannel: {
            if (payload.size() != 3) return "conversation answer of the wrong size";
            // Three bytes: the conversation id, little-endian, then the choice number.
            const int id = payload[0] | payload[1] << 8;
            std::string note = "conversation " + std::to_string(id) + ": choice " + std::to_string(payload[2]);
            if (id != kConversationId) return note + ", not ours";
            if (payload[2] == 1) {
                SendShop(peer, session);
                return note + ", the shop sent";
            }
            if (payload[2] == 2) {
                SendBank(peer, session, s);
                return note + ", the vault sent";
            }
            return note + ", farewell";
        }
        default: return "";
    }
}

bool ApplyItemsScriptLine(PeerOptions* options, const std::string& line, bool* recognised, std::string* error) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    *recognised = true;
    PeerOptions::Items& items = options->items;
    auto bad = [&]() {
        if (error != nullptr) *error = "cannot read \"" + line + "\"";
        return false;
    };
    int64_t value = 0;
    if (word == "items") {
        // Every keyword of this area also switches it on, so "items-gold 50" alone is enough.
        items.on = true;
    } else if (word == "items-gold") {
        // The purse is capped at 8,000,000; the two timers below at 3,600,000 ms, one hour.
        if (!(words >> value) || value < 0 || value > 8000000) return bad();
        items.gold = static_cast<uint32_t>(value);
        items.on = true;
    } else if (word == "items-trade") {
        if (!(words >> value) || value < 0 || value > 3600000) return bad();
        items.tradeAfterMs = value;
        items.on = true;
    } else if (word == "items-list") {
        if (!(words >> value) || value < 0 || value > 3600000) return bad();
        items.listAfterMs = value;
        items.on = true;
    } else {
        *recognised = false;
    }
    // True for unknown words as well; callers must check *recognised to tell them apart.
    return true;
}

// ---- What the market and the post (peer_market.cpp, peer_mail.cpp) do with the belongings.

bool HeldInventoryItem(const Session* session, int slot, int* type, int* quantity) {
    // Out-of-range or empty slots give false and leave *type and *quantity untouched.
    if (!session->items || slot < 1 || slot > 24) return false;
    const ItemsSession::Item& item = session->items->inventory[slot - 1];
    if (item.type == 0) return false;
    *type = item.type;
    *quantity = item.quantity;
    return true;
}

void TakeInventoryItems(TestPeer* peer, Session* session, const std::vector<int>& slots) {
    if (!session->items) return;
    for (int slot : slots)
        if (slot >= 1 && slot <= 24) session->items->inventory[slot - 1] = {};
    SendInventory(peer, session, *session->items);
}

int GiveInventoryItem(TestPeer* peer, Session* session, int type, int quantity) {
    if (!session->items) return 0;
    ItemsSession::Item item;
    item.type = type;
    item.quantity = quantity;
    // The same defaults as a shop deal: durability 40 for non-stackables, none for stacks.
    item.durability = item.maximumDurability = Stackable(type) ? 0 : 40;
    const int slot = Give(*session->items, item);
    if (slot == 0) return 0;
    SendInventory(peer, session, *session->items);
    return slot;
}

uint32_t GoldAtHand(const Session* session) {
    // The sum of both purses; a session without belongings has no gold.
    return session->items ? session->items->gold + session->items->bankGold : 0;
}

bool SpendGold(Session* session, uint32_t gold) {
    if (!session->items || GoldAtHand(session) < gold) return false;
    ItemsSession& s = *session->items;
    // The purse pays first and the vault the rest: spending 120 from a purse of 50 and a vault of
    // 1000 leaves 0 and 930. Nothing is sent to the client.
    const uint32_t fromPurse = std::min(gold, s.gold);
    s.gold -= fromPurse;
    s.bankGold -= gold - fromPurse;
    return true;
}

std::string GoldText(const Session* session) {
    if (!session->items) return "no purse";
    return "purse " + std::to_string(session->items->gold) + ", vault " + std::to_string(session->items->bankGold);
}

// Exposes ItemName outside this file, with "item" for types it does not list.
std::string PeerItemName(int type) { return ItemName(type); }

}  // namespace testserver
