/*
 * Owns the single current chat page and the state around it: the filter mask, the two pending
 * queues and the slots through which chat calls into the game. Constructing a ChatPage makes it
 * current, and OpenChatPage then replays the queues, so early chat lines appear in arrival order
 * before early templated messages. FilterList keeps the popup's ticks in step with the mask, and
 * each changed bit line sends the whole mask to the server. Adding a line keeps the view pinned to
 * its end, or keeps the same lines in view when the player has scrolled back.
 */
#include "windows/chat/chat_page.h"

#include "core/client_state.h"
#include "protocol/channels.h"
#include "protocol/number_encodings.h"
#include "protocol/send_path.h"
#include "ui/draw_context.h"
#include "windows/chat/chat_channels.h"
#include "windows/chat/chat_colours.h"
#include "windows/chat/chat_sending.h"
#include "windows/chat/upward_slots.h"

namespace chat {
namespace {

// Set by the ChatPage constructor and cleared by its destructor or ResetChatState; every function
// that reaches the page checks it first.
ChatPage* currentPage = nullptr;
// Bits as listed in kFilterLines; a heading's value is the union of its members' bits.
uint16_t filterMask = 0;
std::deque<std::vector<uint8_t>> pendingLines;
std::deque<std::vector<uint8_t>> pendingTemplates;
// Callbacks into the game; any of them may be null and each is checked before use.
ChatSlots slots;

// Counts as not suspended when no callback is set.
bool KeysSuspended() { return slots.gameKeysSuspended != nullptr && slots.gameKeysSuspended(); }

class SendButton : public ui::Button {
public:
    using ui::Button::Button;
    void OnClick() override { SendChatEntry(); }
};

class FilterButton : public ui::Button {
public:
    using ui::Button::Button;
    void OnClick() override {
        if (currentPage != nullptr) currentPage->ToggleFilterPopup();
    }
};

// The popup's picture behind its list.
class FilterPopup : public ui::Window {
public:
    using ui::Window::Window;
    void Draw() override {
        ui::Window::Draw();
        ui::DrawBlit(0, 0, Width(), Height(), 0, 0, kFilterPopupBank, kFilterPopupPicture, ui::kBlitKeyed, 0);
    }
};

std::deque<std::vector<uint8_t>>& Queue(PendingKind kind) {
    return kind == PendingKind::kChatLine ? pendingLines : pendingTemplates;
}

}  // namespace

ChatSlots& ChatSlotsFor() { return slots; }

ChatEntry::ChatEntry(ui::Window* parent, const ui::Region& rectangle)
    : ui::WideEditBox(parent, rectangle, kMaxEntryCharacters) {
    style.font = client::g_client.fonts.normal;
    style.colour = ui::kTextWhite;
}

bool ChatEntry::AcceptFirstChar(int32_t character) { return FirstCharRuleOf(character).action == FirstCharAction::kAccept; }

void ChatEntry::OnEnter() { SendChatEntry(); }

// Only the first character typed into an empty entry is screened; Enter and every later character
// go straight to the edit box.
bool ChatEntry::HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) {
    if (code != ui::kKeyChar || !text.empty() || x == ui::kCharEnter)
        return ui::WideEditBox::HandleEvent(code, x, y, detail, rightHeld, localize);
    const FirstCharRule rule = FirstCharRuleOf(x);
    if (rule.action == FirstCharAction::kAccept) return ui::WideEditBox::HandleEvent(code, x, y, detail, rightHeld, localize);
    if (!ui::Window::HandleEvent(code, x, y, detail, rightHeld, localize)) return false;
    // A refused character the entry does not act on stays unhandled, so its game key acts (Space,
    // the page keys); one it acts on is taken.
    if (KeysSuspended()) return true;
    // Slot numbers come from FirstCharRuleOf: '1' to '8' and their shifted symbols give slots 1 to
    // 8.
    if (rule.action == FirstCharAction::kQuickBar && slots.useQuickBarSlot != nullptr) {
        slots.useQuickBarSlot(rule.slot);
        ui::SetHandled(true);
    } else if (rule.action == FirstCharAction::kBackslashPage && slots.openBackslashPage != nullptr) {
        slots.openBackslashPage();
        ui::SetHandled(true);
    }
    return true;
}

FilterList::FilterList(ui::Window* parent, const ui::Region& rectangle)
    : ui::TextList(parent, rectangle, client::g_client.fonts.normal, ui::kTextWhite, kFilterSelectionColour) {
    tickBoxes = true;
    selectable = true;
    for (const FilterLine& line : kFilterLines) AddLine(line.text);
}

