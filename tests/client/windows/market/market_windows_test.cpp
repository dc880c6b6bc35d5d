// The market's and the post's windows on the recording window-system fixture: the once-per-category
// list requests, listing answers (out-of-range categories ignored), the buy window's total and
// request, the sell window's checks, tax and request with and without the citizen flag, every answer
// code of channel 100 and the hand-on of sub-codes that are not theirs; the mailbox, the reader's
// attachments, Reply, the compose window's drops, postage, field limits and send request.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "protocol/channels.h"
#include "protocol/dispatch_table.h"
#include "protocol/login_exchanges.h"
#include "protocol/player_reports.h"
#include "protocol/upward_slots.h"
#include "ui/desktop.h"
#include "ui/drag_and_drop.h"
#include "ui/notice_window.h"
#include "ui_fixture.h"
#include "windows/market/market.h"
#include "windows/market/upward_slots.h"

namespace {

using Bytes = std::vector<uint8_t>;
using interface_test::SentPackets;

// Encodes a number for the fake answers: below 128 it is one byte with the top bit set, otherwise
// two bytes with the high byte first. For example, 5 gives {0x85} and 300 gives {1, 44}.
Bytes P15(uint32_t value) {
    if (value < 128) return {static_cast<uint8_t>(0x80 | value)};
    return {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value & 0xFF)};
}
// Joins the pieces in order, so an answer can be built from its sub-code, fields and texts.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}
// Copies the characters as raw bytes, with no length and no terminator; the callers put each
// length in front.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }
// What was sent, without each frame's length byte: the channel, then the payload.
std::vector<Bytes> Sent() {
    // SentPackets keeps every frame the client wrote since the last clear, so tests clear it
    // before the step whose output they check.
    std::vector<Bytes> sent;
    // Dropping the first byte leaves the channel first, which is why every expected packet starts
    // with 100.
    for (const Bytes& packet : SentPackets()) sent.emplace_back(packet.begin() + 1, packet.end());
    return sent;
}
// A listing with a quantity and a named seller.
Bytes Listed(uint32_t id, uint32_t type, uint32_t quantity, uint32_t price, const std::string& seller) {
    // The id and the quantity are split into P15 of the high part plus a raw low byte. The type
    // and the price each go through P15, and three zero bytes follow the type. The seller's name
    // is last, after a one-byte length. For id 700 this gives 0x82, then 0xBC.
    return Cat({P15(id >> 8), {static_cast<uint8_t>(id & 0xFF)}, P15(type), {0, 0, 0}, P15(quantity >> 8),
                {static_cast<uint8_t>(quantity & 0xFF)}, P15(price), {static_cast<uint8_t>(seller.size())}, Text(seller)});
}

// The fake inventory the game's slot reads.
std::map<int32_t, market::HeldItem>& Held() {
    // A static map, so the lambda installed in SetUp can read it without captures; SetUp clears it
    // so no test sees another's items.
    static std::map<int32_t, market::HeldItem> held;
    return held;
}

// An inventory item on the pointer, as the inventory page's slots drag them.
class FakeInventoryItem : public ui::DragSource {
public:
    // Only the slot is kept; the drop targets read it back through the drag id.
    explicit FakeInventoryItem(int32_t slot) : slot(slot) {}
    bool GetDragPicture(int32_t& w, int32_t& h, int32_t& bank, int32_t& picture) override {
        w = h = 32;
        bank = 5;
        picture = 1;
        return true;
    }
    // The base plus the slot is the id a drop target receives, so slot 4 arrives as
    // kInventoryDragIdBase + 4.
    int32_t GetDragId() override { return ui::kInventoryDragIdBase + slot; }
    int32_t slot;
};

std::vector<Bytes>& Handed() {
    // Collects every payload the market passes on to OtherMailResultSlot, so a test can see which
    // sub-codes left the market's handler.
    static std::vector<Bytes> handed;
    return handed;
}

