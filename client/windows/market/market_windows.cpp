// The market: four categories of listings, each asked for once while its list shows; the buy window
// with its running total; the sell window with the merchant tax; and the router of channel 100's
// answers between the market, the post and whoever handled the channel before.
#include <string>

#include "data/game_data.h"
#include "data/item_descriptions.h"
#include "protocol/dispatch_table.h"
#include "protocol/number_encodings.h"
#include "protocol/player_reports.h"
#include "protocol/send_path.h"
#include "protocol/upward_slots.h"
#include "ui/desktop.h"
#include "ui/drag_and_drop.h"
#include "windows/market/market.h"
#include "windows/market/market_shared.h"
#include "windows/market/upward_slots.h"

namespace market {
namespace {

// Each window pointer names the one open instance; the destructors and the answers that close a
// window set it back to null.
MarketWindow* marketWindow = nullptr;
BuyWindow* buyWindow = nullptr;
SellWindow* sellWindow = nullptr;
// Set by any message on the citizenship channel and cleared only by ResetMarket.
bool citizen = false;
// The handler that held channel 100's answer slot before the router took it; answers the market
// and the post don't claim go on to it.
protocol::ChannelHandlerSlot nextAnswerHandler = nullptr;

// One list per category, all placed in the same scroll pane; only the selected one is visible.
class ListingList : public ui::TextList {
public:
    ListingList(MarketWindow* window, ui::Window* pane, int32_t category)
        : ui::TextList(pane, ui::Region(0, kListingWidth, 0, 0)), window(window), category(category) {}
    // Passes its own category along, so Choose looks in the matching stored listings.
    void OnSelect(int32_t index) override { window->Choose(category, index); }
    MarketWindow* window;
    int32_t category;
};

// A digits-only count field that recomputes the buy total on every change.
class CountBox : public ui::EditBox {
public:
    CountBox(BuyWindow* window, const ui::Region& area) : ui::EditBox(window, area, kCountDigits), window(window) {
        numericMode = ui::kNumericDigits;
    }
    void OnChange() override { window->UpdateTotal(); }
    BuyWindow* window;
};

// The sell window's slot: takes an inventory item dropped on it.
class SellSlot : public ui::Window {
public:
    SellSlot(SellWindow* window, const ui::Region& area) : ui::Window(window, area), window(window) {}
    // When the base handler returns false, nothing more happens and false is passed up.
    bool HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) override {
        if (!ui::Window::HandleEvent(code, x, y, detail, rightHeld, localize)) return false;
        // A drop counts only inside this slot; it is marked handled even when the dragged thing is
        // not an inventory item.
        if (code == ui::kItemDrop && HitTest(ui::Point(x, y))) {
            ui::SetHandled(true);
            const int32_t slot = DroppedInventorySlot();
            if (slot > 0) window->Take(slot);
        }
        return true;
    }
    void Draw() override {
        ui::Window::Draw();
        // Slot 0 means nothing has been taken, so the picture is drawn only after a successful
        // Take.
        if (window->slot != 0) DrawItemPicture(this, window->item.type);
    }
    SellWindow* window;
};

void SendMarket(const std::vector<uint8_t>& bytes) {
    protocol::SendPacket(protocol::channel::kMarketAndMail, bytes.size(), bytes.data());
}

// Tax refusals show a notice and leave the window open for another price; a sale closes it;
// unknown codes are ignored.
void OnSellAnswer(uint8_t code) {
    switch (code) {
        case kTaxUnaffordable:
        case kTaxUnaffordableToo: protocol::ShowNotice(kTaxUnaffordableText); break;
        case kSold:
            if (sellWindow != nullptr) ui::Close(sellWindow);
            sellWindow = nullptr;
            break;
        case kCitizenTax: protocol::ShowNotice(kCitizenTaxText); break;
        default: break;
    }
}

// A purchase closes the buy window; a refusal leaves it open with its count.
void OnBuyAnswer(uint8_t code) {
    switch (code) {
        case kBuyInventoryFull: protocol::ShowNotice(kInventoryFullText); break;
        case kBuyUnaffordable: protocol::ShowNotice(kPurchaseUnaffordableText); break;
        case kBought:
            if (buyWindow != nullptr) ui::Close(buyWindow);
            buyWindow = nullptr;
            break;
        default: break;
    }
}

}  // namespace

