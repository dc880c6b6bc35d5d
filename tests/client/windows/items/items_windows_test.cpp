// The belongings' windows on the recording window-system fixture: what a drop on an item slot sends
// (own slot, occupied, empty, the ground with one item and with a stack), the amount prompt's rules,
// the equipment window's requests, the vault's gold box and stack deposits, the shop's colours and
// deal, and the conversation's answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/game_data.h"
#include "game/game_desktop.h"
#include "protocol/channels.h"
#include "protocol/dispatch_table.h"
#include "protocol/number_encodings.h"
#include "ui/desktop.h"
#include "ui/edit_box.h"
#include "ui_fixture.h"
#include "windows/items/items.h"
#include "windows/items/upward_slots.h"
#include "windows/panel/character_record.h"
#include "world/entities/entity_list.h"
#include "protocol/player_reports.h"

namespace {

using Bytes = std::vector<uint8_t>;
using interface_test::SentPackets;
namespace channel = protocol::channel;

Bytes P15(uint32_t value) {
    if (value < 128) return {static_cast<uint8_t>(0x80 | value)};
    return {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value & 0xFF)};
}
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}
// What was sent, without the length byte of each packet's frame: the channel, then the payload.
std::vector<Bytes> Sent() {
    std::vector<Bytes> sent;
    for (const Bytes& packet : SentPackets()) sent.emplace_back(packet.begin() + 1, packet.end());
    return sent;
}
// An inventory record with a quantity (0: a single item without a count).
Bytes Held(int32_t slot, int32_t type, int32_t quantity) {
    return Cat({{static_cast<uint8_t>(0x20 | 0x80 | slot)}, P15(static_cast<uint32_t>(type)),
                P15(static_cast<uint32_t>(quantity)), P15(0)});
}

// The inventory page stands at the panel's page area; slot i's top-left cell on the screen.
constexpr int32_t kPageX = 96, kPageY = 370;
ui::Point SlotPoint(int32_t index) {
    return ui::Point(kPageX + items::kFirstSlotX + items::kSlotStep * (index % 8) + 5,
                     kPageY + items::kSlotStep * (index / 8) + 5);
}

class ItemsWindowsTest : public interface_test::InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        client::data::g_gameData.items.assign(30, client::data::ItemType());
        for (size_t i = 0; i < client::data::g_gameData.items.size(); ++i) {
            client::data::ItemType& item = client::data::g_gameData.items[i];
            item.name = "Thing " + std::to_string(i + 1);
            item.pluralName = "Things " + std::to_string(i + 1);
            item.inventoryPicture = 1;
        }
        client::data::g_gameData.items[11].strengthRequired = 99;  // type 12: beyond anyone
        items::ResetItems();
        items::ItemSlotsFor() = items::ItemSlots();
        items::ItemSlotsFor().currentMap = [] { return 3; };
        items::RegisterItemChannels();
        ui::GroundDropHooksFor().stackSize = &items::StackSize;
        ui::GroundDropHooksFor().askAmount = &items::AskDropAmount;
        ui::SetDesktop(ui::Region(0, ui::kScreenWidth, 0, ui::kScreenHeight), new ui::GameDesktop());
        items::OpenInventoryPage(ui::GetDesktop(), ui::Region(kPageX, kPageX + 469, kPageY, kPageY + 110));
        ui::LayoutAll();
    }
    void TearDown() override {
        ui::RemoveDesktop();
        ui::GroundDropHooksFor() = ui::GroundDropHooks();
        items::ResetItems();
        protocol::ResetDispatchTable();
        client::data::g_gameData.items.clear();
        InterfaceTest::TearDown();
    }
    static void Deliver(uint8_t ch, Bytes payload) {
        // The server scrambles these; the dispatch undoes it.
        if (ch == channel::kEquipment || ch == channel::kShop || ch == channel::kConversation)
            protocol::DescramblePayload(payload.data(), payload.size());
        protocol::DispatchPacket(ch, payload.data(), payload.size(), false, payload.size() + 2);
        ui::LayoutAll();
    }
    // Picks up inventory slot `from` and lets it go at a point.
    static void DragTo(int32_t from, ui::Point to) {
        const ui::Point at = SlotPoint(from);
        Click(at.x, at.y);
        Click(to.x, to.y);
        ui::LayoutAll();
    }
};

