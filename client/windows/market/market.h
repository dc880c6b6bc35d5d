// The market and the post: the market window with its four categories of listings, the buy and sell
// windows, the mailbox, the message reader with its attachments and the compose window. The records
// and sums come from market_records.h; this family owns the windows, the requests and the answers of
// channel 100 that are theirs. Every layout lives here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/channels.h"
#include "ui/controls.h"
#include "ui/edit_box.h"
#include "ui/scroll.h"
#include "ui/text_list.h"
#include "windows/market/market_records.h"
#include "windows/market/upward_slots.h"

namespace ui {
class TooltipArea;
}

namespace market {

// ---- Requests and answers on channel 100, told apart by their first byte.
inline constexpr uint8_t kListCategory = ' ', kBuy = '"', kSell = '!';
inline constexpr uint8_t kOpenMailbox = 0, kReadMessage = 1, kTakeAttachment = 2, kSendMessage = 3;
inline constexpr uint8_t kListingsAnswer = ' ', kSellAnswer = '!', kBuyAnswer = '"';
inline constexpr uint8_t kMailboxAnswer = 1, kMessageAnswer = 2, kAttachmentInventoryFull = 3, kAttachmentTaken = 4,
                         kMailSent = 5, kMailToSelf = 6, kPostageUnaffordable = 7, kNoSuchPlayer = 14;
// Codes of the sell and buy answers.
inline constexpr uint8_t kTaxUnaffordable = 1, kTaxUnaffordableToo = 2, kSold = 3, kCitizenTax = 111;
inline constexpr uint8_t kBuyInventoryFull = 0, kBuyUnaffordable = 1, kBought = 2;

inline constexpr const char* kTaxUnaffordableText = "You cannot afford the merchant tax.";
inline constexpr const char* kCitizenTaxText = "Citizens must pay a low merchant tax of two gold pieces per item.";
inline constexpr const char* kInventoryFullText = "Your inventory is full.";
inline constexpr const char* kPurchaseUnaffordableText = "You cannot possibly afford such a purchase.";
inline constexpr const char* kNoItemSelected = "No item is selected.";
inline constexpr const char* kPriceOutOfRange = "Price out of range.";
inline constexpr const char* kCountOutOfRange = "Enter a count from 1 to 8388607.";
inline constexpr const char* kMailToSelfText = "You cannot send a message to yourself.";
inline constexpr const char* kPostageUnaffordableText = "You cannot afford to send this package.";
inline constexpr const char* kNoSuchPlayerText = "That player does not exist.";
inline constexpr const char* kBeingSoldBy = "\n\nBeing sold by ";

inline constexpr int32_t kItemPictureBank = 5;
inline constexpr int32_t kLargestCount = 8388607;  // what a packed23 count can carry
inline constexpr int32_t kFirstInventoryDragId = 1000, kLastInventoryDragId = 1999, kInventorySlotFromDragId = 999;
inline constexpr int32_t kInventorySlotCount = 24;

// ---- The market window.
inline const ui::Region kMarketRectangle(170, 470, 40, 280);
inline constexpr int32_t kMarketHeaderPicture = 135;  // + the selected category (0-3)
inline const ui::Region kCategoryTabs[kCategoryCount] = {
    ui::Region(99, 146, 6, 28), ui::Region(149, 196, 6, 28), ui::Region(199, 246, 6, 28), ui::Region(249, 296, 6, 28)};
// The listing area lies below the tabs; its pane is placed inside it.
inline const ui::Region kListingArea(0, 300, 32, 212);
inline const ui::Region kListingPane(6, 292, 0, 180);
inline constexpr int32_t kListingWidth = 276;
inline const ui::Region kMarketSellButton(210, 295, 216, 235);
// The second button asks for the shown category again.
inline const ui::Region kMarketRefreshButton(130, 210, 216, 235);
inline const ui::Region kMarketCloseButton(5, 62, 216, 235);

// ---- The buy window.
inline const ui::Region kBuyRectangle(223, 417, 93, 227);
inline constexpr int32_t kBuyPicture = 139;
inline const ui::Region kBuyItemPicture(8, 40, 8, 40);
inline const ui::Region kBuyDescriptionPane(9, 185, 42, 108);
inline constexpr int32_t kBuyDescriptionWidth = 166;
inline const ui::Region kBuyCountBox(95, 186, 23, 38);
inline constexpr int32_t kCountDigits = 7;
inline const ui::Region kBuyTotalLabel(88, 143, 111, 126);
inline const ui::Region kBuyButton(145, 187, 110, 128);
inline const ui::Region kBuyCloseButton(7, 53, 110, 128);

// ---- The sell window.
inline const ui::Region kSellRectangle(215, 425, 90, 270);
inline constexpr int32_t kSellPicture = 132;
inline const ui::Region kSellItemSlot(10, 42, 10, 42);
inline const ui::Region kSellCountLabel(110, 200, 10, 24);
inline const ui::Region kSellTaxLabel(110, 200, 26, 40);
inline const ui::Region kSellPriceBox(110, 200, 46, 62);
inline constexpr int32_t kPriceCharacters = 11;
inline const ui::Region kSellDescriptionPane(10, 200, 70, 140);
inline constexpr int32_t kSellDescriptionWidth = 180;
inline const ui::Region kSellConfirmButton(120, 200, 150, 170);
inline const ui::Region kSellCloseButton(10, 90, 150, 170);

// ---- The mailbox.
inline const ui::Region kMailboxRectangle(170, 470, 40, 280);
inline constexpr int32_t kMailboxPicture = 130;
inline const ui::Region kMailboxPane(8, 292, 30, 208);
inline constexpr int32_t kMailboxListWidth = 274;
inline const ui::Region kMailboxWriteButton(210, 292, 214, 234);
inline const ui::Region kMailboxCloseButton(8, 90, 214, 234);

// ---- The message reader.
inline const ui::Region kReaderRectangle(160, 480, 40, 280);
inline constexpr int32_t kReaderPicture = 131;
inline const ui::Region kReaderSender(70, 310, 8, 22);
inline const ui::Region kReaderSubject(70, 310, 26, 40);
inline const ui::Region kReaderTextPane(8, 270, 46, 200);
inline constexpr int32_t kReaderTextWidth = 252;
inline constexpr int32_t kReaderSlotLeft = 278, kReaderSlotTop = 46, kReaderSlotStep = 36, kSlotSize = 32;
inline const ui::Region kReaderReplyButton(150, 240, 210, 230);
inline const ui::Region kReaderCloseButton(8, 90, 210, 230);

// ---- The compose window.
inline const ui::Region kComposeRectangle(170, 470, 30, 270);
inline constexpr int32_t kComposePicture = 127;
inline const ui::Region kReceiverBox(51, 252, 37, 52);
inline const ui::Region kSubjectBox(51, 252, 53, 68);
inline const ui::Region kComposeTextPane(8, 250, 72, 210);
inline constexpr int32_t kComposeTextWidth = 232;
inline constexpr int32_t kComposeSlotLeft = 258, kComposeSlotTop = 37, kComposeSlotStep = 36;
inline const ui::Region kPostageLabel(117, 177, 213, 231);
inline const ui::Region kComposeSendButton(190, 250, 213, 231);
inline const ui::Region kComposeCloseButton(8, 60, 213, 231);
inline constexpr const char* kReplyPrefix = "Re: ";

ui::Region ReaderSlotArea(int32_t index);
ui::Region ComposeSlotArea(int32_t index);

// ---- Whether the server counts the player as a citizen (channel 182 says so; it is never taken back).
bool IsCitizen();
void OnCitizenship(uint8_t* payload, size_t length);

// ---- Windows: each exists at most once; opening it again reuses the open one.
class MarketWindow;
class BuyWindow;
class SellWindow;
class MailboxWindow;
class ReaderWindow;
class ComposeWindow;

MarketWindow* OpenMarket();
MailboxWindow* OpenMailbox();
ComposeWindow* OpenCompose(const std::string& subject, const std::string& receiver);
MarketWindow* CurrentMarketWindow();
BuyWindow* CurrentBuyWindow();
SellWindow* CurrentSellWindow();
MailboxWindow* CurrentMailboxWindow();
ReaderWindow* CurrentReaderWindow();
ComposeWindow* CurrentComposeWindow();
SellWindow* OpenSellWindow();

class MarketWindow : public ui::FrameWindow {
public:
    explicit MarketWindow(ui::Window* desktop);
    ~MarketWindow() override;
    void Tick(float seconds) override;
    void SelectCategory(int32_t category);
    void Show(const Listings& listings);
    void Choose(int32_t category, int32_t index);

