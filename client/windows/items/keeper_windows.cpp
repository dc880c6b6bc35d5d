// The keepers of goods: the bank vault, merchant shops, conversations and item lists.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "data/item_descriptions.h"
#include "protocol/dispatch_table.h"
#include "protocol/number_encodings.h"
#include "protocol/send_path.h"
#include "ui/desktop.h"
#include "ui/notice_window.h"
#include "ui/tooltips.h"
#include "windows/items/items.h"
#include "windows/items/upward_slots.h"

namespace items {

class BankSlotWindow : public ui::Window {
public:
    // The tooltip spans the whole cell, so hovering anywhere over the cell shows the banked item's
    // description.
    BankSlotWindow(ui::Window* parent, int32_t index) : ui::Window(parent, BankSlotArea(index)), index(index) {
        tooltip = new ui::TooltipArea(this, ui::Region(0, kBankSlotSize, 0, kBankSlotSize), "");
    }
    bool HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) override;
    void Draw() override;

    // Zero-based position: it places the cell through BankSlotArea and is the slot number sent
    // when the item is taken out.
    int32_t index;
    // Set by BankWindow::Show; a type of 0 or less means the cell is empty.
    BankSlot item;
    ui::TooltipArea* tooltip = nullptr;
    // Set by a press inside the cell and cleared on release; a take-out request needs both the
    // press and the release inside.
    bool pressed = false;
};

// Created by the first bank message and refreshed in place by every later one through Show; only
// one exists at a time, tracked by bankWindow.
class BankWindow : public ui::FrameWindow {
public:
    explicit BankWindow(ui::Window* desktop);
    ~BankWindow() override;
    void Show(const BankContents& contents);
    void PressGold(uint8_t code);

    // The last contents shown. OnBankMessage starts each read from this copy, and its kind is sent
    // with every gold request.
    BankContents contents;
    BankSlotWindow* slots[kBankSlotCount] = {};
    ui::Label* gold = nullptr;
    // Accepts digits only, at most 8 characters; PressGold still filters and caps what it reads.
    ui::EditBox* amount = nullptr;
};

// A new window is built for each shop message, and the list's lines follow shop.offers in order,
// so list->selected indexes shop.offers directly.
class ShopWindow : public ui::FrameWindow {
public:
    ShopWindow(ui::Window* desktop, const Shop& shop);
    ~ShopWindow() override;
    void Describe();
    void Deal();

    Shop shop;
    ui::TextList* list = nullptr;
};

class ConversationWindow : public ui::FrameWindow {
public:
    ConversationWindow(ui::Window* desktop, const Conversation& conversation);
    ~ConversationWindow() override;

    // Sent back with the chosen answer so the server knows which conversation it belongs to.
    int32_t id = 0;
    int32_t map = 0;
    ui::TextList* text = nullptr;
    ui::TextList* choices = nullptr;
    ui::Label* speaker = nullptr;
};

namespace {

// At most one window of each kind. Each destructor clears its pointer only when it is the current
// window, so closing one through any path leaves no dangling pointer.
BankWindow* bankWindow = nullptr;
ShopWindow* shopWindow = nullptr;
ConversationWindow* conversationWindow = nullptr;

// Falls back to map 0 when the game has not plugged in a currentMap provider.
int32_t CurrentMap() { return ItemSlotsFor().currentMap != nullptr ? ItemSlotsFor().currentMap() : 0; }

// An unknown item type yields picture 0.
int32_t InventoryPictureOf(int32_t type) {
    const client::data::ItemType* item = client::data::ItemTypeByNumber(type);
    return item != nullptr ? item->inventoryPicture : 0;
}

std::string DescribeBanked(const BankSlot& slot) {
    client::data::ItemInstance instance;
    instance.itemType = slot.type;
    instance.quantity = slot.quantity;
    instance.charges = slot.charges;
    instance.prefix = slot.prefix;
    instance.suffix = slot.suffix;
    // Empty slots (type 0 or less) get an empty tooltip instead of a description.
    return slot.type > 0 ? client::data::DescribeItem(instance) : std::string();
}

void SendBankRequest(const uint8_t* bytes, size_t length) {
    // Slot deposits and take-outs use the bank request channel; gold moves go through the separate
    // gold channel in PressGold.
    protocol::SendPacket(protocol::channel::kBankRequest, length, bytes);
}

// An inventory item let go over the vault goes in: one item at once, a stack through the prompt.
void DepositInventoryItem() {
    ui::DragSource* source = ui::CurrentDragSource();
    if (source == nullptr) return;
    // The drag id minus the inventory base gives the one-based inventory slot: base + 3 is slot 3.
    // Drags from anything else fall outside 1..kInventorySlotCount and are ignored.
    const int32_t slot = source->GetDragId() - ui::kInventoryDragIdBase;
    if (slot < 1 || slot > kInventorySlotCount) return;
    const InventorySlot& item = TheInventory().slots[static_cast<size_t>(slot - 1)];
    if (!item.present) return;
    // A quantity of 0 or 1 sends only opcode and slot, with no amount. Larger stacks open a prompt
    // whose maximum is the stack size, and the chosen amount follows in the packed 23 encoding.
    if (item.quantity < 2) {
        const uint8_t bytes[2] = {kPutIntoBank, static_cast<uint8_t>(slot)};
        SendBankRequest(bytes, sizeof bytes);
        return;
    }
    // The slot is captured by value because the callback runs later, after the prompt is answered.
    OpenAmountPrompt(item.quantity, [slot](int32_t amount) {
        uint8_t bytes[2 + protocol::kPacked23Bytes] = {kPutIntoBank, static_cast<uint8_t>(slot)};
        protocol::WritePacked23(static_cast<uint32_t>(amount), bytes + 2);
        SendBankRequest(bytes, sizeof bytes);
    });
}

// The parent of every bank cell, inside the scroll pane, so drops anywhere over the vault reach
// it.
class BankDropArea : public ui::Window {
public:
    using ui::Window::Window;
    bool HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) override {
        // A false result from the base means the event is not for this window, and it is passed on
        // unchanged; a drop is marked handled so no other window acts on it.
        if (!ui::Window::HandleEvent(code, x, y, detail, rightHeld, localize)) return false;
        if (code == ui::kItemDrop) {
            DepositInventoryItem();
            ui::SetHandled(true);
        }
        return true;
    }
};