TEST_F(ItemsWindowsTest, DropsOnItemSlotsAndTheGround) {
    Deliver(channel::kInventory, Cat({Held(1, 3, 0), Held(2, 19, 5), Held(3, 4, 1)}));
    struct Case {
        const char* what;
        int32_t from;
        ui::Point to;
        Bytes sent;  // empty: nothing
        bool prompt;
    };
    const Case cases[] = {
        {"on its own slot", 0, SlotPoint(0), {}, false},
        {"on an occupied slot", 0, SlotPoint(1), {}, false},
        {"on an empty slot", 0, SlotPoint(9), {'Y', 1, 10}, false},
        {"a single item on the ground", 0, ui::Point(300, 100), {'B', 1}, false},
        {"a count of one drops at once", 2, ui::Point(300, 100), {'B', 3}, false},
        {"a stack on the ground asks how many", 1, ui::Point(300, 100), {}, true},
    };
    for (const Case& c : cases) {
        SentPackets().clear();
        DragTo(c.from, c.to);
        if (c.sent.empty()) {
            EXPECT_TRUE(SentPackets().empty()) << c.what;
        } else {
            ASSERT_EQ(SentPackets().size(), 1u) << c.what;
            EXPECT_EQ(Sent()[0], Cat({{channel::kItemRequest}, c.sent})) << c.what;
        }
        EXPECT_EQ(items::CurrentAmountPrompt() != nullptr, c.prompt) << c.what;
        if (items::AmountPrompt* prompt = items::CurrentAmountPrompt()) {
            EXPECT_EQ(prompt->maximum, 5);
            ui::Close(prompt);
            ui::LayoutAll();
        }
    }
}

TEST_F(ItemsWindowsTest, AmountPromptTakesDigitsUpToTheMaximum) {
    Deliver(channel::kInventory, Held(2, 19, 5));
    struct Case {
        const char* typed;
        Bytes sent;  // empty: nothing
    };
    const Case cases[] = {
        {"3", {channel::kItemRequest, 'E', 2, 0, 3, 0}},
        {"9999999", {channel::kItemRequest, 'E', 2, 0, 5, 0}},  // cut to the stack
        {"0", {}},
        {"", {}},
        {"x2", {channel::kItemRequest, 'E', 2, 0, 2, 0}},  // letters refused, the digit kept
    };
    for (const Case& c : cases) {
        SentPackets().clear();
        items::AskDropAmount(2);
        ui::LayoutAll();
        items::AmountPrompt* prompt = items::CurrentAmountPrompt();
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->box->GetText(), "1");
        prompt->box->SetText("");
        ui::Activate(prompt->box);
        ui::LayoutAll();
        Type(c.typed);
        prompt->Confirm();
        ui::LayoutAll();
        EXPECT_EQ(items::CurrentAmountPrompt(), nullptr) << c.typed;
        if (c.sent.empty())
            EXPECT_TRUE(SentPackets().empty()) << c.typed;
        else
            ASSERT_EQ(Sent(), std::vector<Bytes>{c.sent}) << c.typed;
    }
    // More digits than the box holds are refused as they are typed.
    items::AskDropAmount(2);
    ui::LayoutAll();
    items::AmountPrompt* prompt = items::CurrentAmountPrompt();
    prompt->box->SetText("");
    ui::Activate(prompt->box);
    ui::LayoutAll();
    Type("123456789");
    EXPECT_EQ(prompt->box->GetText(), "1234567");
}

TEST_F(ItemsWindowsTest, EquipmentWindowRemovesOnlyWornItemsAndTakesDrops) {
    Bytes equipment(items::kEquipmentMessageSize, 0);
    equipment[0] = 2;   // id 1: type 2
    equipment[20] = 5;  // id 0: type 5
    Deliver(channel::kEquipment, equipment);
    Deliver(channel::kInventory, Held(4, 7, 0));
    ASSERT_EQ(items::EquippedType(1), 2);
    EXPECT_EQ(items::EquippedType(2), -1);
    items::ToggleEquipmentWindow();
    ui::LayoutAll();
    ASSERT_TRUE(items::EquipmentWindowOpen());
    ui::Window* window = reinterpret_cast<ui::Window*>(items::CurrentEquipmentWindow());
    auto slotPoint = [&](int32_t index) {
        const ui::Region r = items::EquipmentSlotArea(index);
        return ui::Point(kPageX + window->left + r.left + 4, kPageY + window->top + r.top + 4);
    };
    SentPackets().clear();
    Click(slotPoint(1).x, slotPoint(1).y);  // id 1, worn
    Click(slotPoint(2).x, slotPoint(2).y);  // id 2, empty: nothing
    Click(slotPoint(0).x, slotPoint(0).y, ui::kRightButton);  // inspects, sends nothing
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{channel::kItemRequest, 'D', 1}}));
    // An inventory item dropped on a worn slot is used.
    SentPackets().clear();
    DragTo(3, slotPoint(3));
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{channel::kItemRequest, 'C', 4}}));
    items::ToggleEquipmentWindow();
    ui::LayoutAll();
    EXPECT_FALSE(items::EquipmentWindowOpen());
}