// Every test starts from a reset market, a 30-type item table, an empty fake inventory and fresh
// channel handlers, and ends with all of them undone in TearDown.
class MarketWindowsTest : public interface_test::InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        // Thirty types are enough for the types the tests use, while 99 stays beyond the table on
        // purpose.
        client::data::g_gameData.items.assign(30, client::data::ItemType());
        for (size_t i = 0; i < client::data::g_gameData.items.size(); ++i) {
            client::data::ItemType& item = client::data::g_gameData.items[i];
            item.name = "Thing " + std::to_string(i + 1);
            item.pluralName = "Things " + std::to_string(i + 1);
            item.inventoryPicture = 1;
            // Type t is items[t - 1], so its value is 100 * t gold. Type 7 is worth 700 and type
            // 19 is worth 1900, which are the numbers the tax and postage checks use.
            item.goldValue = 100 * static_cast<uint32_t>(i + 1);
        }
        // Both statics are cleared before the slot and the handlers are installed, so nothing
        // recorded by an earlier test leaks in.
        Held().clear();
        Handed().clear();
        market::ResetMarket();
        // Returns false for a slot missing from the map; the sell and compose windows then refuse
        // the drop or the item, which the empty-slot drops rely on.
        market::MarketSlotsFor().heldItem = [](int32_t slot, market::HeldItem* item) {
            auto found = Held().find(slot);
            if (found == Held().end()) return false;
            *item = found->second;
            return true;
        };
        // The login's handlers are registered before the market's channels. The sub-codes test
        // expects lost-password result 72 to still reach the login after the market takes channel
        // 100.
        protocol::RegisterLoginHandlers();
        // Anything the market does not handle on channel 100 is recorded here instead of being
        // acted on.
        protocol::OtherMailResultSlot() = [](uint8_t* payload, size_t length) { Handed().emplace_back(payload, payload + length); };
        market::RegisterMarketChannels();
        MakeDesktop();
    }
    // Undoes SetUp in reverse: the market and the desktop first, then the slots, handlers and item
    // table, so the next test's SetUp finds nothing installed.
    void TearDown() override {
        market::ResetMarket();
        ui::RemoveDesktop();
        // A default MarketSlots drops the heldItem lambda, which reads this file's static map.
        market::MarketSlotsFor() = market::MarketSlots();
        protocol::OtherMailResultSlot() = nullptr;
        protocol::ResetDispatchTable();
        client::data::g_gameData.items.clear();
        InterfaceTest::TearDown();
    }
    // Dispatches the payload as if it had arrived from the network, then lays out the windows. A
    // window the answer opened or changed then has its screen place before the next click.
    static void Deliver(uint8_t channel, Bytes payload) {
        protocol::DispatchPacket(channel, payload.data(), payload.size(), false, payload.size() + 2);
        ui::LayoutAll();
    }
    // Every market and mail answer comes on the one channel, told apart by its first byte.
    static void Answer(Bytes payload) { Deliver(protocol::channel::kMarketAndMail, std::move(payload)); }
    // Requests and timed changes happen on ticks, so tests run frames before they check what was
    // sent.
    static void Frame() {
        ui::TickAll(0.02f);
        ui::LayoutAll();
    }
    // Starts a drag of the inventory slot, clicks where it should land, and then releases. This is
    // the same path a real inventory drag takes to a drop target.
    static void Drop(int32_t slot, int32_t x, int32_t y) {
        FakeInventoryItem item(slot);
        item.BeginDrag();
        Click(x, y);
        ui::ReleaseDrag();
        ui::LayoutAll();
    }
    // A quantity of 0 is still one item to the windows: the compose test's "one 200 gp item" is
    // held with 0, and its postage is counted once.
    static void Hold(int32_t slot, int32_t type, int32_t quantity) {
        market::HeldItem item;
        item.type = type;
        item.quantity = quantity;
        Held()[slot] = item;
    }
    // Clicks an edit box and types over its text.
    static void Retype(int32_t x, int32_t y, const std::string& text, size_t erase) {
        // The click puts the caret in the box, and erase backspaces remove the old characters
        // first.
        Click(x, y);
        for (size_t i = 0; i < erase; ++i) Key(ui::kScanBackspace);
        Type(text);
        ui::LayoutAll();
    }
};