// Keeps a pointer to its conversation window so a selection can send that conversation's id and
// then close it.
class ChoiceList : public ui::TextList {
public:
    ChoiceList(ConversationWindow* window, ui::Window* pane, const ui::Region& area)
        : ui::TextList(pane, area), window(window) {}
    void OnSelect(int32_t index) override;
    ConversationWindow* window;
};

}  // namespace

// ---- The bank.

ui::Region BankSlotArea(int32_t index) {
    // Four cells per row: index 5 lands in column 1, row 1, at x = 1 + kBankSlotStepX and y =
    // kBankSlotStepY.
    const int32_t x = 1 + static_cast<int32_t>(kBankSlotStepX * (index % 4));
    const int32_t y = kBankSlotStepY * (index / 4);
    return ui::Region(x, x + kBankSlotSize, y, y + kBankSlotSize);
}

bool BankSlotWindow::HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld,
                                 bool localize) {
    // A drop on a slot is the drop area's (the slots lie on it and it sees the drop first).
    if (!ui::Window::HandleEvent(code, x, y, detail, rightHeld, localize)) return false;
    if (code == ui::kMouseDown && HitTest(ui::Point(x, y))) {
        pressed = true;
    } else if (code == ui::kMouseUp && pressed) {
        pressed = false;
        // A release outside the cell only cancels the press; an empty cell never sends a request.
        if (HitTest(ui::Point(x, y)) && item.type > 0) {
            const uint8_t bytes[2] = {kTakeFromBank, static_cast<uint8_t>(index)};
            SendBankRequest(bytes, sizeof bytes);
        }
    }
    return true;
}

void BankSlotWindow::Draw() {
    // The frame is drawn first and the item picture is blitted keyed on top of it.
    ui::Window::Draw();
    if (item.type > 0)
        ui::DrawBlit(0, 0, Width(), Height(), 0, 0, kItemPictureBank, InventoryPictureOf(item.type), ui::kBlitKeyed, 0);
}

BankWindow::BankWindow(ui::Window* desktop) : ui::FrameWindow(desktop, kBankRectangle, 0, kBankPicture) {
    ui::ScrollPane* pane = new ui::ScrollPane(this, kBankItemPane);
    // The cells are children of the drop area in the scroll pane, so they scroll with it.
    ui::Window* area = new BankDropArea(pane, kBankDropArea);
    for (int32_t i = 0; i < kBankSlotCount; ++i) slots[i] = new BankSlotWindow(area, i);
    gold = new ui::Label(this, kBankGoldLabel, "0");
    amount = new ui::EditBox(this, kBankAmountBox, 8);
    amount->numericMode = ui::kNumericDigits;
    // Both gold buttons share PressGold and differ only in the opcode they pass.
    new ui::ActionButton(this, kBankWithdrawButton, [this] { PressGold(kWithdrawGold); });
    new ui::ActionButton(this, kBankDepositButton, [this] { PressGold(kDepositGold); });
    new ui::ActionButton(this, kBankCloseButton, [this] { ui::Close(this); });
}

BankWindow::~BankWindow() {
    if (bankWindow == this) bankWindow = nullptr;
}

