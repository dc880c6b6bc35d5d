// The market: listings in each of its four categories (weapons, armour, potions, sundries) written in
// every form a listing record takes, purchases into the inventory, and sales that take the merchant
// tax and list the item under the character's name. Gold comes from the purse, the vault making up
// what it lacks. Every answer code can be reached: a full inventory, a purchase beyond the gold at
// hand, no gold at all or too little for the tax, and the citizen's low tax.
//
// Script lines:
//   market            the market for every character that enters (with the belongings of peer_items.cpp)
//   market-citizen    the character is a citizen: channel 182 on entering, two gold in tax
//
// The encoders here are the peer's own, written from the message layouts apart from the client's
// readers.
#include <sstream>

#include "peer_internal.h"
#include "peer_village.h"

namespace testserver {

struct MarketSession {
    struct Listing {
        uint32_t id = 0;
        int type = 0;
        int properties[5] = {};
        uint32_t quantity = 0;  // 0: no count
        uint32_t price = 0;     // hundredths of a gold piece
        std::string seller;
    };
    std::vector<Listing> categories[4];
    uint32_t nextId = 900;
    int purchases = 0, sales = 0;
};

namespace {

constexpr uint8_t kMarketChannel = 100, kCitizenChannel = 182;
constexpr uint8_t kList = ' ', kBuy = '"', kSell = '!';
constexpr uint8_t kBuyFull = 0, kBuyUnaffordable = 1, kBought = 2;
constexpr uint8_t kTaxUnaffordable = 1, kPurseEmpty = 2, kSold = 3, kCitizenTax = 111;
constexpr uint32_t kListingPacked31 = 0x04, kListingNoSeller = 0x08, kListingNoProperties = 0x10,
                   kListingNoQuantity = 0x20, kListingMoreProperties = 0x40;
constexpr uint32_t kCitizenTaxGold = 2;
const char* const kCategoryNames[4] = {"weapons", "armour", "potions", "sundries"};

void PutPacked23(Bytes& out, uint32_t value) {
    out.insert(out.end(), {static_cast<uint8_t>(value >> 15), static_cast<uint8_t>(value & 0xFF),
                           static_cast<uint8_t>((value >> 8) & 0x7F)});
}
uint32_t Packed23At(const Bytes& b, size_t at) { return b[at] * 32768u + b[at + 2] * 256u + b[at + 1]; }
uint32_t Packed31At(const Bytes& b, size_t at) { return b[at] * 8000000u + Packed23At(b, at + 1); }

std::string Gold(uint64_t hundredths) {
    std::string cents = std::to_string(hundredths % 100);
    if (cents.size() < 2) cents = "0" + cents;
    return std::to_string(hundredths / 100) + "." + cents;
}

// Each listing in the shortest form that carries it: properties, count, seller and the price's
// width only when needed; a seller like the one before goes as "-" or not at all, in turns.
Bytes ListingAnswer(const MarketSession& m, int category) {
    Bytes b = {kList, static_cast<uint8_t>(category)};
    std::string previous;
    bool dash = true;
    for (const MarketSession::Listing& l : m.categories[category]) {
        uint32_t flags = 0;
        const bool properties = l.properties[0] || l.properties[1] || l.properties[2];
        const bool more = l.properties[3] || l.properties[4];
        if (!properties) flags |= kListingNoProperties;
        if (l.quantity == 0) flags |= kListingNoQuantity;
        if (l.price >= 32768) flags |= kListingPacked31;
        if (more) flags |= kListingMoreProperties;
        const bool sameSeller = !previous.empty() && l.seller == previous;
        if (sameSeller && !dash) flags |= kListingNoSeller;
        PutPacked15(b, l.id >> 8);
        b.push_back(static_cast<uint8_t>(l.id & 0xFF));
        PutPacked15(b, static_cast<uint32_t>(l.type) | flags << 8);
        if (properties)
            for (int i = 0; i < 3; ++i) b.push_back(static_cast<uint8_t>(l.properties[i]));
        if (l.quantity != 0) {
            PutPacked15(b, l.quantity >> 8);
            b.push_back(static_cast<uint8_t>(l.quantity & 0xFF));
        }
        if (flags & kListingPacked31) {
            b.push_back(static_cast<uint8_t>(l.price / 8000000u));
            PutPacked23(b, l.price % 8000000u);
        } else {
            PutPacked15(b, l.price);
        }
        if (!(flags & kListingNoSeller)) {
            const std::string name = sameSeller ? "-" : l.seller;
            b.push_back(static_cast<uint8_t>(name.size()));
            b.insert(b.end(), name.begin(), name.end());
        }
        if (sameSeller) dash = !dash;
        if (more)
            for (int i = 3; i < 5; ++i) b.push_back(static_cast<uint8_t>(l.properties[i]));
        previous = l.seller;
    }
    return b;
}

MarketSession::Listing Make(uint32_t id, int type, uint32_t quantity, uint32_t price, const std::string& seller) {
    MarketSession::Listing l;
    l.id = id;
    l.type = type;
    l.quantity = quantity;
    l.price = price;
    l.seller = seller;
    return l;
}

void Answer(TestPeer* peer, Session* session, uint8_t subCode, uint8_t code) {
    SendToSession(peer, session, kMarketChannel, Bytes{subCode, code});
}

bool Stacks(int type) { return type >= 19 && type <= 26; }

std::string HandleBuy(TestPeer* peer, Session* session, MarketSession& m, const Bytes& p) {
    if (p.size() != 8 || p[1] < 1 || p[1] > 4) return "market: purchase of the wrong form";
    const int category = p[1] - 1;
    const uint32_t id = Packed23At(p, 2), count = Packed23At(p, 5);
    for (size_t i = 0; i < m.categories[category].size(); ++i) {
        MarketSession::Listing& l = m.categories[category][i];
        if (l.id != id) continue;
        const uint64_t units = l.quantity > 0 ? std::min<uint64_t>(count, l.quantity) : 1;
        const uint64_t cost = (static_cast<uint64_t>(l.price) * units + 99) / 100;
        std::string note = "market: purchase of " + std::to_string(count) + " from listing " + std::to_string(id) + " (" +
                           PeerItemName(l.type) + " by " + l.seller + ", " + Gold(l.price) + " gp" +
                           (l.quantity > 0 ? " each" : "") + "), total " + std::to_string(cost) + " gold";
        if (units == 0) return note + ", nothing to buy";
        if (cost > GoldAtHand(session)) {
            Answer(peer, session, kBuy, kBuyUnaffordable);
            return note + ", refused: " + GoldText(session);
        }
        const int given = Stacks(l.type) ? static_cast<int>(units) : 0;
        if (!GiveInventoryItem(peer, session, l.type, given)) {
            Answer(peer, session, kBuy, kBuyFull);
            return note + ", refused: the inventory is full";
        }
        SpendGold(session, static_cast<uint32_t>(cost));
        ++m.purchases;
        if (l.quantity > 0) l.quantity -= static_cast<uint32_t>(units);
        if (l.quantity == 0 || !Stacks(l.type)) m.categories[category].erase(m.categories[category].begin() + static_cast<ptrdiff_t>(i));
        Answer(peer, session, kBuy, kBought);
        SendToSession(peer, session, kMarketChannel, ListingAnswer(m, category));
        return note + ", bought " + std::to_string(units) + "; " + GoldText(session) +
               ", new inventory and listings sent";
    }
    return "market: purchase from listing " + std::to_string(id) + ", which is not in " + kCategoryNames[category];
}

std::string HandleSell(TestPeer* peer, Session* session, MarketSession& m, const Bytes& p) {
    if (p.size() != 7 || p[1] < 1 || p[1] > 4) return "market: sale of the wrong form";
    const int category = p[1] - 1;
    const int slot = p[2];
    const uint32_t price = Packed31At(p, 3);
    int type = 0, quantity = 0;
    if (!HeldInventoryItem(session, slot, &type, &quantity)) return "market: sale of an empty slot " + std::to_string(slot);
    const bool citizen = peer->options.market.citizen;
    const uint64_t count = quantity < 1 ? 1 : static_cast<uint64_t>(quantity);
    const uint64_t tax = citizen ? kCitizenTaxGold : 25 + static_cast<uint64_t>(PeerItemValue(type)) * count / 20;
    std::string note = "market: sale of slot " + std::to_string(slot) + " (" + PeerItemName(type) +
                       (quantity > 1 ? " x " + std::to_string(quantity) : "") + ") at " + Gold(price) + " gp in " +
                       kCategoryNames[category] + ", tax " + std::to_string(tax);
    if (GoldAtHand(session) == 0) {
        Answer(peer, session, kSell, kPurseEmpty);
        return note + ", refused: no gold at all";
    }
    if (tax > GoldAtHand(session)) {
        Answer(peer, session, kSell, kTaxUnaffordable);
        return note + ", refused: " + GoldText(session);
    }
    SpendGold(session, static_cast<uint32_t>(tax));
    TakeInventoryItems(peer, session, {slot});
    m.categories[category].push_back(
        Make(m.nextId++, type, quantity > 0 ? static_cast<uint32_t>(quantity) : 0, price, session->character));
    ++m.sales;
    if (citizen) Answer(peer, session, kSell, kCitizenTax);
    Answer(peer, session, kSell, kSold);
    SendToSession(peer, session, kMarketChannel, ListingAnswer(m, category));
    return note + ", listed; " + GoldText(session) + ", new inventory and listings sent";
}

}  // namespace

uint32_t PeerItemValue(int type) {
    // As the datakit's game data: weapons 20 x their top damage, armour 40 x (blocked + 1), potions
    // and food 5, everything else 10.
    constexpr uint32_t kValues[] = {0,   120, 200, 280, 180, 120, 220, 80,  80, 200, 120, 240, 400, 80,
                                    120, 40,  80,  80,  120, 5,   5,   5,   5,  5,   5,   5,   5,   10, 10, 1, 10, 10, 10};
    return type >= 0 && type < static_cast<int>(std::size(kValues)) ? kValues[type] : 10;
}

void StartMarket(TestPeer* peer, Session* session) {
    if (!peer->options.market.on) return;
    session->market = std::make_shared<MarketSession>();
    MarketSession& m = *session->market;
    // Weapons: a named seller, the same seller as "-", then none at all, and a price beyond packed15.
    m.categories[0] = {Make(101, 1, 1, 4550, "Garrick"), Make(102, 6, 0, 12000, "Garrick"),
                       Make(103, 3, 1, 250000000, "Garrick"), Make(104, 7, 1, 9900, "Tamsin")};
    m.categories[0][0].properties[0] = 0;
    m.categories[0][0].properties[2] = 40;
    m.categories[0][0].properties[4] = 40;
    // Armour: properties in full, and the two further ones.
    m.categories[1] = {Make(201, 9, 1, 30000, "Tamsin"), Make(202, 11, 1, 52500, "Odo")};
    m.categories[1][1].properties[2] = 60;
    m.categories[1][1].properties[4] = 55;
    // Potions: counts sold by the piece.
    m.categories[2] = {Make(301, 19, 3, 150, "Mira"), Make(302, 20, 20, 225, "Mira"), Make(303, 21, 7, 90, "Odo")};
    // Sundries: a lot sold whole and cheap arrows.
    m.categories[3] = {Make(401, 31, 0, 300, "Odo"), Make(402, 30, 500, 5, "Tamsin")};
    if (peer->options.market.citizen) SendToSession(peer, session, kCitizenChannel, {});
    AppendLog(peer, session, 0, {},
              std::string("market: 4 categories of listings") + (peer->options.market.citizen ? ", citizen flag sent" : ""));
}

std::string HandleMarketPacket(TestPeer* peer, Session* session, const Bytes& payload) {
    if (!session->market || payload.empty()) return "";
    MarketSession& m = *session->market;
    switch (payload[0]) {
        case kList: {
            if (payload.size() != 2 || payload[1] < 1 || payload[1] > 4) return "market: list request of the wrong form";
            const int category = payload[1] - 1;
            SendToSession(peer, session, kMarketChannel, ListingAnswer(m, category));
            return std::string("market: ") + kCategoryNames[category] + " listed (" +
                   std::to_string(m.categories[category].size()) + ")";
        }
        case kBuy: return HandleBuy(peer, session, m, payload);
        case kSell: return HandleSell(peer, session, m, payload);
        default: return "";
    }
}

bool ApplyMarketScriptLine(PeerOptions* options, const std::string& line, bool* recognised, std::string* error) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    *recognised = true;
    if (word == "market") {
        options->market.on = options->items.on = true;
    } else if (word == "market-citizen") {
        options->market.on = options->market.citizen = options->items.on = true;
    } else if (word == "mail") {
        options->mail.on = options->items.on = true;
    } else {
        *recognised = false;
    }
    (void)error;
    return true;
}

}  // namespace testserver
