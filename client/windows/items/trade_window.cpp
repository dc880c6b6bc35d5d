// Trade with another player: the own offer made of inventory items dropped into four slots, the
// partner's offer as the server reports it, both acceptance marks, and the refresh requests that
// keep the partner's side current while the window is open.
#include <algorithm>
#include <string>

#include "data/game_data.h"
#include "data/item_descriptions.h"
#include "protocol/number_encodings.h"
#include "protocol/player_reports.h"
#include "protocol/send_path.h"
#include "ui/desktop.h"
#include "ui/tooltips.h"
#include "windows/items/items.h"
#include "world/entities/entity_list.h"

namespace items {

// Declared ahead because TradeWindow holds pointers to slots defined below it.
class OfferSlot;

// Only one trade window exists at a time, tracked by tradeWindow; own slots send offers and
// partner slots show the server's records.
class TradeWindow : public ui::FrameWindow {
public:
    TradeWindow(ui::Window* desktop, int32_t partner);
    ~TradeWindow() override;
    void Tick(float seconds) override;
    void Show(const TradeOffer& offer);
    void SendOwnOffer();
    void Accept();
    void Send(std::initializer_list<uint8_t> bytes);

    // The partner's player slot cut to one byte by OpenTrade; it goes into every trade request.
    int32_t partner = 0;
    // The last offer received from the server; Accept sends back its revision.
    TradeOffer offer;
    OfferSlot* own[kTradeSlots] = {};
    OfferSlot* theirs[kTradeSlots] = {};
    ui::Picture* ownMark = nullptr;
    ui::Picture* partnerMark = nullptr;
    // Seconds since the last refresh request; Tick resets it to zero rather than carrying the
    // remainder over.
    float sinceRefresh = 0.0f;
};

namespace {

TradeWindow* tradeWindow = nullptr;

// An unknown item type yields picture 0.
int32_t PictureOf(int32_t type) {
    const client::data::ItemType* item = client::data::ItemTypeByNumber(type);
    return item != nullptr ? item->inventoryPicture : 0;
}


}  // namespace

// One offer slot: the own side takes inventory items (and lets go of one on a click); the partner's
// side only shows.
class OfferSlot : public ui::Window {
public:
    OfferSlot(TradeWindow* window, const ui::Region& area, bool ownSide)
        : ui::Window(window, area), window(window), ownSide(ownSide) {
        tooltip = new ui::TooltipArea(this, ui::Region(0, area.Width(), 0, area.Height()), "");
    }
    bool HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) override {
        if (!ui::Window::HandleEvent(code, x, y, detail, rightHeld, localize)) return false;
        // Partner slots ignore input once the base has handled the event.
        if (!ownSide) return true;
        if (code == ui::kItemDrop) {
            ui::DragSource* source = ui::CurrentDragSource();
            // Without a drag source the slot is 0 and is rejected; the drop counts as handled even
            // when rejected.
            const int32_t slot = source != nullptr ? source->GetDragId() - ui::kInventoryDragIdBase : 0;
            ui::SetHandled(true);
            if (slot < 1 || slot > kInventorySlotCount || !TheInventory().slots[static_cast<size_t>(slot - 1)].present)
                return true;
            // Only the inventory number is remembered, and Refresh reads the item itself; every
            // change sends the whole own offer.
            inventorySlot = slot;
            Refresh();
            window->SendOwnOffer();
        } else if (code == ui::kMouseDown && HitTest(ui::Point(x, y)) && inventorySlot != 0) {
            inventorySlot = 0;
            Refresh();
            window->SendOwnOffer();
        }
        return true;
    }
    void Draw() override {
        ui::Window::Draw();
        if (type > 0) ui::DrawBlit(0, 0, Width(), Height(), 0, 0, kItemPictureBank, PictureOf(type), ui::kBlitKeyed, 0);
    }
    // The own side shows the inventory item it holds; the partner's side is set from the offer.
    void Refresh() {
        // Partner slots do nothing here; ShowRecord sets them.
        if (ownSide) {
            const InventorySlot* item =
                inventorySlot > 0 ? &TheInventory().slots[static_cast<size_t>(inventorySlot - 1)] : nullptr;
            // An item that has left the inventory empties the slot, and Tick then notices the
            // change and resends the offer.
            if (item != nullptr && !item->present) {
                inventorySlot = 0;
                item = nullptr;
            }
            type = item != nullptr ? item->type : 0;
            client::data::ItemInstance instance;
            if (item != nullptr) {
                instance.itemType = item->type;
                instance.quantity = item->quantity;
                instance.customName = item->custom;
                // The inventory's p values map to instance fields in a different order than trade
                // record properties do.
                instance.charges = item->p[0];
                instance.prefix = item->p[1];
                instance.maximumDurability = item->p[2];
                instance.suffix = item->p[3];
                instance.durability = item->p[4];
            }
            tooltip->text = item != nullptr ? client::data::DescribeItem(instance) : std::string();
        }
    }
    void ShowRecord(const TradeRecord& record) {
        // Unknown item types are shown as an empty slot.
        type = record.type > 0 && client::data::ItemTypeByNumber(record.type) != nullptr ? record.type : 0;
        client::data::ItemInstance instance;
        instance.itemType = type;
        instance.quantity = static_cast<int>(record.quantity);
        instance.prefix = record.properties[0];
        instance.suffix = record.properties[1];
        instance.durability = record.properties[2];
        instance.maximumDurability = record.properties[3];
        tooltip->text = type > 0 ? client::data::DescribeItem(instance) : std::string();
    }

