/*
 * Builds and updates dialog windows described by server messages and sends the player's answers
 * back. In OnBuildMessage, a window record creates a dialog tagged with its window id. Control
 * records join the newest open dialog with their id and are numbered in message order.
 * OnUpdateMessage finds a control by window id and number, then changes its text or picture or
 * closes its dialog. A script button's click runs SendReply, which sends an opening part, one part
 * for each edit box or item slot, and then the button's part. A separate notice dialog shows plain
 * text. InstallServerWindows binds the three channels.
 */
#include "windows/dialogs/server_windows.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/client_state.h"
#include "protocol/dispatch_table.h"
#include "protocol/number_encodings.h"
#include "ui/window.h"

namespace dialogs {
namespace {

// Until it is filled through ItemSlotHooksFor, an item count of null makes every drop on an item
// slot be ignored.
ItemSlotHooks itemSlotHooks;

// Reads the message front to back; a read past the end fails and ends the message.
class Reader {
public:
    Reader(const uint8_t* bytes, size_t length) : bytes_(bytes), length_(length) {}
    // A read advances position_ only after Has succeeds, so position_ never exceeds length_ and
    // the subtraction cannot wrap.
    bool Has(size_t count) const { return length_ - position_ >= count; }
    bool AtEnd() const { return position_ >= length_; }
    bool Byte(uint8_t* out) {
        if (!Has(1)) return false;
        *out = bytes_[position_++];
        return true;
    }
    bool Int16(int32_t* out) {
        if (!Has(2)) return false;
        *out = protocol::ReadSignedLe16(bytes_ + position_);
        position_ += 2;
        return true;
    }
    bool Packed23(uint32_t* out) {
        if (!Has(protocol::kPacked23Bytes)) return false;
        *out = protocol::ReadPacked23(bytes_ + position_);
        position_ += protocol::kPacked23Bytes;
        return true;
    }
    bool Packed31(uint32_t* out) {
        if (!Has(protocol::kPacked31Bytes)) return false;
        *out = protocol::ReadPacked31(bytes_ + position_);
        position_ += protocol::kPacked31Bytes;
        return true;
    }
    bool Text(int32_t count, std::string* out) {
        // Lengths come from signed 16-bit reads, so a negative count fails here.
        if (count < 0 || !Has(static_cast<size_t>(count))) return false;
        out->assign(reinterpret_cast<const char*>(bytes_ + position_), static_cast<size_t>(count));
        position_ += static_cast<size_t>(count);
        return true;
    }
    // Stops at the first value that is missing; values read before it are already written.
    bool Rectangle(int32_t* x, int32_t* y, int32_t* w, int32_t* h) { return Int16(x) && Int16(y) && Int16(w) && Int16(h); }

private:
    const uint8_t* bytes_;
    size_t length_;
    size_t position_ = 0;
};

// A control's box cut to its dialog, so nothing the server sends reaches past it.
void ClipToDialog(const ui::Dialog& dialog, int32_t& x, int32_t& y, int32_t& w, int32_t& h) {
    x = std::clamp(x, 0, std::max(0, dialog.width));
    y = std::clamp(y, 0, std::max(0, dialog.height));
    w = std::clamp(w, 0, dialog.width - x);
    h = std::clamp(h, 0, dialog.height - y);
}

// An item slot: shows the picture of the inventory item dropped on it; a left click empties it.
class ItemSlot : public ui::DialogControl {
public:
    using DialogControl::DialogControl;
    // Nothing is drawn when the display driver has no blit or the slot is empty (-1).
    void Draw(int32_t dx, int32_t dy) override {
        const auto blit = client::g_client.drivers.display.blit;
        if (blit != nullptr && picture >= 0) blit(dx + x, dy + y, width, height, 0, 0, kItemPictureBank, picture, 1, 0);
    }
    // Returns true whichever button was pressed; only the left button empties the slot.
    bool Click(int32_t, int32_t, int32_t button) override {
        if (button == ui::kLeftButton) Empty();
        return true;
    }
    // Resetting the drop property to 0 makes the reply send "0" for this slot.
    void Empty() {
        picture = -1;
        properties.SetInt(kItemDropProperty, 0);
    }
    // The bank is ignored; item pictures always come from kItemPictureBank.
    void SetPicture(int32_t bank, int32_t newPicture) override { picture = newPicture; }
    int32_t picture = -1;
};

// The event argument minus kDialogDropBase gives the inventory slot. A slot that is out of range
// or holds fewer than one item is ignored. The slot number is stored, and the reply later sends it
// in decimal.
void OnItemSlotEvent(ui::DialogControl& control, int32_t event, int32_t argument) {
    if (event != ui::kDialogEventItemDropped) return;
    const int32_t slot = argument - ui::kDialogDropBase;
    if (slot < kFirstInventorySlot || slot > kLastInventorySlot) return;
    if (itemSlotHooks.itemCount == nullptr || itemSlotHooks.itemCount(slot) < 1) return;
    // This cast matches the code, because this callback is installed only on ItemSlot controls
    // (see kRecordItemSlot below).
    auto& itemSlot = static_cast<ItemSlot&>(control);
    itemSlot.picture = itemSlotHooks.itemPicture != nullptr ? itemSlotHooks.itemPicture(slot) : -1;
    itemSlot.properties.SetInt(kItemDropProperty, slot);
}

void OnScriptButton(ui::DialogControl& control, int32_t event, int32_t) {
    if (event == ui::kDialogEventLeftClick) SendReply(control);
}

// Each part goes out as its own packet on the reply channel.
void Send(const std::vector<uint8_t>& part) { protocol::SendPacket(kReplyChannel, part.size(), part.data()); }

// Reads one record and builds what it describes. False when the message ends here: an unknown type
// (its length cannot be known) or a length past the payload. What was built before stays.
bool BuildRecord(Reader& reader, int32_t* nextItemId) {
    uint8_t type = 0;
    int32_t windowId = 0;
    // Every record starts with its type byte and a 16-bit window id.
    if (!reader.Byte(&type) || !reader.Int16(&windowId)) return false;
    int32_t x = 0, y = 0, w = 0, h = 0;

    if (type == kRecordWindow) {
        uint8_t bank = 0;
        int32_t picture = 0;
        if (!reader.Rectangle(&x, &y, &w, &h) || !reader.Byte(&bank) || !reader.Int16(&picture)) return false;
        // Any open window with the same id is closed first.
        CloseDialogAtFrameEnd(FindServerWindow(windowId));
        std::vector<ui::Dialog*> serverWindows;
        for (ui::Dialog* open : ui::OpenDialogs())
            if (!open->closeQueued && open->properties.Has(kWindowIdProperty)) serverWindows.push_back(open);
        // Counts the open server windows not queued to close. At the limit, the first of them in
        // ui::OpenDialogs order is closed.
        if (serverWindows.size() >= kMostServerWindows) CloseDialogAtFrameEnd(serverWindows.front());
        // Measured on the size as sent, before it is clipped to the screen.
        const bool small = w < ui::kScreenWidth || h < 320;
        ui::ClipToScreen(x, y, w, h);
        ui::Dialog* dialog = ui::CreateDialog(x, y, w, h);
        dialog->hasBackground = true;
        dialog->backgroundBank = bank;
        dialog->backgroundPicture = picture;
        dialog->backgroundMode = small ? 1 : 0;
        dialog->properties.SetInt(kWindowIdProperty, windowId);
        return true;
    }

    // When no open dialog has this id, or that dialog already holds kMostServerControls controls,
    // the record is still read in full and then skipped. This keeps the reader lined up on the
    // next record.
    ui::Dialog* dialog = FindServerWindow(windowId);
    if (dialog != nullptr && dialog->Controls().size() >= kMostServerControls) dialog = nullptr;
    ui::DialogControl* made = nullptr;
    switch (type) {
        // Fields: name length, script name, function length, function name, rectangle, and a
        // packed 23-bit return value.
        case kRecordScriptButton: {
            uint8_t nameLength = 0, functionLength = 0;
            std::string script, function;
            uint32_t value = 0;
            if (!reader.Byte(&nameLength) || !reader.Text(nameLength, &script) || !reader.Byte(&functionLength) ||
                !reader.Text(functionLength, &function) || !reader.Rectangle(&x, &y, &w, &h) ||
                !reader.Packed23(&value))
                return false;
            if (dialog == nullptr) return true;
            ClipToDialog(*dialog, x, y, w, h);
            made = dialog->AddPictureButton(x, y, w, h, OnScriptButton);
            made->properties.SetText(kScriptNameProperty, script);
            made->properties.SetText(kFunctionNameProperty, function);
            made->properties.SetInt(kReturnValueProperty, static_cast<int32_t>(value));
            break;
        }
        case kRecordLabel: {
            int32_t textLength = 0;
            std::string text;
            uint8_t style = 0, alignment = 0;
            uint32_t colour = 0;
            if (!reader.Int16(&textLength) || !reader.Text(textLength, &text) || !reader.Rectangle(&x, &y, &w, &h) ||
                !reader.Byte(&style) || !reader.Byte(&alignment) || !reader.Packed31(&colour))
                return false;
            if (dialog == nullptr) return true;
            ClipToDialog(*dialog, x, y, w, h);
            ui::DialogLabel* label = dialog->AddLabel(x, y, w, h);
            // The label keeps only the text before the first NUL byte.
            label->text = text.substr(0, text.find('\0'));
            label->font = client::g_client.fonts.normal;
            // Both bytes count from 1; the font engine's codes from -1 (start, centre, end).
            label->verticalAlignment = static_cast<int32_t>(style) - 1;
            label->horizontalAlignment = static_cast<int32_t>(alignment) - 1;
            // Only the low 24 bits of the colour are kept.
            label->colour = colour & 0xFFFFFFu;
            made = label;
            break;
        }
        case kRecordPictureButton: {
            uint8_t bank = 0;
            int32_t picture = 0;
            if (!reader.Rectangle(&x, &y, &w, &h) || !reader.Byte(&bank) || !reader.Int16(&picture)) return false;
            if (dialog == nullptr) return true;
            ClipToDialog(*dialog, x, y, w, h);
            made = dialog->AddPictureButton(x, y, w, h);
            made->SetPicture(bank, picture);
            break;
        }
        case kRecordEditBox: {
            // The byte after the rectangle is read only to step past it.
            uint8_t reserved = 0, slot = 0, textLength = 0;
            std::string text;
            if (!reader.Rectangle(&x, &y, &w, &h) || !reader.Byte(&reserved) || !reader.Byte(&slot) ||
                !reader.Byte(&textLength) || !reader.Text(textLength, &text))
                return false;
            if (dialog == nullptr) return true;
            ClipToDialog(*dialog, x, y, w, h);
            ui::DialogEditBox* edit = dialog->AddEditBox(x, y, w, h);
            edit->font = client::g_client.fonts.bold;
            edit->colour = 0xFFFFFF;
            edit->maxLength = kReplyTextLimit;
            edit->SetText(text.substr(0, text.find('\0')));
            edit->properties.SetInt(kReturnSlotProperty, slot);
            edit->properties.SetInt(kTagProperty, kTagEditBox);
            made = edit;
            break;
        }
        // Item slots have a fixed size, so the record holds only a position and a return slot.
        case kRecordItemSlot: {
            uint8_t slot = 0;
            if (!reader.Int16(&x) || !reader.Int16(&y) || !reader.Byte(&slot)) return false;
            if (dialog == nullptr) return true;
            w = kItemSlotSize;
            h = kItemSlotSize;
            ClipToDialog(*dialog, x, y, w, h);
            auto slotControl = std::make_unique<ItemSlot>(dialog, x, y, w, h);
            slotControl->callback = OnItemSlotEvent;
            made = dialog->AddControl(std::move(slotControl));
            made->properties.SetInt(kReturnSlotProperty, slot);
            made->properties.SetInt(kDragDropTypeProperty, 0);
            made->properties.SetInt(kItemDropProperty, 0);
            made->properties.SetInt(kTagProperty, kTagItemSlot);
            break;
        }
        default:
            return false;
    }
    // Numbers count from 0 within one message and go only to controls actually made, since skipped
    // records take none. Example: a window, a label, then an edit box number the label 0 and the
    // edit box 1. OnUpdateMessage finds controls by these numbers.
    if (made != nullptr) made->properties.SetInt(kItemIdProperty, (*nextItemId)++);
    return true;
}

std::string ToDecimal(int32_t value) { return std::to_string(value); }

}  // namespace

ItemSlotHooks& ItemSlotHooksFor() { return itemSlotHooks; }

// Searches from the end of ui::OpenDialogs and skips dialogs queued to close, so a replaced
// window's successor is the one found.
ui::Dialog* FindServerWindow(int32_t windowId) {
    const std::vector<ui::Dialog*> open = ui::OpenDialogs();
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        ui::Dialog* dialog = *it;
        if (dialog->closeQueued) continue;
        const std::optional<int32_t> id = dialog->properties.GetInt(kWindowIdProperty);
        if (id && *id == windowId) return dialog;
    }
    return nullptr;
}