    int32_t selected = 0;
    std::array<ui::TextList*, kCategoryCount> lists{};
    std::array<std::vector<Listing>, kCategoryCount> listings{};
    std::array<bool, kCategoryCount> requested{};
};

class BuyWindow : public ui::FrameWindow {
public:
    explicit BuyWindow(ui::Window* desktop);
    ~BuyWindow() override;
    void Show(int32_t category, const Listing& listing);
    void UpdateTotal();
    void Buy();
    int64_t Count() const;

    int32_t category = 0;
    Listing listing;
    ui::Picture* picture = nullptr;
    ui::TextList* description = nullptr;
    ui::EditBox* count = nullptr;
    ui::Label* total = nullptr;
};

class SellWindow : public ui::FrameWindow {
public:
    explicit SellWindow(ui::Window* desktop);
    ~SellWindow() override;
    // Takes inventory slot 1-24 into the sell slot (false when it holds nothing).
    bool Take(int32_t slot);
    void Confirm();

    int32_t slot = 0;  // 0: none
    int32_t category = 0;
    HeldItem item;
    ui::Label* count = nullptr;
    ui::Label* tax = nullptr;
    ui::EditBox* price = nullptr;
    ui::TextList* description = nullptr;
};

class MailboxWindow : public ui::FrameWindow {
public:
    explicit MailboxWindow(ui::Window* desktop);
    ~MailboxWindow() override;
    void Show(const std::vector<MailRow>& rows);
    void Choose(int32_t index);