    TradeWindow* window;
    bool ownSide;
    int32_t inventorySlot = 0;  // 1-24, 0: empty
    int32_t type = 0;
    ui::TooltipArea* tooltip = nullptr;
};

ui::Region OfferSlotArea(int32_t left, int32_t index) {
    // Two columns: index 3 goes to column 1, row 1.
    const int32_t x = left + kOfferColumnStep * (index % 2);
    const int32_t y = kOfferTop + kOfferStep * (index / 2);
    return ui::Region(x, x + 32, y, y + 32);
}

bool ReadTradeOffer(const uint8_t* payload, size_t length, TradeOffer* offer) {
    // A short message is rejected and leaves the caller's offer untouched; the offer is written
    // only after the whole message is parsed.
    if (length < kTradeMessageSize) return false;
    TradeOffer read;
    for (int32_t i = 0; i < kTradeSlots; ++i) {
        const uint8_t* r = payload + kTradeFirstRecord + kTradeRecordSize * static_cast<size_t>(i);
        read.records[i].type = protocol::ReadLe16(r);
        // Quantity is three bytes little endian: 0x10 0x27 0x00 reads as 10000; bytes 5 to 8 are
        // the four properties.
        read.records[i].quantity = static_cast<uint32_t>(r[2]) | static_cast<uint32_t>(r[3]) << 8 |
                                   static_cast<uint32_t>(r[4]) << 16;
        for (int32_t k = 0; k < 4; ++k) read.records[i].properties[k] = r[5 + k];
    }
    read.revision = protocol::ReadPacked23(payload + kTradeRevisionAt);
    read.ownAccepted = payload[kTradeOwnStateAt] != 0;
    read.partnerAccepted = payload[kTradePartnerStateAt] != 0;
    *offer = read;
    return true;
}

TradeWindow::TradeWindow(ui::Window* desktop, int32_t partner)
    : ui::FrameWindow(desktop, kTradeRectangle, 0, kTradePicture), partner(partner) {
    for (int32_t i = 0; i < kTradeSlots; ++i) {
        own[i] = new OfferSlot(this, OfferSlotArea(kOwnOfferLeft, i), true);
        theirs[i] = new OfferSlot(this, OfferSlotArea(kPartnerOfferLeft, i), false);
    }
    ownMark = new ui::Picture(this, kOwnAcceptance, 0, kAcceptancePicture);
    partnerMark = new ui::Picture(this, kPartnerAcceptance, 0, kAcceptancePicture);
    ui::SetVisible(ownMark, false);
    ui::SetVisible(partnerMark, false);
    new ui::ActionButton(this, kTradeAcceptButton, [this] { Accept(); });
    new ui::ActionButton(this, kTradeCloseButton, [this] {
        // The server is told first, then the window closes and the pointer is cleared.
        Send({kTradeLead, kTradeClose, static_cast<uint8_t>(this->partner)});
        ui::Close(this);
        if (tradeWindow == this) tradeWindow = nullptr;
    });
}

TradeWindow::~TradeWindow() {
    if (tradeWindow == this) tradeWindow = nullptr;
}