// A null dialog gives null; otherwise the first control carrying the number is returned.
ui::DialogControl* FindServerControl(ui::Dialog* dialog, int32_t itemId) {
    if (dialog == nullptr) return nullptr;
    for (const auto& control : dialog->Controls()) {
        const std::optional<int32_t> id = control->properties.GetInt(kItemIdProperty);
        if (id && *id == itemId) return control.get();
    }
    return nullptr;
}

// Records are read until the end or until the first one that fails; item numbering starts again at
// 0 for each message.
void OnBuildMessage(uint8_t* payload, size_t length) {
    Reader reader(payload, length);
    int32_t nextItemId = 0;
    while (!reader.AtEnd() && BuildRecord(reader, &nextItemId)) {
    }
}

void OnUpdateMessage(uint8_t* payload, size_t length) {
    Reader reader(payload, length);
    uint8_t op = 0;
    int32_t windowId = 0, itemId = 0;
    // Every update needs a window id and an item number that resolve to a control, even a close.
    // An unknown op does nothing.
    if (!reader.Byte(&op) || !reader.Int16(&windowId) || !reader.Int16(&itemId)) return;
    ui::Dialog* dialog = FindServerWindow(windowId);
    ui::DialogControl* control = FindServerControl(dialog, itemId);
    if (control == nullptr) return;
    if (op == kUpdateText) {
        int32_t textLength = 0;
        std::string text;
        if (!reader.Int16(&textLength) || !reader.Text(textLength, &text)) return;
        control->SetText(text.substr(0, text.find('\0')));
    } else if (op == kUpdatePicture) {
        uint8_t bank = 0;
        int32_t picture = 0;
        if (!reader.Byte(&bank) || !reader.Int16(&picture)) return;
        control->SetPicture(bank, picture);
    } else if (op == kUpdateClose) {
        ui::CloseDialogAtFrameEnd(dialog);
    }
}