// ---- Shared with the post.

int32_t DroppedInventorySlot() {
    ui::DragSource* source = ui::CurrentDragSource();
    if (source == nullptr) return 0;
    const int32_t id = source->GetDragId();
    // Inventory drag ids run from 1000 to 1999, and subtracting 999 gives the slot: 1000 is slot 1
    // and 1023 is slot 24.
    if (id < kFirstInventoryDragId || id > kLastInventoryDragId) return 0;
    const int32_t slot = id - kInventorySlotFromDragId;
    // Ids that map past the inventory, such as 1024 giving 25, return 0.
    return slot >= 1 && slot <= kInventorySlotCount ? slot : 0;
}

// The item is reset first, so a caller never sees an earlier item after a false result.
bool HeldItemAt(int32_t slot, HeldItem* item) {
    MarketSlots& slots = MarketSlotsFor();
    *item = HeldItem();
    // False also when no game hook is installed or the slot holds a type of 0 or below.
    return slot >= 1 && slot <= kInventorySlotCount && slots.heldItem != nullptr && slots.heldItem(slot, item) &&
           item->type > 0;
}

uint32_t ItemValue(int32_t type) {
    const client::data::ItemType* item = client::data::ItemTypeByNumber(type);
    return item != nullptr ? item->goldValue : 0;
}

// The p[] order matches Listing: charges, prefix, maximum durability, suffix, durability.
std::string DescribeHeld(const HeldItem& item) {
    client::data::ItemInstance instance;
    instance.itemType = item.type;
    instance.quantity = item.quantity;
    instance.customName = item.custom;
    instance.charges = item.p[0];
    instance.prefix = item.p[1];
    instance.maximumDurability = item.p[2];
    instance.suffix = item.p[3];
    instance.durability = item.p[4];
    return client::data::DescribeItem(instance);
}

void DrawItemPicture(ui::Window* window, int32_t type) {
    const client::data::ItemType* item = client::data::ItemTypeByNumber(type);
    if (type < 1 || item == nullptr) return;
    // The picture is stretched over the whole window with a colour-keyed blit.
    ui::DrawBlit(0, 0, window->Width(), window->Height(), 0, 0, kItemPictureBank, item->inventoryPicture, ui::kBlitKeyed, 0);
}

// One hook table for the process, created on first use and filled in by the game.
MarketSlots& MarketSlotsFor() {
    static MarketSlots slots;
    return slots;
}

bool IsCitizen() { return citizen; }

// The payload is ignored; the message arriving is the whole signal.
void OnCitizenship(uint8_t*, size_t) { citizen = true; }

// ---- The market window.

MarketWindow::MarketWindow(ui::Window* desktop) : ui::FrameWindow(desktop, kMarketRectangle, 0, kMarketHeaderPicture) {
    // All four lists share one pane inside the listing area, so switching tabs only swaps which
    // list shows.
    ui::Window* area = new ui::Window(this, kListingArea);
    ui::ScrollPane* pane = new ui::ScrollPane(area, kListingPane);
    for (int32_t i = 0; i < kCategoryCount; ++i) {
        lists[static_cast<size_t>(i)] = new ListingList(this, pane, i);
        new ui::ActionButton(this, kCategoryTabs[i], [this, i] { SelectCategory(i); });
    }
    new ui::ActionButton(this, kMarketSellButton, [] { OpenSellWindow(); });
    // Clearing the flag makes the next Tick ask again for the selected category.
    new ui::ActionButton(this, kMarketRefreshButton, [this] { requested[static_cast<size_t>(selected)] = false; });
    new ui::ActionButton(this, kMarketCloseButton, [this] { ui::Close(this); });
    // Showing category 0 here makes the first Tick request it.
    SelectCategory(0);
}