TEST_F(ItemsWindowsTest, VaultGoldIsCorrectedAndStacksGoThroughThePrompt) {
    Deliver(channel::kInventory, Cat({Held(1, 3, 0), Held(2, 19, 5)}));
    Deliver(channel::kBank, Cat({{4, 0, 0, 100, 0}, {3}, P15(5)}));
    ui::Window* bank = reinterpret_cast<ui::Window*>(items::CurrentBankWindow());
    ASSERT_NE(bank, nullptr);
    const int32_t bx = bank->left, by = bank->top;
    struct Case {
        const char* typed;
        ui::Region button;
        Bytes sent;
    };
    const Case cases[] = {
        {"9000000", items::kBankDepositButton, {channel::kGoldRequest, 'D', 4, 213, 192, 79}},  // 7,000,000
        {"250", items::kBankWithdrawButton, {channel::kGoldRequest, 'W', 4, 0, 250, 0}},
        {"", items::kBankDepositButton, {channel::kGoldRequest, 'D', 4, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SentPackets().clear();
        Click(bx + items::kBankAmountBox.left + 3, by + items::kBankAmountBox.top + 3);
        ui::LayoutAll();
        Type(c.typed);
        Click(bx + c.button.left + 3, by + c.button.top + 3);
        ui::LayoutAll();
        EXPECT_EQ(Sent(), std::vector<Bytes>{c.sent}) << c.typed;
    }

    // A single item goes in at once; a stack asks how many first.
    const ui::Point area(bx + items::kBankItemPane.left + 100, by + items::kBankItemPane.top + 100);
    SentPackets().clear();
    DragTo(0, area);
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{channel::kBankRequest, 'D', 1}}));
    SentPackets().clear();
    DragTo(1, area);
    ASSERT_NE(items::CurrentAmountPrompt(), nullptr);
    EXPECT_TRUE(SentPackets().empty());
    items::CurrentAmountPrompt()->box->SetText("4");
    items::CurrentAmountPrompt()->Confirm();
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{channel::kBankRequest, 'D', 2, 0, 4, 0}}));
    // A click on the banked item takes it out; on an empty slot nothing.
    SentPackets().clear();
    const ui::Region first = items::BankSlotArea(3), empty = items::BankSlotArea(4);
    Click(bx + items::kBankItemPane.left + first.left + 3, by + items::kBankItemPane.top + first.top + 3);
    Click(bx + items::kBankItemPane.left + empty.left + 3, by + items::kBankItemPane.top + empty.top + 3);
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{channel::kBankRequest, 'W', 3}}));
}

TEST_F(ItemsWindowsTest, ShopConversationAndOtherMaps) {
    auto offer = [](uint8_t number, uint8_t type) {
        return Cat({{number, type, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 30, 0}});  // 256 of them at 30
    };
    Deliver(channel::kShop, Cat({{4, 1, 0, 0}, offer(1, 3)}));  // another map: ignored
    EXPECT_EQ(items::CurrentShopWindow(), nullptr);
    Deliver(channel::kShop, Cat({{3, 1, 0, 0}, offer(1, 3), offer(2, 12), {9, 9}}));
    ui::Window* shop = reinterpret_cast<ui::Window*>(items::CurrentShopWindow());
    ASSERT_NE(shop, nullptr);
    // The row whose item needs more than the character has is drawn in red, the other in white.
    interface_test::Calls().clear();
    ui::DrawAll();
    int32_t rows = 0;
    for (const interface_test::Call& call : interface_test::CallsOf("TextBlitter")) {
        if (call.text == "256 Things 12") {
            EXPECT_EQ(call.values[6], 0x0000FF);
            ++rows;
        } else if (call.text == "256 Things 3") {
            EXPECT_EQ(call.values[6], 0xFFFFFF);
            ++rows;
        }
    }
    EXPECT_EQ(rows, 2);
    SentPackets().clear();
    // Deal without a row does nothing.
    Click(shop->left + items::kShopDealButton.left + 3, shop->top + items::kShopDealButton.top + 3);
    EXPECT_TRUE(SentPackets().empty());

    auto convo = [](uint8_t map) {
        return Cat({{9, 1, map, 2, 0}, {'H', 'i'}, {1}, Bytes(9, 0), {3, 0, 'B', 'u', 'y'}, {'S', 'a', 'm'}});
    };
    Deliver(channel::kConversation, convo(5));
    EXPECT_EQ(items::CurrentConversationWindow(), nullptr);
    Deliver(channel::kConversation, convo(3));
    ASSERT_NE(items::CurrentConversationWindow(), nullptr);
    ui::Window* talk = reinterpret_cast<ui::Window*>(items::CurrentConversationWindow());
    // The first choice answers with the conversation id and choice 1; the window closes.
    Click(talk->left + items::kConversationChoicePane.left + 5, talk->top + items::kConversationChoicePane.top + 2);
    ui::LayoutAll();
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{channel::kConversationChoice, 9, 1, 1}}));
    EXPECT_EQ(items::CurrentConversationWindow(), nullptr);
}

}  // namespace

