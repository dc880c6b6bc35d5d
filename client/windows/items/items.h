// The player's belongings and the keepers of goods: the inventory page with its 24 item slots, the
// equipment window, the amount prompt, the item requests, the bank vault, merchant shops,
// conversations with their choices and item lists. The records come from item_records.h; this
// family owns the windows and the channels that feed them. Every layout lives here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "protocol/channels.h"
#include "ui/controls.h"
#include "ui/drag_and_drop.h"
#include "ui/edit_box.h"
#include "ui/scroll.h"
#include "ui/text_list.h"
#include "windows/items/item_records.h"

namespace items {

// ---- Item requests (channel 11); inventory slots are 1-24 on the wire.
inline constexpr uint8_t kUseItem = 'C', kMoveItem = 'Y', kDropItem = 'B', kDropAmount = 'E', kRemoveEquipment = 'D';
// The most an amount request can carry.
inline constexpr int32_t kLargestAmount = 8388607;
inline constexpr int32_t kItemPictureBank = 5;

void SendUseItem(int32_t slot);
void SendMoveItem(int32_t from, int32_t to);
void SendDropItem(int32_t slot);
void SendDropAmount(int32_t slot, int32_t amount);
void SendRemoveEquipment(int32_t equipmentId);

// ---- The inventory page (a page of the main panel).
inline constexpr int32_t kInventoryPageBank = 0, kInventoryPagePicture = 117, kInventoryPageSourceY = 40;
inline constexpr int32_t kSlotsPerRow = 8, kSlotStep = 36, kFirstSlotX = 4, kFirstSlotY = 0;
inline constexpr int32_t kDraggingSlotSize = 32;
inline const ui::Region kCharacterViewArea(365, 467, 0, 65);
// The character view shows the player's figure standing across its middle with its tile's centre
// this far below the view's top: a figure up to this tall shows from its head down to its shins.
inline constexpr int32_t kCharacterViewFootY = 72;

// ---- The equipment window: over the inventory page's right end, rising above the panel.
inline const ui::Region kEquipmentOnPage(359, 544, -170, 110);
inline constexpr int32_t kEquipmentPicture = 212;
// While it is open the page also takes the window's area, except where x >= 472 and y >= -29.
inline constexpr int32_t kEquipmentStripLeft = 472, kEquipmentStripTop = -29;
inline const ui::Region kEquipmentDescriptionPane(8, 177, 42, 132);
inline constexpr int32_t kEquipmentDescriptionWidth = 159;
inline constexpr int32_t kEquipmentSlotCountShown = 10;
inline constexpr int32_t kEquipmentSlotIds[kEquipmentSlotCountShown] = {0, 1, 2, 3, 5, 7, 4, 6, 8, 250};
inline constexpr int32_t kEquipmentSlotSize = 32;
inline constexpr int32_t kEquipmentSlotLeft = 7, kEquipmentSlotTop = 142;
inline constexpr double kEquipmentSlotStep = 34.5;
inline const ui::Region kInspectorSlot(7, 39, 7, 39);
inline const ui::Region kEquipmentCloseButton(40, 107, 245, 276);
ui::Region EquipmentSlotArea(int32_t index);

// ---- The amount prompt: how many of a stack.
inline const ui::Region kAmountPromptRectangle(254, 385, 121, 199);
inline constexpr int32_t kAmountPromptPicture = 213;
inline const ui::Region kAmountBox(10, 121, 24, 40);
inline const ui::Region kAmountOneButton(10, 45, 46, 62);
inline const ui::Region kAmountAllButton(50, 85, 46, 62);
inline const ui::Region kAmountOkButton(90, 121, 46, 62);
inline constexpr int32_t kAmountDigits = 7;

// ---- The bank vault.
inline constexpr uint8_t kTakeFromBank = 'W', kPutIntoBank = 'D', kDepositGold = 'D', kWithdrawGold = 'W';
inline constexpr int32_t kLargestGoldAmount = 7000000;
inline const ui::Region kBankRectangle(196, 444, 68, 253);
inline constexpr int32_t kBankPicture = 157;
inline const ui::Region kBankItemPane(9, 169, 29, 176);
inline const ui::Region kBankDropArea(0, 160, 0, 488);
inline constexpr int32_t kBankSlotSize = 32;
inline constexpr double kBankSlotStepX = 37.5;
inline constexpr int32_t kBankSlotStepY = 38;
inline const ui::Region kBankGoldLabel(179, 236, 48, 60);
inline const ui::Region kBankAmountBox(179, 236, 86, 98);
inline const ui::Region kBankWithdrawButton(179, 236, 133, 145);
inline const ui::Region kBankDepositButton(179, 236, 147, 159);
inline const ui::Region kBankCloseButton(179, 236, 161, 173);
ui::Region BankSlotArea(int32_t index);

// ---- A merchant's shop.
inline const ui::Region kShopRectangle(188, 452, 57, 263);
inline constexpr int32_t kShopPicture = 208, kShopSecondPicture = 209;
inline const ui::Region kShopListPane(9, 256, 7, 179);
inline constexpr int32_t kShopListWidth = 237;
inline const ui::Region kShopDescribeButton(11, 122, 185, 198);
inline const ui::Region kShopDealButton(127, 189, 185, 198);
inline const ui::Region kShopCloseButton(194, 256, 185, 198);
inline constexpr uint32_t kUnmetRequirementColour = 0x0000FF;

// ---- A conversation.
inline const ui::Region kConversationRectangle(170, 470, 40, 280);
inline constexpr int32_t kConversationPicture = 211;
inline const ui::Region kConversationTextPane(10, 292, 40, 156);
inline const ui::Region kConversationChoicePane(10, 292, 160, 228);
inline constexpr int32_t kConversationListWidth = 272;
inline const ui::Region kConversationSpeaker(112, 292, 10, 28);

// ---- An item list.
inline const ui::Region kItemListRectangle(254, 385, 43, 278);
inline constexpr int32_t kItemListPicture = 141;
inline const ui::Region kItemListPane(10, 121, 32, 207);
inline constexpr int32_t kItemListWidth = 101;
inline const ui::Region kItemListCloseButton(8, 124, 212, 228);

// ---- Trade with another player.
inline constexpr uint8_t kTradeLead = '+';
inline constexpr uint8_t kTradeRefresh = 0, kTradeOffer = 1, kTradeAccept = 2, kTradeDecline = 3, kTradeClose = 4;
inline constexpr uint8_t kTradeOfferMessage = 0, kTradeOpened = 1, kTradeClosed = 4, kTradeText = 5;
inline constexpr uint8_t kTradeTextCloses = '!';
inline constexpr float kTradeRefreshSeconds = 0.25f;
inline constexpr size_t kTradeFirstRecord = 51, kTradeRecordSize = 9, kTradeRevisionAt = 87;
inline constexpr size_t kTradeOwnStateAt = 13, kTradePartnerStateAt = 14;
inline constexpr size_t kTradeMessageSize = kTradeRevisionAt + 3;
inline constexpr int32_t kTradeSlots = 4;
inline const ui::Region kTradeRectangle(12, 206, 197, 323);
inline constexpr int32_t kTradePicture = 214;
inline constexpr int32_t kOwnOfferLeft = 11, kPartnerOfferLeft = 115, kOfferTop = 25, kOfferStep = 38;
inline constexpr int32_t kOfferColumnStep = 44;
inline const ui::Region kOwnAcceptance(8, 73, 105, 121);
inline const ui::Region kPartnerAcceptance(124, 187, 105, 121);
inline constexpr int32_t kAcceptancePicture = 190;
inline const ui::Region kTradeAcceptButton(78, 120, 104, 122);
inline const ui::Region kTradeCloseButton(172, 190, 4, 18);
inline constexpr const char* kTradingWith = "You are now trading with ";
inline constexpr const char* kAcceptedTrade = "Accepted trade.";
inline constexpr const char* kTurnedDownTrade = "Turned down trade.";
ui::Region OfferSlotArea(int32_t left, int32_t index);

struct TradeRecord {
    int32_t type = 0;
    uint32_t quantity = 0;
    int32_t properties[4] = {};  // prefix, suffix, durability, maximum durability
};
struct TradeOffer {
    TradeRecord records[kTradeSlots];
    uint32_t revision = 0;
    bool ownAccepted = false;
    bool partnerAccepted = false;
};
// False, with nothing changed, for a message too short to hold the records and the revision.
bool ReadTradeOffer(const uint8_t* payload, size_t length, TradeOffer* offer);

class TradeWindow;
TradeWindow* OpenTrade(int32_t partnerSlot);
TradeWindow* CurrentTradeWindow();
void OnTradeMessage(uint8_t* payload, size_t length);

// ---- The state the windows show.
Inventory& TheInventory();
Equipment& TheEquipment();
// Forgets the inventory and equipment (a new session starts without them).
void ResetItems();

// What the ground-drop hooks ask: the items in wire slot `slot` (1-24), 0 when empty, at least 1
// for an item without a count.
int32_t StackSize(int32_t slot);
// Opens the amount prompt for dropping part of the stack in wire slot `slot` on the ground.
void AskDropAmount(int32_t slot);
// The inventory item with this drag id (1000-1023), or null when there is no inventory page.
ui::DragSource* InventoryDragSource(int32_t dragId);
// The item type in an equipment id, or -1 when empty.
int32_t EquippedType(int32_t equipmentId);

// ---- Windows.
class InventoryPage;
class EquipmentWindow;

// The amount prompt: OK hands the typed number, cut to the maximum, to `take` when it is above 0.
class AmountPrompt : public ui::FrameWindow {
public:
    AmountPrompt(ui::Window* parent, int32_t maximum, std::function<void(int32_t)> take);
    ~AmountPrompt() override;
    void Confirm();