// Screen points of the windows' controls (window origin + control).
constexpr int32_t kMarketX = 170, kMarketY = 40;
// The buy and sell windows sit at their own origins, so their offsets are not relative to the
// market.
constexpr int32_t kBuyX = 223, kBuyY = 93;
constexpr int32_t kSellX = 215, kSellY = 90;
constexpr int32_t kMailboxX = 170, kMailboxY = 40;
constexpr int32_t kReaderX = 160, kReaderY = 40;
constexpr int32_t kComposeX = 170, kComposeY = 30;

// The list requests send the tab index plus one: the first tab sends ' ', 1 and the fourth sends '
// ', 4. Each tab is asked for once per window.
TEST_F(MarketWindowsTest, EachShownCategoryIsAskedForOnce) {
    market::MarketWindow* window = market::OpenMarket();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(market::OpenMarket(), window);  // one at a time
    EXPECT_EQ(window->backgroundPicture, 135);
    ui::LayoutAll();
    // Five frames still produce a single request, which shows the mark is set when the first
    // request goes out.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{100, ' ', 1}}));
    SentPackets().clear();
    Click(kMarketX + 260, kMarketY + 15);  // the fourth tab
    for (int i = 0; i < 3; ++i) Frame();
    // Going back to the first tab must not send again, because it was asked for earlier in the
    // same window.
    Click(kMarketX + 120, kMarketY + 15);  // back to the first: already asked
    Frame();
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{100, ' ', 4}}));
    EXPECT_EQ(window->selected, 0);
    // The second button asks for the shown category again.
    SentPackets().clear();
    // The button at this point bypasses the mark and asks for the shown category again.
    Click(kMarketX + 170, kMarketY + 225);
    Frame();
    Frame();
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{100, ' ', 1}}));
    // A new market asks again: the marks live as long as the window.
    ui::Close(window);
    ui::LayoutAll();
    EXPECT_EQ(market::CurrentMarketWindow(), nullptr);
    SentPackets().clear();
    market::OpenMarket();
    ui::LayoutAll();
    Frame();
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{100, ' ', 1}}));
}

// Listing answers use the category index from 0, unlike the requests: ' ', 0 fills lists[0].
TEST_F(MarketWindowsTest, ListingsFillTheirCategoryAndOutOfRangeOnesAreIgnored) {
    market::MarketWindow* window = market::OpenMarket();
    Answer(Cat({{' ', 0}, Listed(1, 3, 3, 150, "Ada"), Listed(2, 4, 0, 2500, "Bo")}));
    Answer(Cat({{' ', 2}, Listed(3, 5, 1, 100, "Cy")}));
    // Index 4 and index 255 both lie outside lists[0..3], so they must change none of the four
    // lists.
    Answer(Cat({{' ', 4}, Listed(4, 6, 1, 100, "Di")}));    // beyond the four
    Answer(Cat({{' ', 255}, Listed(5, 6, 1, 100, "Ed")}));
    ASSERT_EQ(window->lists[0]->Count(), 2);
    // Prices are in hundredths: 150 is shown as 1.50. With a quantity above zero, the line says
    // "ea.".
    EXPECT_EQ(window->lists[0]->Entry(0).rightText, "1.50 gp ea.");
    // With a quantity of 0 the line shows the whole price, 2500 as "25 gp", without "ea.".
    EXPECT_EQ(window->lists[0]->Entry(1).rightText, "25 gp");
    EXPECT_EQ(window->lists[2]->Count(), 1);
    EXPECT_EQ(window->lists[1]->Count() + window->lists[3]->Count(), 0);
    // A new answer replaces the category's list.
    Answer(Cat({{' ', 0}, Listed(9, 3, 1, 10, "Ada")}));
    EXPECT_EQ(window->lists[0]->Count(), 1);
    EXPECT_EQ(window->listings[0][0].id, 9u);
}