    std::vector<MailRow> rows;
    ui::TextList* list = nullptr;
};

class ReaderWindow : public ui::FrameWindow {
public:
    explicit ReaderWindow(ui::Window* desktop);
    ~ReaderWindow() override;
    void Show(uint32_t id, const MailMessage& message);
    void Take(int32_t index);
    void Emptied(int32_t index);

    uint32_t id = 0;
    MailMessage message;
    ui::Label* sender = nullptr;
    ui::Label* subject = nullptr;
    ui::TextList* text = nullptr;
};

class ComposeWindow : public ui::FrameWindow {
public:
    explicit ComposeWindow(ui::Window* desktop);
    ~ComposeWindow() override;
    // Puts inventory slot 1-24 on an attachment slot (false when it holds nothing), or clears it (0).
    bool Attach(int32_t index, int32_t slot);
    void UpdatePostage();
    void Send();

    std::array<int32_t, kAttachmentCount> slots{};  // inventory slots 1-24, 0: none
    std::array<ui::TooltipArea*, kAttachmentCount> tooltips{};
    ui::EditBox* receiver = nullptr;
    ui::EditBox* subject = nullptr;
    ui::EditBox* text = nullptr;
    ui::Label* postage = nullptr;
};

// The answers on channel 100 that are the market's and the post's; any other goes on to `next`.
void OnMarketOrMailAnswer(uint8_t* payload, size_t length);
// Puts the router at the front of channel 100's answer handlers.
void RegisterMarketChannels();
// Forgets the citizen flag and every window pointer (a new session).
void ResetMarket();

}  // namespace market