    ui::EditBox* box = nullptr;
    int32_t maximum = 0;
    std::function<void(int32_t)> take;
};
AmountPrompt* OpenAmountPrompt(int32_t maximum, std::function<void(int32_t)> take);
AmountPrompt* CurrentAmountPrompt();

// The inventory page, built on the panel in its page area.
ui::Window* OpenInventoryPage(ui::Window* panel, const ui::Region& area);
InventoryPage* CurrentInventoryPage();
void RefreshInventoryPage();
EquipmentWindow* CurrentEquipmentWindow();
// Opens the equipment window over the inventory page, or closes it when open.
void ToggleEquipmentWindow();
bool EquipmentWindowOpen();

class BankWindow;
class ShopWindow;
class ConversationWindow;
BankWindow* CurrentBankWindow();
ShopWindow* CurrentShopWindow();
ConversationWindow* CurrentConversationWindow();

// The channel handlers, and their registration.
void OnInventoryMessage(uint8_t* payload, size_t length);
void OnEquipmentMessage(uint8_t* payload, size_t length);
void OnBankMessage(uint8_t* payload, size_t length);
void OnShopMessage(uint8_t* payload, size_t length);
void OnConversationMessage(uint8_t* payload, size_t length);
void OnItemListMessage(uint8_t* payload, size_t length);
void RegisterItemChannels();

}  // namespace items
