// The post: the mailbox's list of messages, the reader with its five attachments, and the compose
// window where inventory items are attached and the postage is shown before sending.
#include <string>

#include "data/game_data.h"
#include "protocol/number_encodings.h"
#include "protocol/player_reports.h"
#include "protocol/send_path.h"
#include "ui/desktop.h"
#include "ui/drag_and_drop.h"
#include "ui/tooltips.h"
#include "windows/market/market.h"
#include "windows/market/market_shared.h"

namespace market {
namespace {

// One pointer per window, each cleared by its own destructor and all cleared by ResetMail.
MailboxWindow* mailboxWindow = nullptr;
ReaderWindow* readerWindow = nullptr;
ComposeWindow* composeWindow = nullptr;
// Id of the message last chosen in the mailbox; a message answer is shown under this id, since the
// reader needs it to ask for attachments.
uint32_t chosenMessage = 0;

// The send result is ignored.
void SendMail(const std::vector<uint8_t>& bytes) {
    protocol::SendPacket(protocol::channel::kMarketAndMail, bytes.size(), bytes.data());
}

class MessageList : public ui::TextList {
public:
    MessageList(MailboxWindow* window, ui::Window* pane)
        : ui::TextList(pane, ui::Region(0, kMailboxListWidth, 0, 0)), window(window) {}
    // Choosing a line asks the server for that message through Choose.
    void OnSelect(int32_t index) override { window->Choose(index); }
    MailboxWindow* window;
};

// One of the reader's attachment slots: shows the item, and a click asks for it.
class AttachmentSlot : public ui::Button {
public:
    AttachmentSlot(ReaderWindow* window, int32_t index) : ui::Button(window, ReaderSlotArea(index)), window(window), index(index) {}
    void OnClick() override { window->Take(index); }
    void Draw() override {
        ui::Button::Draw();
        // Show has already set unknown attachment types to 0, which marks the slot as empty.
        DrawItemPicture(this, window->message.attachments[static_cast<size_t>(index)]);
    }
    ReaderWindow* window;
    int32_t index;
};

// One of the compose window's attachment slots: takes an inventory item dropped on it and lets go
// of it on a click.
class ComposeSlot : public ui::Window {
public:
    ComposeSlot(ComposeWindow* window, int32_t index) : ui::Window(window, ComposeSlotArea(index)), window(window), index(index) {
        // Each slot creates its own tooltip in the window's tooltips array at its index, which
        // Attach later updates with the item's description.
        window->tooltips[static_cast<size_t>(index)] = new ui::TooltipArea(this, ui::Region(0, kSlotSize, 0, kSlotSize), "");
    }
    bool HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) override {
        // When the base handler returns false the event goes no further; events outside the slot
        // are passed over without action.
        if (!ui::Window::HandleEvent(code, x, y, detail, rightHeld, localize)) return false;
        if (!HitTest(ui::Point(x, y))) return true;
        if (code == ui::kItemDrop) {
            // A drop on the slot is marked handled and attaches the dropped inventory slot when it
            // is positive; a press on a filled slot clears it.
            ui::SetHandled(true);
            const int32_t slot = DroppedInventorySlot();
            if (slot > 0) window->Attach(index, slot);
        } else if (code == ui::kMouseDown && window->slots[static_cast<size_t>(index)] != 0) {
            window->Attach(index, 0);
        }
        return true;
    }
    void Draw() override {
        ui::Window::Draw();
        HeldItem held;
        const int32_t slot = window->slots[static_cast<size_t>(index)];
        // The picture is drawn only while that inventory slot still holds an item.
        if (slot != 0 && HeldItemAt(slot, &held)) DrawItemPicture(this, held.type);
    }
    ComposeWindow* window;
    int32_t index;
};

}  // namespace

ui::Region ReaderSlotArea(int32_t index) {
    // Slots are stacked downward: index 2 starts at kReaderSlotTop + 2 * kReaderSlotStep.
    const int32_t y = kReaderSlotTop + kReaderSlotStep * index;
    return ui::Region(kReaderSlotLeft, kReaderSlotLeft + kSlotSize, y, y + kSlotSize);
}

ui::Region ComposeSlotArea(int32_t index) {
    const int32_t y = kComposeSlotTop + kComposeSlotStep * index;
    return ui::Region(kComposeSlotLeft, kComposeSlotLeft + kSlotSize, y, y + kSlotSize);
}

// ---- The mailbox.

MailboxWindow::MailboxWindow(ui::Window* desktop) : ui::FrameWindow(desktop, kMailboxRectangle, 0, kMailboxPicture) {
    ui::ScrollPane* pane = new ui::ScrollPane(this, kMailboxPane);
    list = new MessageList(this, pane);
    // Writing from the mailbox opens compose with an empty subject and receiver.
    new ui::ActionButton(this, kMailboxWriteButton, [] { OpenCompose("", ""); });
    new ui::ActionButton(this, kMailboxCloseButton, [this] { ui::Close(this); });
}