// Only controls with a tag property are sent, in the dialog's control order. The return slot is
// cut to one byte and each text to kReplyTextLimit. Example: an edit box with slot 2 holding "yes"
// sends {kReplyField, 2, 'y', 'e', 's'}.
void SendReply(ui::DialogControl& button) {
    ui::Dialog* dialog = button.dialog;
    Send({kReplyOpen});
    for (const auto& control : dialog->Controls()) {
        const std::optional<int32_t> tag = control->properties.GetInt(kTagProperty);
        if (!tag) continue;
        const uint8_t slot = static_cast<uint8_t>(control->properties.GetInt(kReturnSlotProperty).value_or(0));
        std::string text;
        if (*tag == kTagEditBox) text = control->GetText();
        else if (*tag == kTagItemSlot) text = ToDecimal(control->properties.GetInt(kItemDropProperty).value_or(0));
        else continue;
        text.resize(std::min(text.size(), kReplyTextLimit));
        std::vector<uint8_t> part = {kReplyField, slot};
        part.insert(part.end(), text.begin(), text.end());
        Send(part);
    }
    const std::string call = button.properties.GetText(kScriptNameProperty) + kReplyScriptSeparator +
                             button.properties.GetText(kFunctionNameProperty);
    // The button part is kReplyButton, the packed return value, then script name, separator and
    // function name.
    std::vector<uint8_t> last(1 + protocol::kPacked23Bytes);
    last[0] = kReplyButton;
    protocol::WritePacked23(static_cast<uint32_t>(button.properties.GetInt(kReturnValueProperty).value_or(0)),
                            last.data() + 1);
    last.insert(last.end(), call.begin(), call.end());
    // The cut to kMaxSendPayload can shorten the call text.
    last.resize(std::min(last.size(), protocol::kMaxSendPayload));
    Send(last);
}