void BankWindow::Show(const BankContents& shown) {
    // Each cell gets its own copy of its slot, and its tooltip is rebuilt from it.
    contents = shown;
    gold->text = std::to_string(contents.gold);
    for (int32_t i = 0; i < kBankSlotCount; ++i) {
        slots[i]->item = contents.slots[static_cast<size_t>(i)];
        slots[i]->tooltip->text = DescribeBanked(slots[i]->item);
    }
}

void BankWindow::PressGold(uint8_t code) {
    int64_t typed = 0;
    // Non-digit characters are skipped, and every step caps the value at kLargestGoldAmount + 1,
    // so long input cannot overflow: "12a3" reads as 123.
    for (char c : amount->GetText())
        if (c >= '0' && c <= '9') typed = std::min<int64_t>(typed * 10 + (c - '0'), kLargestGoldAmount + 1);
    if (typed > kLargestGoldAmount) {
        typed = kLargestGoldAmount;
        amount->SetText(std::to_string(kLargestGoldAmount));
    }
    // Opcode, bank kind, then the amount in the packed 23 encoding; an empty box sends 0.
    uint8_t bytes[2 + protocol::kPacked23Bytes] = {code, static_cast<uint8_t>(contents.kind)};
    protocol::WritePacked23(static_cast<uint32_t>(typed), bytes + 2);
    protocol::SendPacket(protocol::channel::kGoldRequest, sizeof bytes, bytes);
    // The box is emptied after every send.
    amount->SetText("");
}

BankWindow* CurrentBankWindow() { return bankWindow; }

void OnBankMessage(uint8_t* payload, size_t length) {
    BankContents contents = bankWindow != nullptr ? bankWindow->contents : BankContents();
    // Messages shorter than the header are dropped before any window is created or changed.
    if (length < kBankHeaderSize) return;
    ReadBank(payload, length, &contents);
    if (bankWindow == nullptr) {
        ui::Window* desktop = ui::GetDesktop();
        // With no desktop the message is dropped, and no window is made.
        if (desktop == nullptr) return;
        bankWindow = new BankWindow(desktop);
    }
    bankWindow->Show(contents);
}

// ---- Shops.

ShopWindow::ShopWindow(ui::Window* desktop, const Shop& shown)
    : ui::FrameWindow(desktop, kShopRectangle, 0, shown.secondLayout ? kShopSecondPicture : kShopPicture), shop(shown) {
    ui::ScrollPane* pane = new ui::ScrollPane(this, kShopListPane);
    list = new ui::TextList(pane, ui::Region(0, kShopListWidth, 0, 0));
    for (const ShopOffer& offer : shop.offers) {
        const std::string name = client::data::DescribeItemName(static_cast<int>(offer.quantity), offer.type,
                                                                offer.prefix, offer.suffix, 0, 0, 0);
        // Offers whose stat requirements the player does not meet are listed in
        // kUnmetRequirementColour, with the price as the line's second text.
        const int32_t colour = client::data::MeetsStatRequirements(offer.type)
                                   ? ui::kDefaultColour
                                   : static_cast<int32_t>(kUnmetRequirementColour);
        list->AddLine(name, colour, std::to_string(offer.price));
    }
    new ui::ActionButton(this, kShopDescribeButton, [this] { Describe(); });
    new ui::ActionButton(this, kShopDealButton, [this] { Deal(); });
    new ui::ActionButton(this, kShopCloseButton, [this] { ui::Close(this); });
}

ShopWindow::~ShopWindow() {
    if (shopWindow == this) shopWindow = nullptr;
}

void ShopWindow::Describe() {
    // Does nothing when there is no selection (negative) or it is out of range.
    if (list->selected < 0 || list->selected >= static_cast<int32_t>(shop.offers.size())) return;
    const ShopOffer& offer = shop.offers[static_cast<size_t>(list->selected)];
    client::data::ItemInstance instance;
    instance.itemType = offer.type;
    instance.prefix = offer.prefix;
    instance.suffix = offer.suffix;
    instance.quantity = static_cast<int>(offer.quantity);
    ui::ShowNoticeAt(client::data::DescribeItem(instance), false);
}

void ShopWindow::Deal() {
    if (list->selected < 0 || list->selected >= static_cast<int32_t>(shop.offers.size())) return;
    uint8_t bytes[2];
    // Sends the offer's own number as 16-bit little endian, not its list position.
    protocol::WriteLe16(static_cast<uint32_t>(shop.offers[static_cast<size_t>(list->selected)].number), bytes);
    protocol::SendPacket(protocol::channel::kShopDeal, sizeof bytes, bytes);
}

ShopWindow* CurrentShopWindow() { return shopWindow; }