MarketWindow::~MarketWindow() {
    if (marketWindow == this) marketWindow = nullptr;
}

void MarketWindow::SelectCategory(int32_t category) {
    // Out-of-range categories are ignored, so the window always shows one valid tab.
    if (category < 0 || category >= kCategoryCount) return;
    selected = category;
    // The header art depends on the tab: category 2 uses picture 137.
    backgroundPicture = kMarketHeaderPicture + category;
    for (int32_t i = 0; i < kCategoryCount; ++i) ui::SetVisible(lists[static_cast<size_t>(i)], i == category);
}

void MarketWindow::Tick(float seconds) {
    ui::FrameWindow::Tick(seconds);
    for (int32_t i = 0; i < kCategoryCount; ++i) {
        const size_t c = static_cast<size_t>(i);
        // A list is asked for once, the first time it is visible; later visits reuse the stored
        // listings until a refresh.
        if (!ui::IsVisible(lists[c]) || requested[c]) continue;
        requested[c] = true;
        // Requests number the categories from 1, so index 0 is sent as 1.
        SendMarket({kListCategory, static_cast<uint8_t>(i + 1)});
    }
}

void MarketWindow::Show(const Listings& shown) {
    // Answers with no valid category, including the -1 of a too-short message, are dropped.
    if (shown.category < 0 || shown.category >= kCategoryCount) return;
    const size_t c = static_cast<size_t>(shown.category);
    // The copy is kept so Choose can hand the selected listing to the buy window by index.
    listings[c] = shown.listings;
    ui::TextList* list = lists[c];
    list->Clear();
    for (const Listing& listing : listings[c]) {
        // The name helper takes the parts in its own order: prefix, suffix, charges, durability,
        // maximum durability.
        const std::string name = client::data::DescribeItemName(static_cast<int>(listing.quantity), listing.type,
                                                                listing.p[1], listing.p[3], listing.p[0], listing.p[4],
                                                                listing.p[2]);
        list->AddLine(name, ui::kDefaultColour, PriceText(listing));
    }
}

void MarketWindow::Choose(int32_t category, int32_t index) {
    // The index comes from the list's selection; one outside the stored listings does nothing.
    const std::vector<Listing>& shown = listings[static_cast<size_t>(category)];
    if (index < 0 || index >= static_cast<int32_t>(shown.size())) return;
    ui::Window* desktop = ui::GetDesktop();
    if (desktop == nullptr) return;
    // The buy window is made once and reused, taking whichever listing was chosen last.
    if (buyWindow == nullptr) buyWindow = new BuyWindow(desktop);
    buyWindow->Show(category, shown[static_cast<size_t>(index)]);
    ui::Activate(buyWindow);
}

MarketWindow* OpenMarket() {
    if (marketWindow != nullptr) return marketWindow;
    ui::Window* desktop = ui::GetDesktop();
    // No window is made before a desktop exists; the caller gets null.
    if (desktop == nullptr) return nullptr;
    marketWindow = new MarketWindow(desktop);
    return marketWindow;
}

MarketWindow* CurrentMarketWindow() { return marketWindow; }

// ---- The buy window.

BuyWindow::BuyWindow(ui::Window* desktop) : ui::FrameWindow(desktop, kBuyRectangle, 0, kBuyPicture) {
    picture = new ui::Picture(this, kBuyItemPicture, kItemPictureBank, 0);
    ui::ScrollPane* pane = new ui::ScrollPane(this, kBuyDescriptionPane);
    description = new ui::TextList(pane, ui::Region(0, kBuyDescriptionWidth, 0, 0));
    description->selectable = false;
    count = new CountBox(this, kBuyCountBox);
    total = new ui::Label(this, kBuyTotalLabel, "0");
    new ui::ActionButton(this, kBuyButton, [this] { Buy(); });
    new ui::ActionButton(this, kBuyCloseButton, [this] { ui::Close(this); });
}