void TradeWindow::Send(std::initializer_list<uint8_t> bytes) {
    // The list is copied into a vector to get one contiguous buffer to send.
    const std::vector<uint8_t> payload(bytes);
    protocol::SendPacket(protocol::channel::kTradeRequest, payload.size(), payload.data());
}

void TradeWindow::Tick(float seconds) {
    // The partner's side is asked for at most four times a second.
    sinceRefresh += seconds;
    if (sinceRefresh >= kTradeRefreshSeconds) {
        sinceRefresh = 0.0f;
        Send({kTradeLead, kTradeRefresh, static_cast<uint8_t>(partner)});
    }
    // An own offer whose inventory item went away is taken back.
    for (OfferSlot* slot : own) {
        const int32_t before = slot->inventorySlot;
        slot->Refresh();
        if (before != slot->inventorySlot) SendOwnOffer();
    }
}

void TradeWindow::SendOwnOffer() {
    // Lead byte, offer opcode, partner, then the inventory numbers of own slots 0 to 3, with 0 for
    // an empty slot.
    Send({kTradeLead, kTradeOffer, static_cast<uint8_t>(partner), static_cast<uint8_t>(own[0]->inventorySlot),
          static_cast<uint8_t>(own[1]->inventorySlot), static_cast<uint8_t>(own[2]->inventorySlot),
          static_cast<uint8_t>(own[3]->inventorySlot)});
}

void TradeWindow::Accept() {
    // The own mark mirrors the server's ownAccepted, so the button toggles: unaccepted sends an
    // accept carrying the shown offer's revision, and accepted sends a decline.
    if (!ownMark->visible) {
        uint8_t revision[protocol::kPacked23Bytes];
        protocol::WritePacked23(offer.revision, revision);
        Send({kTradeLead, kTradeAccept, static_cast<uint8_t>(partner), revision[0], revision[1], revision[2]});
        protocol::AddStatusLine(kAcceptedTrade);
    } else {
        Send({kTradeLead, kTradeDecline, static_cast<uint8_t>(partner)});
        protocol::AddStatusLine(kTurnedDownTrade);
    }
}

void TradeWindow::Show(const TradeOffer& shown) {
    // Both marks follow the server's report, never the local button.
    offer = shown;
    for (int32_t i = 0; i < kTradeSlots; ++i) theirs[i]->ShowRecord(offer.records[i]);
    ui::SetVisible(ownMark, offer.ownAccepted);
    ui::SetVisible(partnerMark, offer.partnerAccepted);
}

TradeWindow* OpenTrade(int32_t partnerSlot) {
    // An open trade is returned unchanged, even for a different partner.
    if (tradeWindow != nullptr) return tradeWindow;
    ui::Window* desktop = ui::GetDesktop();
    if (desktop == nullptr) return nullptr;
    tradeWindow = new TradeWindow(desktop, partnerSlot & 0xFF);
    // The name lookup uses the full slot, and an unknown name prints as empty.
    const std::optional<std::string>& name = world::ThePlayerNames().Name(partnerSlot);
    protocol::AddStatusLine(std::string(kTradingWith) + name.value_or("") + ".");
    return tradeWindow;
}

TradeWindow* CurrentTradeWindow() { return tradeWindow; }

void OnTradeMessage(uint8_t* payload, size_t length) {
    if (length < 1) return;
    // The first byte picks the message kind; unknown kinds are ignored.
    switch (payload[0]) {
        case kTradeOfferMessage: {
            TradeOffer offer;
            if (tradeWindow != nullptr && ReadTradeOffer(payload, length, &offer)) tradeWindow->Show(offer);
            break;
        }
        case kTradeOpened:
            // The second byte is the partner's slot.
            if (length >= 2) OpenTrade(payload[1]);
            break;
        case kTradeClosed:
            if (tradeWindow != nullptr) ui::Close(tradeWindow);
            tradeWindow = nullptr;
            break;
        case kTradeText:
            // kTradeTextCloses closes the trade; any other text runs from byte 2 to the end and is
            // shown as a status line, so a two-byte message shows nothing.
            if (length >= 2 && payload[1] == kTradeTextCloses) {
                if (tradeWindow != nullptr) ui::Close(tradeWindow);
                tradeWindow = nullptr;
            } else if (length > 2) {
                protocol::AddStatusLine(std::string(reinterpret_cast<const char*>(payload + 2), length - 2));
            }
            break;
        default: break;
    }
}

}  // namespace items