namespace {

TEST_F(ItemsWindowsTest, TradeRefreshesOffersAndAcceptance) {
    world::ThePlayerNames().Set(20, "Brannoc");
    Deliver(channel::kInventory, Held(2, 19, 5));
    Deliver(channel::kTrade, {items::kTradeOpened, 20});
    ASSERT_NE(items::CurrentTradeWindow(), nullptr);
    EXPECT_EQ(protocol::KeptStatusLines().back(), "You are now trading with Brannoc.");

    // A second of frames at 45 ms sends at most four refreshes.
    SentPackets().clear();
    for (int frame = 0; frame < 23; ++frame) ui::TickAll(0.045f);
    int refreshes = 0;
    for (const Bytes& sent : Sent())
        if (sent == Bytes{channel::kTradeRequest, '+', 0, 20}) ++refreshes;
    EXPECT_GE(refreshes, 3);
    EXPECT_LE(refreshes, 4);
    EXPECT_EQ(refreshes, static_cast<int>(Sent().size()));

    // An inventory item dropped into the first own slot changes the offer.
    ui::Window* trade = reinterpret_cast<ui::Window*>(items::CurrentTradeWindow());
    const ui::Region own = items::OfferSlotArea(items::kOwnOfferLeft, 0);
    SentPackets().clear();
    DragTo(1, ui::Point(trade->left + own.left + 3, trade->top + own.top + 3));
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{channel::kTradeRequest, '+', 1, 20, 2, 0, 0, 0}}));

    auto offer = [](uint8_t ownState, uint8_t partnerState, uint32_t revision, size_t size) {
        Bytes b(size, 0);
        b[items::kTradeOwnStateAt] = ownState;
        b[items::kTradePartnerStateAt] = partnerState;
        b[items::kTradeFirstRecord] = 24;
        b[items::kTradeFirstRecord + 2] = 2;
        if (size >= items::kTradeMessageSize) protocol::WritePacked23(revision, b.data() + items::kTradeRevisionAt);
        return b;
    };
    const ui::Point accept(trade->left + items::kTradeAcceptButton.left + 3, trade->top + items::kTradeAcceptButton.top + 3);
    // A short offer is ignored: accepting still names revision 0.
    Deliver(channel::kTrade, offer(0, 1, 5, items::kTradeMessageSize - 1));
    SentPackets().clear();
    Click(accept.x, accept.y);
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{channel::kTradeRequest, '+', 2, 20, 0, 0, 0}}));
    Deliver(channel::kTrade, offer(0, 1, 5, items::kTradeMessageSize));
    SentPackets().clear();
    Click(accept.x, accept.y);
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{channel::kTradeRequest, '+', 2, 20, 0, 5, 0}}));
    EXPECT_EQ(protocol::KeptStatusLines().back(), "Accepted trade.");
    // With the own mark shown, the button turns the trade down.
    Deliver(channel::kTrade, offer(1, 1, 5, items::kTradeMessageSize));
    SentPackets().clear();
    Click(accept.x, accept.y);
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{channel::kTradeRequest, '+', 3, 20}}));
    EXPECT_EQ(protocol::KeptStatusLines().back(), "Turned down trade.");

    // Text from the server goes to the status lines; "!" closes the window instead.
    Deliver(channel::kTrade, {items::kTradeText, ' ', 'H', 'i'});
    EXPECT_EQ(protocol::KeptStatusLines().back(), "Hi");
    Deliver(channel::kTrade, {items::kTradeText, '!', 'x'});
    EXPECT_EQ(items::CurrentTradeWindow(), nullptr);
    world::ThePlayerNames().Clear();
}

}  // namespace