BuyWindow::~BuyWindow() {
    if (buyWindow == this) buyWindow = nullptr;
}

void BuyWindow::Show(int32_t shownCategory, const Listing& shown) {
    category = shownCategory;
    listing = shown;
    const client::data::ItemType* item = client::data::ItemTypeByNumber(listing.type);
    // Types not in the table get picture 0 and are hidden below.
    picture->picture = item != nullptr ? item->inventoryPicture : 0;
    ui::SetVisible(picture, item != nullptr && listing.type > 0);
    client::data::ItemInstance instance;
    instance.itemType = listing.type;
    instance.quantity = static_cast<int>(listing.quantity);
    instance.charges = listing.p[0];
    instance.prefix = listing.p[1];
    instance.maximumDurability = listing.p[2];
    instance.suffix = listing.p[3];
    instance.durability = listing.p[4];
    description->Clear();
    description->AddLine(client::data::DescribeItem(instance) + kBeingSoldBy + listing.seller);
    // Each new listing starts at a count of 1, and UpdateTotal is called directly so the label
    // matches it.
    count->SetText("1");
    UpdateTotal();
}

// Non-digit characters are skipped; the value is capped one past the largest count, so overlong
// input fails Buy's range check, and empty text gives 0.
int64_t BuyWindow::Count() const {
    int64_t typed = 0;
    for (char c : count->GetText())
        if (c >= '0' && c <= '9') typed = std::min<int64_t>(typed * 10 + (c - '0'), int64_t{kLargestCount} + 1);
    return typed;
}

void BuyWindow::UpdateTotal() {
    // A count of 0 on a counted listing clamps to 0 units and shows "0".
    total->text = std::to_string(BuyTotal(listing.priceHundredths, listing.quantity, Count()));
}

void BuyWindow::Buy() {
    const int64_t n = Count();
    // The count must fit a packed23 field: 1 to 8388607.
    if (n < 1 || n > kLargestCount) {
        protocol::AddStatusLine(kCountOutOfRange);
        return;
    }
    // Eight bytes: the code, the category from 1, the listing id as packed23 at 2, and the count
    // as packed23 at 5.
    std::vector<uint8_t> bytes = {kBuy, static_cast<uint8_t>(category + 1), 0, 0, 0, 0, 0, 0};
    protocol::WritePacked23(listing.id, bytes.data() + 2);
    protocol::WritePacked23(static_cast<uint32_t>(n), bytes.data() + 5);
    // The window stays open until the server's buy answer arrives.
    SendMarket(bytes);
}

BuyWindow* CurrentBuyWindow() { return buyWindow; }

// ---- The sell window.

SellWindow::SellWindow(ui::Window* desktop) : ui::FrameWindow(desktop, kSellRectangle, 0, kSellPicture) {
    new SellSlot(this, kSellItemSlot);
    count = new ui::Label(this, kSellCountLabel, "");
    tax = new ui::Label(this, kSellTaxLabel, "");
    price = new ui::EditBox(this, kSellPriceBox, kPriceCharacters);
    price->numericMode = ui::kNumericDigits;
    price->allowPoint = true;
    ui::ScrollPane* pane = new ui::ScrollPane(this, kSellDescriptionPane);
    description = new ui::TextList(pane, ui::Region(0, kSellDescriptionWidth, 0, 0));
    description->selectable = false;
    new ui::ActionButton(this, kSellConfirmButton, [this] { Confirm(); });
    new ui::ActionButton(this, kSellCloseButton, [this] { ui::Close(this); });
}

SellWindow::~SellWindow() {
    if (sellWindow == this) sellWindow = nullptr;
}