// A heading recurses into each following line up to the next heading. Ticking Messages therefore
// sets all seven of its lines and sends the mask seven times, while the heading adds no bit of its
// own.
void FilterList::SetLine(int32_t index, bool state) {
    if (index < 0 || index >= kFilterLineCount) return;
    const FilterLine& line = kFilterLines[index];
    SetTicked(index, state);
    if (line.heading) {
        for (int32_t member = index + 1; member < kFilterLineCount && !kFilterLines[member].heading; ++member)
            SetLine(member, state);
        return;
    }
    SetChatFilterBit(index, state);
}

bool FilterList::CanTick(int32_t index, bool state) {
    // The tick is applied here and the headings are then refreshed from the mask, so a heading
    // changes when its last member does.
    SetLine(index, state);
    TickHeadings();
    return true;
}

void FilterList::TickFromMask() {
    const uint16_t mask = filterMask;
    // Each of the eleven bit lines goes through SetLine, so opening the popup sends the mask
    // eleven times even when nothing changed.
    for (int32_t i = 0; i < kFilterLineCount; ++i)
        if (!kFilterLines[i].heading) SetLine(i, (mask & kFilterLines[i].bits) != 0);
    TickHeadings();
}

void FilterList::TickHeadings() {
    for (int32_t i = 0; i < kFilterLineCount; ++i)
        if (kFilterLines[i].heading) SetTicked(i, (filterMask & kFilterLines[i].bits) == kFilterLines[i].bits);
}

ChatPage::ChatPage(ui::Window* parent, const ui::Region& rectangle, int32_t bank, int32_t picture, int32_t sourceY)
    : ui::Window(parent, rectangle), backgroundBank(bank), backgroundPicture(picture), backgroundSourceY(sourceY) {
    // The popup first: the first child is in front of its siblings.
    filterPopup = new FilterPopup(this, kFilterPopupArea);
    filterPopup->visible = false;
    auto* filterPane = new ui::ScrollPane(filterPopup, kFilterPaneArea);
    filterList = new FilterList(filterPane, kFilterListArea);
    viewPane = new ui::ScrollPane(this, kChatViewArea);
    view = new ui::TextList(viewPane, ui::Region(0, kChatViewWidth, 0, 1), client::g_client.fonts.normal);
    // Past this limit the oldest lines are dropped, and Follow accounts for their height.
    view->maximumLines = kMaxChatLines;
    entry = new ChatEntry(this, kEntryArea);
    sendButton = new SendButton(this, kSendButtonArea);
    filterButton = new FilterButton(this, kFilterButtonArea);
    // The page is current from here on, so the handlers OpenChatPage replays find it instead of
    // queueing again.
    currentPage = this;
}

ChatPage::~ChatPage() {
    if (currentPage == this) currentPage = nullptr;
}

void ChatPage::Draw() {
    ui::Window::Draw();
    if (backgroundBank != 0 || backgroundPicture != 0)
        ui::DrawBlit(0, 0, Width(), Height(), 0, backgroundSourceY, backgroundBank, backgroundPicture, ui::kBlitOpaque, 0);
}

void ChatPage::ToggleFilterPopup() {
    filterPopup->visible = !filterPopup->visible;
    if (filterPopup->visible) filterList->TickFromMask();
}

bool ChatPage::AtEnd() const {
    const ui::ScrollBar* bar = viewPane->verticalBar;
    // With no visible scroll bar everything fits, which counts as being at the end.
    return !bar->visible || bar->Value() >= bar->maximum;
}

void ChatPage::Follow(bool wasAtEnd) {
    if (wasAtEnd) {
        viewPane->ScrollToEnd();
    } else if (view->lastDroppedHeight > 0) {
        // The lines in view stay in view while the oldest leave above them.
        ui::ScrollBar* bar = viewPane->verticalBar;
        // For example, if 40 pixels of old lines were dropped, the target and the shown position
        // both move up by 40.
        bar->SetTarget(bar->target - static_cast<float>(view->lastDroppedHeight));
        bar->shown -= static_cast<float>(view->lastDroppedHeight);
    }
}

void ChatPage::AddLine(const std::string& text, uint32_t textColour) {
    // Read before adding, because the new line raises the maximum and would make a pinned view
    // look scrolled back.
    const bool wasAtEnd = AtEnd();
    view->AddLine(text, static_cast<int32_t>(textColour));
    Follow(wasAtEnd);
}

void ChatPage::AddWideLine(const std::u16string& text, uint32_t textColour) {
    const bool wasAtEnd = AtEnd();
    view->AddWideLine(text, static_cast<int32_t>(textColour));
    Follow(wasAtEnd);
}