void OnShopMessage(uint8_t* payload, size_t length) {
    Shop shop;
    // A failed read or a shop for another map is ignored, and any open shop window stays as it
    // was.
    if (!ReadShop(payload, length, &shop) || shop.map != CurrentMap()) return;
    ui::Window* desktop = ui::GetDesktop();
    if (desktop == nullptr) return;
    // A new shop replaces the open one: the old window is closed before the pointer is
    // overwritten.
    if (shopWindow != nullptr) ui::Close(shopWindow);
    shopWindow = new ShopWindow(desktop, shop);
}

// ---- Conversations.

ConversationWindow::ConversationWindow(ui::Window* desktop, const Conversation& conversation)
    : ui::FrameWindow(desktop, kConversationRectangle, 0, kConversationPicture),
      id(conversation.id),
      map(conversation.map) {
    ui::ScrollPane* textPane = new ui::ScrollPane(this, kConversationTextPane);
    text = new ui::TextList(textPane, ui::Region(0, kConversationListWidth, 0, 0));
    // Display only; only the choices list reacts to selection.
    text->selectable = false;
    text->AddLine(conversation.text);
    ui::ScrollPane* choicePane = new ui::ScrollPane(this, kConversationChoicePane);
    choices = new ChoiceList(this, choicePane, ui::Region(0, kConversationListWidth, 0, 0));
    for (const std::string& choice : conversation.choices) choices->AddLine(choice);
    speaker = new ui::Label(this, kConversationSpeaker, conversation.speaker);
}

ConversationWindow::~ConversationWindow() {
    if (conversationWindow == this) conversationWindow = nullptr;
}

void ChoiceList::OnSelect(int32_t index) {
    // Selections outside the list are ignored.
    if (index < 0 || index >= Count()) return;
    uint8_t bytes[3];
    protocol::WriteLe16(static_cast<uint32_t>(window->id), bytes);
    // Choices are numbered from 1 in the message: the first line, index 0, is sent as 1.
    bytes[2] = static_cast<uint8_t>(index + 1);
    protocol::SendPacket(protocol::channel::kConversationChoice, sizeof bytes, bytes);
    // One answer closes the window, and the pointer is cleared here as well as in the destructor.
    ui::Close(window);
    if (conversationWindow == window) conversationWindow = nullptr;
}

ConversationWindow* CurrentConversationWindow() { return conversationWindow; }

void OnConversationMessage(uint8_t* payload, size_t length) {
    Conversation conversation;
    // Same rules as shops: bad reads and other maps are ignored, and a new conversation replaces
    // the open one.
    if (!ReadConversation(payload, length, &conversation) || conversation.map != CurrentMap()) return;
    ui::Window* desktop = ui::GetDesktop();
    if (desktop == nullptr) return;
    if (conversationWindow != nullptr) ui::Close(conversationWindow);
    conversationWindow = new ConversationWindow(desktop, conversation);
}

// ---- Item lists: a new window for every message.

void OnItemListMessage(uint8_t* payload, size_t length) {
    // No pointer tracks these windows; each one stands alone, and its close button closes only
    // itself.
    ui::Window* desktop = ui::GetDesktop();
    if (desktop == nullptr) return;
    std::vector<std::string> lines;
    for (const ListedItem& item : ReadItemList(payload, length))
        lines.push_back(client::data::DescribeItemName(static_cast<int>(item.quantity), item.type, item.prefix,
                                                       item.suffix, 0, 0, 0));
    // The names are sorted as byte strings, so the window lists them alphabetically, not in
    // message order.
    std::sort(lines.begin(), lines.end());
    ui::FrameWindow* window = new ui::FrameWindow(desktop, kItemListRectangle, 0, kItemListPicture);
    ui::ScrollPane* pane = new ui::ScrollPane(window, kItemListPane);
    ui::TextList* list = new ui::TextList(pane, ui::Region(0, kItemListWidth, 0, 0));
    list->selectable = false;
    for (const std::string& line : lines) list->AddLine(line);
    new ui::ActionButton(window, kItemListCloseButton, [window] { ui::Close(window); });
}

// Hooks each item channel to its handler; the trade handler is the one in trade_window.cpp.
void RegisterItemChannels() {
    namespace channel = protocol::channel;
    protocol::RegisterChannelHandler(channel::kInventory, OnInventoryMessage);
    protocol::RegisterChannelHandler(channel::kEquipment, OnEquipmentMessage);
    protocol::RegisterChannelHandler(channel::kBank, OnBankMessage);
    protocol::RegisterChannelHandler(channel::kShop, OnShopMessage);
    protocol::RegisterChannelHandler(channel::kConversation, OnConversationMessage);
    protocol::RegisterChannelHandler(channel::kItemList, OnItemListMessage);
    protocol::RegisterChannelHandler(channel::kTrade, OnTradeMessage);
}

}  // namespace items