// --- the server notice ----------------------------------------------------------------------

ui::Dialog* OpenServerNotice() {
    // Returns the first notice not queued to close, if any.
    for (ui::Dialog* dialog : ui::OpenDialogs())
        if (!dialog->closeQueued && dialog->properties.Has(kNoticeProperty)) return dialog;
    return nullptr;
}

ui::Dialog* ShowServerNotice(const std::string& text) {
    // A new notice replaces the open one: the player sees the latest word rather than losing it.
    ui::CloseDialogAtFrameEnd(OpenServerNotice());
    const auto& display = client::g_client.drivers.display;
    const int32_t font = client::g_client.fonts.normal;
    // When the font driver does not answer, fixed sizes are used: 13 pixels per line, 6 pixels per
    // character and 30 pixels for the close text.
    const int32_t lineHeight = display.feQueryTextHeight != nullptr ? display.feQueryTextHeight("Z", font, 0) : 13;
    const int32_t textWidth = display.feQueryTextWidth != nullptr ? display.feQueryTextWidth(text.c_str(), font, 0)
                                                                  : static_cast<int32_t>(text.size()) * 6;
    const int32_t closeHeight =
        display.feQueryTextHeight != nullptr ? display.feQueryTextHeight(kNoticeCloseText, font, 0) : 13;
    // (t + W) / (W + 1) is t / (W + 1) rounded up, so text 2.5 widths long gets 3 lines and empty
    // text gets none.
    const int32_t textHeight = (textWidth + kNoticeTextWidth) / (kNoticeTextWidth + 1) * lineHeight;

    int32_t x = kNoticeX, y = kNoticeY, w = kNoticeWidth, h = textHeight + closeHeight + kNoticeExtraHeight;
    ui::ClipToScreen(x, y, w, h);
    ui::Dialog* dialog = ui::CreateDialog(x, y, w, h);
    dialog->frameStyle = ui::kDialogFramePanel;
    dialog->properties.SetInt(kNoticeProperty, 1);
    ui::DialogLabel* label = dialog->AddStaticLabel(kNoticeTextX, kNoticeTextY, kNoticeTextWidth, textHeight, text);
    label->font = font;
    // The close text sits below the message, separated by kNoticeCloseGap.
    const int32_t closeY = kNoticeTextY + textHeight + kNoticeCloseGap;
    const int32_t closeWidth =
        display.feQueryTextWidth != nullptr ? display.feQueryTextWidth(kNoticeCloseText, font, 0) : 30;
    ui::DialogLabel* close = dialog->AddStaticLabel(kNoticeTextX, closeY, closeWidth, closeHeight, kNoticeCloseText);
    close->font = font;
    // The hot area covers the close text, and a left click there closes the notice.
    dialog->AddHotArea(kNoticeTextX, closeY, closeWidth, closeHeight,
                       [](ui::DialogControl& control, int32_t event, int32_t) {
                           if (event == ui::kDialogEventLeftClick) ui::CloseDialogAtFrameEnd(control.dialog);
                       });
    return dialog;
}

void OnServerNotice(uint8_t* payload, size_t length) {
    // An empty message may come without a buffer at all.
    const char* text = reinterpret_cast<const char*>(payload);
    // The text stops at the first NUL byte or at min(length, kNoticeTextLimit) bytes, whichever
    // comes first. strnlen reads no further than that.
    ShowServerNotice(length == 0 ? std::string() : std::string(text, strnlen(text, std::min(length, kNoticeTextLimit))));
}

// Binds the build, update and notice channels to their handlers.
void InstallServerWindows() {
    protocol::RegisterChannelHandler(kBuildChannel, OnBuildMessage);
    protocol::RegisterChannelHandler(kUpdateChannel, OnUpdateMessage);
    protocol::RegisterChannelHandler(kNoticeChannel, OnServerNotice);
}

}  // namespace dialogs
