// The chat page: the scrolling chat view, the entry line with its send and filter buttons, and the
// filter popup whose ticks say which kinds of messages the server delivers. Lines that arrive before
// the page exists wait in two queues and are shown when it opens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <string>
#include <vector>

#include "ui/edit_box.h"
#include "ui/scroll.h"
#include "ui/text_list.h"

namespace chat {

// The page's children, relative to the page.
inline const ui::Region kChatViewArea(6, 466, 1, 84);
inline constexpr int32_t kChatViewWidth = 450;
inline const ui::Region kEntryArea(38, 433, 90, 105);
inline const ui::Region kSendButtonArea(438, 468, 89, 106);
inline const ui::Region kFilterButtonArea(3, 33, 89, 105);
inline const ui::Region kFilterPopupArea(0, 128, -10, 110);
inline const ui::Region kFilterPaneArea(4, 118, 10, 94);
inline const ui::Region kFilterListArea(0, 104, 0, 84);
inline constexpr int32_t kFilterPopupBank = 0;
inline constexpr int32_t kFilterPopupPicture = 118;
inline constexpr uint32_t kFilterSelectionColour = 0x7FAFFF;  // 0xFFAF7F as the text blitter takes it

// The chat view keeps the newest lines, each queue the newest payloads.
inline constexpr int32_t kMaxChatLines = 5000;
inline constexpr size_t kMaxPendingPayloads = 256;

// The server's filter mask: one bit per kind of message.
inline constexpr uint8_t kFilterMaskCommand = 'C';
inline constexpr uint8_t kFilterMaskFromServer = 'A';
struct FilterLine {
    const char* text;
    uint16_t bits;   // a bit line's bit, or a heading's members
    bool heading;
};
inline constexpr FilterLine kFilterLines[] = {
    {"Players", 0x000C, true},       {" - Citizens", 0x0008, false}, {" - Peasants", 0x0004, false},
    {"Messages", 0x01F3, true},      {" - Ally", 0x0010, false},     {" - Broadcast", 0x0001, false},
    {" - Emote", 0x0080, false},     {" - Guild", 0x0020, false},    {" - Tell", 0x0100, false},
    {" - Whisper", 0x0040, false},   {" - Yell", 0x0002, false},     {"Notifications", 0x0600, true},
    {" - Death", 0x0400, false},     {" - Login/Logout", 0x0200, false},
};
inline constexpr int32_t kFilterLineCount = static_cast<int32_t>(std::size(kFilterLines));

class ChatPage;

// The entry line: a wide edit box that sends on Enter and applies the first-character rules.
class ChatEntry : public ui::WideEditBox {
public:
    ChatEntry(ui::Window* parent, const ui::Region& rectangle);
    bool AcceptFirstChar(int32_t character) override;
    void OnEnter() override;
    bool HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) override;
};

// The tick list of the filter popup.
class FilterList : public ui::TextList {
public:
    FilterList(ui::Window* parent, const ui::Region& rectangle);
    bool CanTick(int32_t index, bool state) override;
    // Sets a bit line's tick and bit and sends the mask; a heading does so for each member.
    void SetLine(int32_t index, bool state);
    // Every tick from the mask, each bit line through SetLine.
    void TickFromMask();
    void TickHeadings();
};

class ChatPage : public ui::Window {
public:
    ChatPage(ui::Window* parent, const ui::Region& rectangle, int32_t backgroundBank = 0, int32_t backgroundPicture = 0,
             int32_t backgroundSourceY = 0);
    ~ChatPage() override;
    void Draw() override;

    void ToggleFilterPopup();
    void AddLine(const std::string& text, uint32_t textColour);
    void AddWideLine(const std::u16string& text, uint32_t textColour);

    ui::Window* filterPopup = nullptr;
    FilterList* filterList = nullptr;
    ui::ScrollPane* viewPane = nullptr;
    ui::TextList* view = nullptr;
    ChatEntry* entry = nullptr;
    ui::Button* sendButton = nullptr;
    ui::Button* filterButton = nullptr;
    int32_t backgroundBank = 0;
    int32_t backgroundPicture = 0;
    int32_t backgroundSourceY = 0;

private:
    bool AtEnd() const;
    void Follow(bool wasAtEnd);
};

// The page that exists now, or nullptr.
ChatPage* CurrentChatPage();
// Creates the page under `parent` and shows what waited in the queues.
ChatPage* OpenChatPage(ui::Window* parent, const ui::Region& rectangle, int32_t backgroundBank = 0,
                       int32_t backgroundPicture = 0, int32_t backgroundSourceY = 0);

// Lines into the view in one of the chat colours (white outside the table). Nothing without a page.
void AddChatLine(const std::string& text, int32_t colour);
void AddChatLineWide(const std::u16string& text, int32_t colour);
// Appends 8-bit text to the entry and gives it the focus.
void AppendToChatEntry(const std::string& text);
// Sends what the entry holds (the send button and Enter).
void SendChatEntry();

// The filter mask.
uint16_t ChatFilterMask();
void SetChatFilterMask(uint16_t mask);
void SetChatFilterBit(int32_t lineIndex, bool on);
void SendChatFilterMask();

// The queues of what arrived before the page.
enum class PendingKind { kChatLine, kTemplated };
void QueuePendingChat(PendingKind kind, const uint8_t* payload, size_t length);
const std::deque<std::vector<uint8_t>>& PendingChat(PendingKind kind);
// Replays both queues through their handlers (once a page exists) and empties them.
void FlushPendingChat();

// Back to a fresh process's state (no page, empty queues, mask 0).
void ResetChatState();

}  // namespace chat