MailboxWindow::~MailboxWindow() {
    if (mailboxWindow == this) mailboxWindow = nullptr;
}

void MailboxWindow::Show(const std::vector<MailRow>& shown) {
    // The rows are kept so that Choose can turn a list index into a message id.
    rows = shown;
    list->Clear();
    for (const MailRow& row : rows) list->AddLine(row.text, ui::kDefaultColour, row.rightText);
}

void MailboxWindow::Choose(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(rows.size())) return;
    chosenMessage = rows[static_cast<size_t>(index)].id;
    // Request: kReadMessage followed by the message id packed into 3 bytes by WritePacked23.
    std::vector<uint8_t> bytes = {kReadMessage, 0, 0, 0};
    protocol::WritePacked23(chosenMessage, bytes.data() + 1);
    SendMail(bytes);
}

MailboxWindow* OpenMailbox() {
    // An open mailbox is returned as it is, without asking the server again.
    if (mailboxWindow != nullptr) return mailboxWindow;
    ui::Window* desktop = ui::GetDesktop();
    if (desktop == nullptr) return nullptr;
    mailboxWindow = new MailboxWindow(desktop);
    // The list fills in later, when the kMailboxAnswer reply reaches Show.
    SendMail({kOpenMailbox});
    return mailboxWindow;
}

MailboxWindow* CurrentMailboxWindow() { return mailboxWindow; }

// ---- The reader.

ReaderWindow::ReaderWindow(ui::Window* desktop) : ui::FrameWindow(desktop, kReaderRectangle, 0, kReaderPicture) {
    sender = new ui::Label(this, kReaderSender, "");
    subject = new ui::Label(this, kReaderSubject, "");
    ui::ScrollPane* pane = new ui::ScrollPane(this, kReaderTextPane);
    text = new ui::TextList(pane, ui::Region(0, kReaderTextWidth, 0, 0));
    // The message body is read-only.
    text->selectable = false;
    for (int32_t i = 0; i < kAttachmentCount; ++i) new AttachmentSlot(this, i);
    new ui::ActionButton(this, kReaderReplyButton,
                         [this] { OpenCompose(kReplyPrefix + message.subject, message.sender); });
    new ui::ActionButton(this, kReaderCloseButton, [this] { ui::Close(this); });
}

ReaderWindow::~ReaderWindow() {
    if (readerWindow == this) readerWindow = nullptr;
}

void ReaderWindow::Show(uint32_t shownId, const MailMessage& shown) {
    id = shownId;
    message = shown;
    // Attachments outside the item table show nothing and cannot be taken.
    for (int32_t& type : message.attachments)
        if (type < 1 || client::data::ItemTypeByNumber(type) == nullptr) type = 0;
    sender->text = message.sender;
    subject->text = message.subject;
    text->Clear();
    text->AddLine(message.text);
}

void ReaderWindow::Take(int32_t index) {
    // Empty slots, including ones blanked by Show, send nothing.
    if (index < 0 || index >= kAttachmentCount || message.attachments[static_cast<size_t>(index)] == 0) return;
    // Request: kTakeAttachment, the message id in 3 packed bytes, then the slot index.
    std::vector<uint8_t> bytes = {kTakeAttachment, 0, 0, 0, static_cast<uint8_t>(index)};
    protocol::WritePacked23(id, bytes.data() + 1);
    SendMail(bytes);
}

void ReaderWindow::Emptied(int32_t index) {
    // Called on the server's kAttachmentTaken answer, so the slot empties only once the item has
    // really moved.
    if (index >= 0 && index < kAttachmentCount) message.attachments[static_cast<size_t>(index)] = 0;
}

ReaderWindow* CurrentReaderWindow() { return readerWindow; }

// ---- Compose.

ComposeWindow::ComposeWindow(ui::Window* desktop) : ui::FrameWindow(desktop, kComposeRectangle, 0, kComposePicture) {
    receiver = new ui::EditBox(this, kReceiverBox, static_cast<int32_t>(kReceiverLimit));
    subject = new ui::EditBox(this, kSubjectBox, static_cast<int32_t>(kSubjectLimit));
    ui::ScrollPane* pane = new ui::ScrollPane(this, kComposeTextPane);
    text = new ui::EditBox(pane, ui::Region(0, kComposeTextWidth, 0, kComposeTextPane.Height()),
                           static_cast<int32_t>(kTextLimit));
    text->multiLine = true;
    // Moving to the next field runs from receiver to subject to body.
    receiver->nextField = subject;
    subject->nextField = text;
    for (int32_t i = 0; i < kAttachmentCount; ++i) new ComposeSlot(this, i);
    postage = new ui::Label(this, kPostageLabel, "0");
    new ui::ActionButton(this, kComposeSendButton, [this] { Send(); });
    new ui::ActionButton(this, kComposeCloseButton, [this] { ui::Close(this); });
}