// What is drawn: the header of the chosen category, and in the reader only the attachments whose
// item types are in the table (bank 5, at their slots).
TEST_F(MarketWindowsTest, DrawnPictures) {
    // In a recorded Blit, values[6] is the bank, values[7] the picture, and values[0] and
    // values[1] the screen point.
    auto blitsOf = [](int32_t bank) {
        std::vector<std::vector<int64_t>> found;
        for (const interface_test::Call& call : interface_test::CallsOf("Blit"))
            if (call.values[6] == bank) found.push_back(call.values);
        return found;
    };
    market::MarketWindow* window = market::OpenMarket();
    window->SelectCategory(2);
    ui::LayoutAll();
    ui::DrawAll();
    bool header = false;
    // The header is looked for by picture and place: picture 137 in bank 0 at the market's corner,
    // after choosing category 2.
    for (const auto& blit : blitsOf(0)) header = header || (blit[7] == 137 && blit[0] == kMarketX && blit[1] == kMarketY);
    EXPECT_TRUE(header) << "no header 137 at the market's corner";
    EXPECT_TRUE(blitsOf(5).empty());
    ui::Close(window);

    market::OpenMailbox();
    market::CurrentMailboxWindow()->Show({{300, "Supplies", "Brannoc"}});
    market::CurrentMailboxWindow()->Choose(0);
    // The answer carries type 19 in the first slot, 99 in the second, and 24 as the fifth. Because
    // 99 is beyond the 30 types, only slots 0 and 4 are expected in bank 5.
    Answer(Cat({{2, 1, 1, 1, 0, 19, 0, 99, 0, 0, 0, 0, 0}, Text("B"), Text("S"), Text("T"), {24, 0}}));
    ui::LayoutAll();
    interface_test::Calls().clear();
    ui::DrawAll();
    std::vector<std::pair<int64_t, int64_t>> drawnAt;
    for (const auto& blit : blitsOf(5)) drawnAt.emplace_back(blit[0], blit[1]);
    std::sort(drawnAt.begin(), drawnAt.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    // Draws are sorted by y, so the expected order is slot 0 above slot 4, whatever the drawing
    // order.
    const ui::Region first = market::ReaderSlotArea(0), fifth = market::ReaderSlotArea(4);
    EXPECT_EQ(drawnAt, (std::vector<std::pair<int64_t, int64_t>>{{kReaderX + first.left, kReaderY + first.top},
                                                                  {kReaderX + fifth.left, kReaderY + fifth.top}}));
}

// The listing's id 700 is over 255, so the request must carry both of its bytes.
TEST_F(MarketWindowsTest, BuyingShowsTheTotalAndSendsTheRequest) {
    market::MarketWindow* window = market::OpenMarket();
    Answer(Cat({{' ', 1}, Listed(700, 3, 3, 150, "Ada")}));
    window->SelectCategory(1);
    ui::LayoutAll();
    // The first line of the list is at the top of its area, just below the tabs; clicking it opens
    // the buy window with a count of 1.
    Click(kMarketX + 20, kMarketY + 32 + 4);  // the first line
    ui::LayoutAll();
    market::BuyWindow* buy = market::CurrentBuyWindow();
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->count->GetText(), "1");
    // The total adds the price of the count and 0.99, then shows whole gold: 1.50 + 0.99 = 2.49 is
    // shown as "2".
    EXPECT_EQ(buy->total->text, "2");  // 1.50 + 0.99
    ASSERT_EQ(buy->description->Count(), 1);
    const std::string& described = buy->description->Entry(0).text;
    EXPECT_NE(described.find("\n\nBeing sold by Ada"), std::string::npos) << described;
    Retype(kBuyX + 140, kBuyY + 30, "5", 1);
    EXPECT_EQ(buy->count->GetText(), "5");
    // The count is capped at the listing's quantity of 3 in the total: 3 × 1.50 + 0.99 = 5.49,
    // shown as "5". The box still reads "5".
    EXPECT_EQ(buy->total->text, "5");  // min(5, 3) x 1.50 + 0.99
    Type("x.");                        // digits only
    EXPECT_EQ(buy->count->GetText(), "5");
    SentPackets().clear();
    Click(kBuyX + 160, kBuyY + 118);
    // After the channel and '"', the id 700 goes low byte first, followed by the typed count 5.
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{100, '"', 2, 0, 700 & 0xFF, 700 >> 8, 0, 5, 0}}));
    // A count of nothing is refused before anything goes out.
    SentPackets().clear();
    Retype(kBuyX + 140, kBuyY + 30, "0", 1);
    Click(kBuyX + 160, kBuyY + 118);
    EXPECT_TRUE(Sent().empty());
    // The refusal goes to the status line, and no packet is written.
    EXPECT_EQ(protocol::KeptStatusLines().back(), market::kCountOutOfRange);
}

