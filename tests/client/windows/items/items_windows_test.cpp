// The belongings' windows on the recording window-system fixture: what a drop on an item slot sends
// (own slot, occupied, empty, the ground with one item and with a stack), the amount prompt's rules,
// the equipment window's requests, the vault's gold box and stack deposits, the shop's colours and
// deal, and the conversation's answer; the character view's figure (its sprite layers, its clip, what
// it follows).
#include <gtest/gtest.h>

#include <ostream>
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
#include "world/entities/entity.h"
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

TEST_F(ItemsWindowsTest, APromptLeftOpenWhenTheGameEndsIsForgotten) {
    Deliver(channel::kInventory, Held(2, 7, 5));
    items::AskDropAmount(2);
    ASSERT_NE(items::CurrentAmountPrompt(), nullptr);
    ui::RemoveDesktop();
    EXPECT_EQ(items::CurrentAmountPrompt(), nullptr);
    // The next game asks again on a desktop of its own.
    ui::SetDesktop(ui::Region(0, ui::kScreenWidth, 0, ui::kScreenHeight), new ui::GameDesktop());
    items::OpenInventoryPage(ui::GetDesktop(), ui::Region(kPageX, kPageX + 469, kPageY, kPageY + 110));
    items::AskDropAmount(2);
    ui::LayoutAll();
    ASSERT_NE(items::CurrentAmountPrompt(), nullptr);
    EXPECT_EQ(items::CurrentAmountPrompt()->maximum, 5);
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

// ---- The character view: the own character's figure on the inventory page.
namespace {

int32_t RecordSprite(int32_t x, int32_t y, int32_t first, int32_t second, const char* name, int32_t frame, int32_t type,
                     intptr_t parameter, int32_t sink) {
    interface_test::Calls().push_back({"DrawPC2", {x, y, first, second, frame, type, parameter, sink}, name});
    return 1;
}
int32_t RecordPushClip(int32_t width, int32_t height) {
    interface_test::Calls().push_back({"PushClipRegion", {width, height}, ""});
    return width;
}
void RecordPopClip() { interface_test::Calls().push_back({"PopClipRegion", {}, ""}); }

// The view on the screen: the page's corner plus the view's area.
const ui::Region kViewOnScreen(kPageX + 365, kPageX + 467, kPageY, kPageY + 65);
// Sprites are drawn from the figure's origin: the view's middle, its foot 72 rows down.
constexpr int32_t kSpriteX = kPageX + 365 + 51 - 32 - 96, kSpriteY = kPageY + 72 - 16 - 152;

// Item types of the wardrobe (types count from 1).
enum : int32_t { kArmour = 20, kClothCap, kSword, kShield, kGloves, kBoots, kCostume, kHoodedRobe, kAxe };

// One sprite layer as the driver saw it.
struct Layer {
    int32_t archive, picture;
    uint32_t colour;  // 0: drawn plain
    bool operator==(const Layer&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Layer& l) {
    return out << "{" << l.archive << ", " << l.picture << ", 0x" << std::hex << l.colour << std::dec << "}";
}

class CharacterViewTest : public ItemsWindowsTest {
protected:
    void SetUp() override {
        ItemsWindowsTest::SetUp();
        auto& display = client::g_client.drivers.display;
        display.drawPC2 = &RecordSprite;
        display.pushClipRegion = &RecordPushClip;
        display.popClipRegion = &RecordPopClip;
        auto item = [](int32_t type) -> client::data::ItemType& { return client::data::g_gameData.items[type - 1]; };
        item(kArmour) = Worn(40, 41);
        item(kArmour).colourShift = {10, 20, 30};
        item(kArmour).capePicture = 42;
        item(kArmour).bootsUnderArmour = 1;
        item(kClothCap) = Worn(50, 0);
        item(kClothCap).typeCode = 15;
        item(kSword) = Worn(60, 61);  // a weapon never takes the alternate picture
        item(kSword).weaponClass = 1;
        item(kShield) = Worn(70, 71);
        item(kGloves) = Worn(80, 0);
        item(kBoots) = Worn(90, 91);
        item(kCostume) = Worn(100, 101);
        item(kCostume).fullCostume = 1;
        item(kHoodedRobe) = Worn(110, 0);
        item(kHoodedRobe).hood = 1;
        item(kAxe) = Worn(120, 0);
        item(kAxe).weaponClass = 2;
        item(kAxe).twoHanded = 1;
        client::data::g_gameData.bodies.assign(3, client::data::Body());
        client::data::g_gameData.bodies[2].width = 200;  // body 3: a creature wider and taller than the view
        client::data::g_gameData.bodies[2].height = 150;
    }
    void TearDown() override {
        world::TheEntities().Clear();
        client::data::g_gameData.bodies.clear();
        client::g_client.player.noMonsters = 0;
        ItemsWindowsTest::TearDown();
    }
    static client::data::ItemType Worn(uint8_t picture, uint8_t alternate) {
        client::data::ItemType type;
        type.inventoryPicture = 1;
        type.wornPicture = picture;
        type.maximumDamage = alternate;
        return type;
    }
    static world::Entity* MakeOwn() {
        world::Entity* own = world::TheEntities().CreateCharacter(3);
        world::TheEntities().SetOwn(own);
        world::TheEntities().SetOwnSlot(3);
        own->facing = 2;  // walking away up-right; the view still shows the front
        own->animName = "walk";
        own->frame = 5;
        own->stepX = 12;
        return own;
    }
    static void Dress(world::Entity* own, int32_t armour) {
        own->armour = armour;
        own->helmet = kClothCap;
        own->weapon = kSword;
        own->shield = kShield;
        own->gauntlets = kGloves;
        own->boots = kBoots;
        own->gender = 1;
        own->tint = 0x112233;
    }
    // Draws the screen; the view's calls, which must lie between one clip push to the view's right
    // and bottom edges and the pop after them.
    static std::vector<interface_test::Call> DrawView() {
        interface_test::Calls().clear();
        ui::DrawAll();
        std::vector<interface_test::Call> inside;
        bool open = false;
        int pushes = 0;
        for (const interface_test::Call& call : interface_test::Calls()) {
            if (call.entry == "PushClipRegion") {
                EXPECT_EQ(call.values, (std::vector<int64_t>{kViewOnScreen.right, kViewOnScreen.bottom}));
                open = true;
                ++pushes;
            } else if (call.entry == "PopClipRegion") {
                open = false;
            } else if (open) {
                inside.push_back(call);
            } else {
                EXPECT_NE(call.entry, "DrawPC2") << "a sprite outside the view's clip";
            }
        }
        EXPECT_FALSE(open);
        EXPECT_LE(pushes, 1);
        return inside;
    }
    // The figure's layers, bottom first; every one at the figure's origin in the still pose.
    static std::vector<Layer> Layers(const std::vector<interface_test::Call>& calls, const std::string& sprite) {
        std::vector<Layer> layers;
        for (const interface_test::Call& call : calls) {
            if (call.entry != "DrawPC2") continue;
            EXPECT_EQ(call.values[0], kSpriteX);
            EXPECT_EQ(call.values[1], kSpriteY);
            EXPECT_EQ(call.text, sprite);
            EXPECT_EQ(call.values[4], 0) << "the still's first frame";
            const bool tinted = call.values[5] == drivers::kSpriteTinted;
            layers.push_back({static_cast<int32_t>(call.values[2]), static_cast<int32_t>(call.values[3]),
                              tinted ? static_cast<uint32_t>(call.values[6]) : 0u});
        }
        return layers;
    }
};

TEST_F(CharacterViewTest, DrawsTheOwnFigureDressedAsTheWorldDrawsIt) {
    constexpr uint32_t kBodyTint = 0x112233, kArmourColour = 0x0A141E;
    struct Case {
        const char* what;
        bool loggedIn;
        int32_t armour;
        const char* sprite;
        std::vector<Layer> layers;
    };
    const Case cases[] = {
        {"before login", false, 0, "", {}},
        // Facing the viewer: body, gloves, the pair (boots under this armour), cape, helmet, weapon,
        // shield; gender 1 takes the alternate pictures except the weapon's.
        {"dressed", true, kArmour, "standKDDIR1",
         {{0, 2, kBodyTint}, {1, 80, 0}, {1, 91, 0}, {2, 41, kArmourColour}, {2, 42, kArmourColour}, {5, 50, 0},
          {3, 60, 0}, {6, 71, 0}}},
        // A costume is the whole figure, from the armour's archive, and names no weapon.
        {"costume", true, kCostume, "standDIR1", {{2, 101, kBodyTint}}},
        // A hood hides the cloth cap.
        {"hood", true, kHoodedRobe, "standKDDIR1",
         {{0, 2, kBodyTint}, {1, 80, 0}, {2, 110, 0}, {1, 91, 0}, {3, 60, 0}, {6, 71, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world::TheEntities().Clear();
        if (c.loggedIn) Dress(MakeOwn(), c.armour);
        const std::vector<interface_test::Call> calls = DrawView();
        EXPECT_EQ(Layers(calls, c.sprite), c.layers);
    }
}

TEST_F(CharacterViewTest, FollowsWhatTheOwnCharacterWearsNow) {
    world::Entity* own = MakeOwn();
    Dress(own, kArmour);
    ASSERT_EQ(Layers(DrawView(), "standKDDIR1").size(), 8u);
    // The equipment message dresses the own character: an axe in place of the sword, no shield, no
    // helmet, gender 0.
    Bytes equipment(items::kEquipmentMessageSize, 0);
    equipment[0] = kAxe;                  // id 1, the weapon
    equipment[8] = kArmour;               // id 2
    equipment[32] = kGloves;              // id 5
    equipment[44] = kBoots;               // id 7
    Deliver(channel::kEquipment, equipment);
    EXPECT_EQ(own->gender, 0);
    EXPECT_EQ(Layers(DrawView(), "standTHDIR1"),
              (std::vector<Layer>{{0, 1, 0x112233}, {1, 80, 0}, {1, 90, 0}, {2, 40, 0x0A141E}, {2, 42, 0x0A141E}, {3, 120, 0}}));
    // What the player messages change on the record shows at the next drawing too.
    own->weapon = 0;
    own->boots = 0;
    EXPECT_EQ(Layers(DrawView(), "standDIR1"),
              (std::vector<Layer>{{0, 1, 0x112233}, {1, 80, 0}, {2, 40, 0x0A141E}, {2, 42, 0x0A141E}}));
}

TEST_F(CharacterViewTest, ACreatureBodyIsItsPictureCutToTheView) {
    world::Entity* own = MakeOwn();
    Dress(own, kArmour);
    own->look = 3;
    std::vector<interface_test::Call> blits;
    for (const interface_test::Call& call : DrawView())
        if (call.entry == "Blit") blits.push_back(call);
    ASSERT_EQ(blits.size(), 1u);
    const std::vector<int64_t>& b = blits[0].values;
    EXPECT_EQ(b[6], 4);  // the creature sheets
    EXPECT_EQ(b[7], 3);
    EXPECT_EQ(ui::Region(static_cast<int32_t>(b[0]), static_cast<int32_t>(b[0] + b[2]), static_cast<int32_t>(b[1]),
                         static_cast<int32_t>(b[1] + b[3])),
              kViewOnScreen);
    // The sheet's source moved with the part cut away on the left and top.
    const int32_t left = kPageX + 365 + 51 - 100, top = kPageY + 72 - 150;
    EXPECT_EQ(b[4], own->frame + kViewOnScreen.left - left);
    EXPECT_EQ(b[5], kViewOnScreen.top - top);
    // Kept out of sight like every monster when the player asked for that.
    client::g_client.player.noMonsters = 1;
    EXPECT_TRUE(DrawView().empty());
}

}  // namespace