ChatPage* CurrentChatPage() { return currentPage; }

ChatPage* OpenChatPage(ui::Window* parent, const ui::Region& rectangle, int32_t bank, int32_t picture, int32_t sourceY) {
    auto* page = new ChatPage(parent, rectangle, bank, picture, sourceY);
    FlushPendingChat();
    return page;
}

void AddChatLine(const std::string& text, int32_t colour) {
    if (currentPage != nullptr) currentPage->AddLine(text, ChatTextColour(colour));
}

void AddChatLineWide(const std::u16string& text, int32_t colour) {
    if (currentPage != nullptr) currentPage->AddWideLine(text, ChatTextColour(colour));
}

void AppendToChatEntry(const std::string& text) {
    if (currentPage == nullptr) return;
    ChatEntry* entry = currentPage->entry;
    std::u16string wide = entry->GetText();
    // Each byte widens to the code unit of the same value; it does not go through the code page.
    for (char c : text) wide.push_back(static_cast<unsigned char>(c));
    // A name that would not fit whole is not put in part.
    if (static_cast<int32_t>(wide.size()) <= entry->maximumLength) entry->SetText(wide);
    ui::Activate(entry);
}

void SendChatEntry() {
    if (currentPage == nullptr) return;
    ChatEntry* entry = currentPage->entry;
    const std::u16string text = entry->GetText();
    // Sending an empty entry is the pick-up-at-feet action, unless game keys are suspended.
    if (text.empty()) {
        if (!KeysSuspended() && slots.pickUpAtFeet != nullptr) slots.pickUpAtFeet();
        return;
    }
    if (IsConsoleLine(text)) {
        if (slots.consoleCommand != nullptr) {
            std::string line;
            // The leading '~' or '`' is dropped and any character above 0xFF becomes '?', so
            // "~help" is passed on as "help".
            for (size_t i = 1; i < text.size(); ++i) line.push_back(text[i] < 0x100 ? static_cast<char>(text[i]) : '?');
            slots.consoleCommand(line);
        }
    } else {
        const std::vector<uint8_t> payload = ChatPayload(text);
        protocol::SendPacket(protocol::channel::kChatLine, payload.size(), payload.data());
    }
    // The entry is cleared whichever way the line went.
    entry->SetText(std::u16string());
}

uint16_t ChatFilterMask() { return filterMask; }

void SetChatFilterMask(uint16_t mask) { filterMask = mask; }

void SendChatFilterMask() {
    uint8_t payload[3] = {kFilterMaskCommand, 0, 0};
    // The mask goes out low byte first: 0x01F3 is sent as 'C', 0xF3, 0x01.
    protocol::WriteLe16(filterMask, payload + 1);
    protocol::SendPacket(protocol::channel::kChatFilterMask, sizeof payload, payload);
}

void SetChatFilterBit(int32_t lineIndex, bool on) {
    if (lineIndex < 0 || lineIndex >= kFilterLineCount || kFilterLines[lineIndex].heading) return;
    const uint16_t bit = kFilterLines[lineIndex].bits;
    filterMask = on ? static_cast<uint16_t>(filterMask | bit) : static_cast<uint16_t>(filterMask & ~bit);
    SendChatFilterMask();
}

void QueuePendingChat(PendingKind kind, const uint8_t* payload, size_t length) {
    std::deque<std::vector<uint8_t>>& queue = Queue(kind);
    // A flood before the page exists keeps only the newest.
    while (queue.size() >= kMaxPendingPayloads) queue.pop_front();
    // The bytes are copied, so the caller's buffer need not outlive the call.
    queue.emplace_back(payload, payload + length);
}

const std::deque<std::vector<uint8_t>>& PendingChat(PendingKind kind) { return Queue(kind); }

void FlushPendingChat() {
    if (currentPage == nullptr) return;
    // Swapping empties both queues before any replay runs, so each payload is replayed once.
    std::deque<std::vector<uint8_t>> lines, templates;
    lines.swap(pendingLines);
    templates.swap(pendingTemplates);
    for (std::vector<uint8_t>& payload : lines) HandleChatLine(payload.data(), payload.size());
    for (std::vector<uint8_t>& payload : templates) HandleTemplatedMessage(payload.data(), payload.size());
}

void ResetChatState() {
    // The page's destructor also clears currentPage; it is set to null again here for the case
    // with no page.
    delete currentPage;
    currentPage = nullptr;
    filterMask = 0;
    pendingLines.clear();
    pendingTemplates.clear();
}

}  // namespace chat