// Each answer is checked in turn against the same buy window. Code 2, which closes it, is kept
// last so that the earlier cases still have a window.
TEST_F(MarketWindowsTest, BuyAnswers) {
    market::MarketWindow* window = market::OpenMarket();
    Answer(Cat({{' ', 0}, Listed(1, 3, 3, 150, "Ada")}));
    window->Choose(0, 0);
    struct Case {
        uint8_t code;
        const char* notice;  // empty: none
        bool closes;
    };
    // Code 9 has no meaning for the buy window: it gives no notice and leaves the window open.
    const Case cases[] = {{0, "Your inventory is full.", false},
                          {1, "You cannot possibly afford such a purchase.", false},
                          {9, "", false},
                          {2, "", true}};
    for (const Case& c : cases) {
        protocol::ClearKeptReports();
        Answer({'"', c.code});
        EXPECT_EQ(protocol::KeptNotices().empty() ? std::string() : protocol::KeptNotices().back(), c.notice) << int(c.code);
        EXPECT_EQ(market::CurrentBuyWindow() == nullptr, c.closes) << int(c.code);
    }
}

// The tax is 25 plus a twentieth of value × quantity. For three of type 7 that is 25 + 2100 / 20 =
// 130.
TEST_F(MarketWindowsTest, SellingChecksTaxesAndSends) {
    Hold(4, 7, 3);  // three of a 700 gp item
    market::MarketWindow* window = market::OpenMarket();
    window->SelectCategory(2);
    market::SellWindow* sell = market::OpenSellWindow();
    ASSERT_NE(sell, nullptr);
    ui::LayoutAll();
    // Nothing in the slot yet.
    Click(kSellX + 150, kSellY + 160);
    EXPECT_EQ(protocol::KeptStatusLines().back(), "No item is selected.");
    // An empty inventory slot is not taken.
    Drop(9, kSellX + 20, kSellY + 20);
    // Slot 9 is not in the fake inventory, so the drop is refused and the window keeps slot 0.
    EXPECT_EQ(sell->slot, 0);
    Drop(4, kSellX + 20, kSellY + 20);
    EXPECT_EQ(sell->slot, 4);
    EXPECT_EQ(sell->count->text, "3");
    // The count shows the whole held quantity, and the tax is worked out from it as soon as the
    // item is dropped.
    EXPECT_EQ(sell->tax->text, std::to_string(25 + 700 * 3 / 20));
    struct Case {
        const char* typed;
        Bytes sent;  // empty: refused with "Price out of range."
    };
    const Case cases[] = {
        {"0.001", {100, '!', 3, 4, 0, 0, 0, 0}},  // a price below a hundredth is 0
        {"1.5", {100, '!', 3, 4, 0, 0, 150, 0}},
        {"10000000.01", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        // The price is set directly rather than typed, so the box's character filter does not
        // change the cases.
        sell->price->SetText(c.typed);
        SentPackets().clear();
        protocol::ClearKeptReports();
        Click(kSellX + 150, kSellY + 160);
        if (c.sent.empty()) {
            EXPECT_TRUE(Sent().empty()) << c.typed;
            ASSERT_FALSE(protocol::KeptStatusLines().empty()) << c.typed;
            EXPECT_EQ(protocol::KeptStatusLines().back(), "Price out of range.") << c.typed;
        } else {
            EXPECT_EQ(Sent(), std::vector<Bytes>{c.sent}) << c.typed;
        }
    }
    // The price box takes digits and one point.
    sell->price->SetText("");
    // The click puts the caret in the price box; typing then checks the filter. Letters and the
    // second point are refused, so "1a2.3.4" becomes "12.34".
    Click(kSellX + 150, kSellY + 54);
    Type("1a2.3.4");
    EXPECT_EQ(sell->price->GetText(), "12.34");
    // The item went from the inventory since it was dropped.
    Held().erase(4);
    protocol::ClearKeptReports();
    SentPackets().clear();
    Click(kSellX + 150, kSellY + 160);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(protocol::KeptStatusLines().back(), "No item is selected.");
}

// The citizen flag is set by the channel's arrival alone, with an empty payload.
TEST_F(MarketWindowsTest, ACitizenPaysTwoGoldInTaxAndNoPostage) {
    Hold(2, 10, 8);
    Deliver(protocol::channel::kCitizenship, {});
    EXPECT_TRUE(market::IsCitizen());
    market::SellWindow* sell = market::OpenSellWindow();
    ui::LayoutAll();
    Drop(2, kSellX + 20, kSellY + 20);
    // With the flag, the tax for eight items is 2, not 25 plus a twentieth of their value.
    EXPECT_EQ(sell->tax->text, "2");
    market::ComposeWindow* compose = market::OpenCompose("", "");
    compose->Attach(0, 2);
    EXPECT_EQ(compose->postage->text, "0");
}

// As with buying, code 3 closes the window and is kept last.
TEST_F(MarketWindowsTest, SellAnswers) {
    market::OpenSellWindow();
    struct Case {
        uint8_t code;
        const char* notice;
        bool closes;
    };
    // Codes 1 and 2 give the same notice.
    const Case cases[] = {{1, "You cannot afford the merchant tax.", false},
                          {2, "You cannot afford the merchant tax.", false},
                          {111, "Citizens must pay a low merchant tax of two gold pieces per item.", false},
                          {3, "", true}};
    for (const Case& c : cases) {
        protocol::ClearKeptReports();
        Answer({'!', c.code});
        EXPECT_EQ(protocol::KeptNotices().empty() ? std::string() : protocol::KeptNotices().back(), c.notice) << int(c.code);
        EXPECT_EQ(market::CurrentSellWindow() == nullptr, c.closes) << int(c.code);
    }
}

// The market keeps only its own sub-codes: 'A' and 99 go to the slot unchanged, and 72 goes to the
// login's handler, which raises its notice.
TEST_F(MarketWindowsTest, OtherSubCodesGoOnToTheirHandlers) {
    Answer({'A', 1, 2});  // the chat's filter mask
    Answer({72, 2});      // the lost-password result stays the login's
    Answer({99});
    // The payloads are passed on whole, sub-code included.
    EXPECT_EQ(Handed(), (std::vector<Bytes>{{'A', 1, 2}, {99}}));
    EXPECT_EQ(protocol::KeptNotices(), std::vector<std::string>{"You may only request a password once per session."});
    // Registering twice does not hand an answer to itself.
    market::RegisterMarketChannels();
    // After a second registration, an unknown sub-code is still passed on once. Handed grows from
    // 2 to 3, with no loop and no repeat.
    Answer({99});
    EXPECT_EQ(Handed().size(), 3u);
}


// A mailbox row: the id, split as in Listed, then one length byte each for the subject and the
// sender, and then the two texts.
Bytes Row(uint32_t id, const std::string& text, const std::string& right) {
    return Cat({P15(id >> 8), {static_cast<uint8_t>(id & 0xFF), static_cast<uint8_t>(text.size()),
                               static_cast<uint8_t>(right.size())},
                Text(text), Text(right)});
}

// Opening the mailbox asks for the list once. The rows, the reader, the taking of attachments, bad
// messages and Reply are then checked in turn on the same window.
TEST_F(MarketWindowsTest, MailboxReaderAndAttachments) {
    market::MailboxWindow* box = market::OpenMailbox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(market::OpenMailbox(), box);  // reused, no second request
    // The list request is only the sub-code 0 after the channel.
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{100, 0}}));
    Answer(Cat({{1}, Row(5, "Supplies", "Brannoc"), Row(300, "Hello", "Elowen")}));
    ASSERT_EQ(box->list->Count(), 2);
    EXPECT_EQ(box->list->Entry(1).rightText, "Elowen");
    SentPackets().clear();
    box->Choose(1);
    // Choosing the second row asks for message 300, with its id low byte first after the sub-codes
    // 1 and 0.
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{100, 1, 0, 300 & 0xFF, 300 >> 8}}));
    // The message: sender, subject, text, four attachments, then the fifth; type 99 is beyond the table.
    Answer(Cat({{2, 7, 8, 5, 0, 19, 0, 0, 0, 99, 0, 24, 0}, Text("Brannoc"), Text("Supplies"), Text("Bread"), {3, 0}}));
    market::ReaderWindow* reader = market::CurrentReaderWindow();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->id, 300u);
    EXPECT_EQ(reader->sender->text, "Brannoc");
    EXPECT_EQ(reader->subject->text, "Supplies");
    // Type 99 is stored as 0, the same as an empty slot, because it is beyond the 30 types.
    EXPECT_EQ(reader->message.attachments, (std::array<int32_t, 5>{19, 0, 0, 24, 3}));
    ui::LayoutAll();
    SentPackets().clear();
    // Each click checks its own packet: an empty slot sends nothing, and a filled one asks for
    // message 300 with the slot's index last.
    const std::pair<int32_t, Bytes> clicks[] = {
        {1, {}},                                   // an empty slot asks for nothing
        {0, {100, 2, 0, 300 & 0xFF, 300 >> 8, 0}},
        {4, {100, 2, 0, 300 & 0xFF, 300 >> 8, 4}},
    };
    for (const auto& [slot, sent] : clicks) {
        SentPackets().clear();
        const ui::Region area = market::ReaderSlotArea(slot);
        Click(kReaderX + area.left + 5, kReaderY + area.top + 5);
        EXPECT_EQ(Sent(), sent.empty() ? std::vector<Bytes>{} : std::vector<Bytes>{sent}) << slot;
    }
    // Sub-code 4 with index 0 empties the reader's first attachment.
    Answer({4, 0});
    EXPECT_EQ(reader->message.attachments[0], 0);
    // Sub-code 3 refuses a take with a status line.
    Answer({3});
    EXPECT_EQ(protocol::KeptStatusLines().back(), "Your inventory is full.");
    // A message cut inside its text is not shown.
    Answer(Cat({{2, 7, 8, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0}, Text("Elowen!"), Text("Cut off"), Text("only a bit")}));
    EXPECT_EQ(reader->sender->text, "Brannoc");
    // Reply: the compose window with the sender and "Re: " + subject.
    Click(kReaderX + 195, kReaderY + 220);
    ui::LayoutAll();
    market::ComposeWindow* compose = market::CurrentComposeWindow();
    ASSERT_NE(compose, nullptr);
    EXPECT_EQ(compose->receiver->GetText(), "Brannoc");
    EXPECT_EQ(compose->subject->GetText(), "Re: Supplies");
    // The text box is the one typed into.
    Type("Thanks!");
    EXPECT_EQ(compose->text->GetText(), "Thanks!");
}