bool SellWindow::Take(int32_t taken) {
    HeldItem held;
    // A failed take keeps the earlier slot and its labels.
    if (!HeldItemAt(taken, &held)) return false;
    slot = taken;
    item = held;
    // Items without a count are shown and taxed as one.
    const int64_t n = held.quantity < 1 ? 1 : held.quantity;
    count->text = std::to_string(n);
    // Tax example: value 100 and count 3 show 40, or 2 for a citizen.
    tax->text = std::to_string(MerchantTax(ItemValue(held.type), n, IsCitizen()));
    description->Clear();
    description->AddLine(DescribeHeld(held));
    return true;
}

void SellWindow::Confirm() {
    HeldItem held;
    // The slot is read again because the inventory may have changed since the drop.
    if (slot == 0 || !HeldItemAt(slot, &held)) {
        protocol::AddStatusLine(kNoItemSelected);
        return;
    }
    uint32_t hundredths = 0;
    if (!ReadTypedPrice(price->GetText(), &hundredths)) {
        protocol::AddStatusLine(kPriceOutOfRange);
        return;
    }
    // Seven bytes: the code, the category from 1, the inventory slot, and the price in hundredths
    // as packed31 at 3.
    std::vector<uint8_t> bytes = {kSell, static_cast<uint8_t>(category + 1), static_cast<uint8_t>(slot), 0, 0, 0, 0};
    protocol::WritePacked31(hundredths, bytes.data() + 3);
    SendMarket(bytes);
}

SellWindow* OpenSellWindow() {
    if (sellWindow == nullptr) {
        ui::Window* desktop = ui::GetDesktop();
        if (desktop == nullptr) return nullptr;
        sellWindow = new SellWindow(desktop);
    }
    // The market's selected tab is copied on every open; without a market window the previous
    // category stays.
    if (marketWindow != nullptr) sellWindow->category = marketWindow->selected;
    ui::Activate(sellWindow);
    return sellWindow;
}

SellWindow* CurrentSellWindow() { return sellWindow; }

// ---- Channel 100.

void OnMarketOrMailAnswer(uint8_t* payload, size_t length) {
    if (length < 1) return;
    switch (payload[0]) {
        case kListingsAnswer: {
            Listings listings;
            // The return value is not checked, so the whole records read before a cut one are
            // still shown.
            ReadListings(payload, length, &listings);
            if (marketWindow != nullptr) marketWindow->Show(listings);
            return;
        }
        case kSellAnswer:
            if (length >= 2) OnSellAnswer(payload[1]);
            return;
        case kBuyAnswer:
            if (length >= 2) OnBuyAnswer(payload[1]);
            return;
        default:
            // Sub-codes the market doesn't own go first to the post, then to the previous handler.
            if (OnMailAnswer(payload, length)) return;
            if (nextAnswerHandler != nullptr) nextAnswerHandler(payload, length);
            return;
    }
}

void RegisterMarketChannels() {
    protocol::ChannelHandlerSlot& slot = protocol::OtherMailResultSlot();
    // The check keeps a second call from saving the router as its own next handler, which would
    // loop forever.
    if (slot != OnMarketOrMailAnswer) {
        nextAnswerHandler = slot;
        slot = OnMarketOrMailAnswer;
    }
    // Citizenship arrives on its own channel, not through the router.
    protocol::RegisterChannelHandler(protocol::channel::kCitizenship, OnCitizenship);
}

// Windows are closed only while a desktop exists; the pointers are cleared either way.
void ResetMarket() {
    citizen = false;
    for (ui::Window* window : std::initializer_list<ui::Window*>{marketWindow, buyWindow, sellWindow})
        if (window != nullptr && ui::GetDesktop() != nullptr) ui::Close(window);
    marketWindow = nullptr;
    buyWindow = nullptr;
    sellWindow = nullptr;
    ResetMail();
}

}  // namespace market