ComposeWindow::~ComposeWindow() {
    if (composeWindow == this) composeWindow = nullptr;
}

bool ComposeWindow::Attach(int32_t index, int32_t slot) {
    // Slot 0 clears an attachment; any other slot must still hold an item.
    if (index < 0 || index >= kAttachmentCount) return false;
    HeldItem held;
    if (slot != 0 && !HeldItemAt(slot, &held)) return false;
    // An inventory item travels once: a second slot taking it lets go of the first.
    if (slot != 0)
        for (int32_t& other : slots)
            if (other == slot) other = 0;
    slots[static_cast<size_t>(index)] = slot;
    tooltips[static_cast<size_t>(index)]->text = slot != 0 ? DescribeHeld(held) : std::string();
    UpdatePostage();
    return true;
}

void ComposeWindow::UpdatePostage() {
    // Summed in 64 bits over the attachments whose inventory item is still present, with the
    // citizen rate applied when it applies.
    int64_t sum = 0;
    for (int32_t slot : slots) {
        HeldItem held;
        if (slot == 0 || !HeldItemAt(slot, &held)) continue;
        sum += Postage(ItemValue(held.type), held.quantity, IsCitizen());
    }
    postage->text = std::to_string(sum);
}

void ComposeWindow::Send() {
    Outgoing mail;
    mail.subject = subject->GetText();
    mail.receiver = receiver->GetText();
    mail.text = text->GetText();
    // An attachment whose inventory item has gone since it was dropped travels as none.
    for (int32_t i = 0; i < kAttachmentCount; ++i) {
        HeldItem held;
        const int32_t slot = slots[static_cast<size_t>(i)];
        mail.slots[static_cast<size_t>(i)] = slot != 0 && HeldItemAt(slot, &held) ? slot : 0;
    }
    std::string refusal;
    const std::vector<uint8_t> bytes = BuildSendRequest(mail, &refusal);
    // A refusal is only shown; the window stays open and nothing is sent.
    if (!refusal.empty()) {
        protocol::AddStatusLine(refusal);
        return;
    }
    // The window stays open until the kMailSent answer closes it.
    SendMail(bytes);
}

ComposeWindow* OpenCompose(const std::string& subjectText, const std::string& receiverText) {
    // An open compose window is reused, but its subject and receiver are overwritten and focus
    // moves to the body.
    if (composeWindow == nullptr) {
        ui::Window* desktop = ui::GetDesktop();
        if (desktop == nullptr) return nullptr;
        composeWindow = new ComposeWindow(desktop);
    }
    composeWindow->subject->SetText(subjectText);
    composeWindow->receiver->SetText(receiverText);
    ui::Activate(composeWindow->text);
    return composeWindow;
}

ComposeWindow* CurrentComposeWindow() { return composeWindow; }

// ---- Answers.

bool OnMailAnswer(uint8_t* payload, size_t length) {
    // The first byte selects the answer; false means the byte is not a mail answer.
    switch (payload[0]) {
        case kMailboxAnswer: {
            std::vector<MailRow> rows;
            ReadMailbox(payload, length, &rows);
            if (mailboxWindow != nullptr) mailboxWindow->Show(rows);
            return true;
        }
        case kMessageAnswer: {
            MailMessage message;
            // A message that fails to read is dropped but still counts as handled.
            if (!ReadMailMessage(payload, length, &message)) return true;
            ui::Window* desktop = ui::GetDesktop();
            if (desktop == nullptr) return true;
            // The reader is created on the first message answer and reused after that.
            if (readerWindow == nullptr) readerWindow = new ReaderWindow(desktop);
            readerWindow->Show(chosenMessage, message);
            ui::Activate(readerWindow);
            return true;
        }
        case kAttachmentInventoryFull: protocol::AddStatusLine(kInventoryFullText); return true;
        case kAttachmentTaken:
            // The index byte follows the code; Emptied ignores values outside the attachment
            // range.
            if (length >= 2 && readerWindow != nullptr) readerWindow->Emptied(payload[1]);
            return true;
        case kMailSent:
            if (composeWindow != nullptr) ui::Close(composeWindow);
            // The pointer is cleared here directly, whether or not the destructor runs at once.
            composeWindow = nullptr;
            return true;
        case kMailToSelf: protocol::AddStatusLine(kMailToSelfText); return true;
        case kPostageUnaffordable: protocol::AddStatusLine(kPostageUnaffordableText); return true;
        case kNoSuchPlayer: protocol::AddStatusLine(kNoSuchPlayerText); return true;
        default: return false;
    }
}

void ResetMail() {
    for (ui::Window* window : std::initializer_list<ui::Window*>{mailboxWindow, readerWindow, composeWindow})
        if (window != nullptr && ui::GetDesktop() != nullptr) ui::Close(window);
    mailboxWindow = nullptr;
    readerWindow = nullptr;
    composeWindow = nullptr;
    chosenMessage = 0;
}

}  // namespace market