// Write opens compose with no receiver, no subject and no postage.
TEST_F(MarketWindowsTest, TheMailboxWriteButtonOpensAnEmptyComposeWindow) {
    market::OpenMailbox();
    ui::LayoutAll();
    Click(kMailboxX + 250, kMailboxY + 224);
    ui::LayoutAll();
    market::ComposeWindow* compose = market::CurrentComposeWindow();
    ASSERT_NE(compose, nullptr);
    EXPECT_EQ(compose->receiver->GetText(), "");
    EXPECT_EQ(compose->subject->GetText(), "");
    EXPECT_EQ(compose->postage->text, "0");
}

// Postage is 25 plus a twentieth of value × quantity for each filled slot. Quantity 0 is counted
// as one: 25 + 200 / 20 = 35.
TEST_F(MarketWindowsTest, ComposeAttachmentsPostageAndSending) {
    Hold(3, 2, 0);    // one 200 gp item
    Hold(5, 19, 40);  // forty of a 1900 gp item
    market::ComposeWindow* compose = market::OpenCompose("", "");
    ui::LayoutAll();
    auto slotPoint = [](int32_t index) {
        const ui::Region area = market::ComposeSlotArea(index);
        return ui::Point(kComposeX + area.left + 5, kComposeY + area.top + 5);
    };
    Drop(3, slotPoint(0).x, slotPoint(0).y);
    EXPECT_EQ(compose->postage->text, std::to_string(25 + 200 / 20));
    Drop(5, slotPoint(4).x, slotPoint(4).y);
    // Adding forty of type 19 adds 25 + 1900 × 40 / 20 = 3825, which makes the total 3860.
    EXPECT_EQ(compose->postage->text, std::to_string(25 + 200 / 20 + 25 + 1900 * 40 / 20));
    Drop(8, slotPoint(2).x, slotPoint(2).y);  // an empty inventory slot
    // The compose slots hold inventory slots, not item types, and 0 means empty.
    EXPECT_EQ(compose->slots, (std::array<int32_t, 5>{3, 0, 0, 0, 5}));
    // The same item dropped on another slot moves there.
    Drop(3, slotPoint(1).x, slotPoint(1).y);
    EXPECT_EQ(compose->slots, (std::array<int32_t, 5>{0, 3, 0, 0, 5}));
    // A click clears a slot.
    Click(slotPoint(4).x, slotPoint(4).y);
    EXPECT_EQ(compose->slots, (std::array<int32_t, 5>{0, 3, 0, 0, 0}));
    EXPECT_EQ(compose->postage->text, std::to_string(25 + 200 / 20));

    // The refusal order, then the request.
    SentPackets().clear();
    // Each missing field refuses the send with its own line. They are checked in this order:
    // subject, receiver, text.
    Click(kComposeX + 220, kComposeY + 222);
    EXPECT_EQ(protocol::KeptStatusLines().back(), "Message needs a subject.");
    compose->subject->SetText("Hi");
    Click(kComposeX + 220, kComposeY + 222);
    EXPECT_EQ(protocol::KeptStatusLines().back(), "Message needs a receiver.");
    compose->receiver->SetText("Brannoc");
    Click(kComposeX + 220, kComposeY + 222);
    EXPECT_EQ(protocol::KeptStatusLines().back(), "Message needs text.");
    EXPECT_TRUE(Sent().empty());
    compose->text->SetText("Hello");
    Click(kComposeX + 220, kComposeY + 222);
    // The packet is sub-code 3, 0, the five slots (0, 3, 0, 0, 0), one-byte lengths for the
    // subject and the receiver, and a two-byte text length. The three texts follow, then a 0.
    EXPECT_EQ(Sent(), (std::vector<Bytes>{Cat({{100, 3, 0, 3, 0, 0, 2, 7, 5, 0}, Text("Hi"), Text("Brannoc"), Text("Hello"), {0}})}));

    struct Case {
        uint8_t code;
        const char* line;  // empty: none
        bool closes;
    };
    // Code 5 is the only one that closes the window, so it is last. The others report on the
    // status line, not as notices.
    const Case cases[] = {{6, "You cannot send a message to yourself.", false},
                          {7, "You cannot afford to send this package.", false},
                          {14, "That player does not exist.", false},
                          {5, "", true}};
    for (const Case& c : cases) {
        protocol::ClearKeptReports();
        Answer({c.code});
        EXPECT_EQ(protocol::KeptStatusLines().empty() ? std::string() : protocol::KeptStatusLines().back(), c.line) << int(c.code);
        EXPECT_EQ(market::CurrentComposeWindow() == nullptr, c.closes) << int(c.code);
    }
}

// Each box keeps one character less than its limit. Typing "bcd" into a box already holding limit
// - 1 characters adds only "b".
TEST_F(MarketWindowsTest, ComposeFieldsRefuseTypingBeyondTheirLimits) {
    market::ComposeWindow* compose = market::OpenCompose("", "");
    ui::LayoutAll();
    struct Case {
        ui::EditBox* box;
        size_t limit;
    };
    const Case cases[] = {{compose->receiver, 255}, {compose->subject, 255}, {compose->text, 16383}};
    for (const Case& c : cases) {
        // The box is filled with SetText, which skips the typing limit, so that only the typed
        // characters are checked.
        c.box->SetText(std::string(c.limit - 1, 'a'));
        ui::Activate(c.box);
        ui::LayoutAll();
        Type("bcd");
        EXPECT_EQ(c.box->GetText(), std::string(c.limit - 1, 'a') + "b") << c.limit;
    }
}

}  // namespace
