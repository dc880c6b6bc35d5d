/*
 * Keeps the dialogs drawn over the desktop, each owning controls in the order they were added. One
 * static Layer holds the open dialogs (the last is the top one), the focused and the captured
 * control, last frame's button states, a click guard and the keys a control took. Each frame
 * DialogFrame hands the mouse to DialogMouse, which runs owner callbacks and every control's Frame
 * hook, turns button edges into Click, Drag and Release on the top control under the pointer, and
 * then draws the dialogs bottom to top. Keys and text reach only the focused control of the top
 * dialog, through the hooks InstallDialogKeyHooks sets. CloseDialog clears focus and capture
 * before deleting and arms a two-frame guard; CloseDialogAtFrameEnd only marks a dialog for
 * CloseQueuedDialogs.
 */
#include "ui/dialog_layer.h"

#include <algorithm>
#include <vector>
#include <list>

#include "core/client_state.h"
#include "core/driver_text.h"
#include "ui/desktop.h"
#include "ui/draw_context.h"
#include "ui/input_pass.h"
#include "ui/window.h"

namespace ui {
namespace {

// The scan KeyDown treats as Backspace; Text then swallows the character 8 the same key produces.
constexpr int32_t kScanBackspace = 14;
// Frames after a close during which DialogMouse ignores every press.
constexpr int32_t kGuardFrames = 2;
// Hover texts left at white (0xFFFFFF) are drawn in this colour instead.
constexpr uint32_t kHoverColour = 0xFFE0C0;
// The fill of the box frame style and the background of each scroll bar.
constexpr uint32_t kFrameBoxColour = 0x202020;
constexpr uint32_t kFrameBoxEdge = 0x808080;

// All of the layer's state; CloseAllDialogs resets it by assigning a fresh Layer.
struct Layer {
    // Each dialog is owned here; the raw pointers handed out stay valid until CloseDialog erases
    // its entry.
    std::list<std::unique_ptr<Dialog>> dialogs;
    // Receives keys and text, but only while its dialog is the top one (see KeyTarget).
    DialogControl* focused = nullptr;
    DialogControl* captured = nullptr;  // the control a held left button drags
    // The button states of the previous DialogMouse call, so a press counts only on the frame its
    // button goes from up to down.
    bool lastLeft = false;
    bool lastRight = false;
    // Counted down by DialogMouse; while above zero no press, drag or release is handled.
    int32_t guardFrames = 0;
    std::vector<int32_t> keysTaken;  // scans whose press a control took: their release is its too
};

// Built on first use, so the layer exists before any other function here touches it.
Layer& TheLayer() {
    static Layer layer;
    return layer;
}

// Draws through the display driver only when one is installed and the area is not empty; otherwise
// nothing happens.
void Blit(int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t bank, int32_t picture,
          int32_t mode) {
    const auto blit = client::g_client.drivers.display.blit;
    if (blit != nullptr && w > 0 && h > 0) blit(x, y, w, h, sx, sy, bank, picture, mode, 0);
}

// Same guards as Blit: no driver or an empty area draws nothing.
void Box(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
    const auto box = client::g_client.drivers.display.filledBox;
    if (box != nullptr && w > 0 && h > 0) box(x, y, w, h, colour);
}

// Empty text is skipped, the string goes through DriverText first, and the colour is passed as a
// signed 32-bit value.
void DrawString(const std::string& text, int32_t x, int32_t y, int32_t w, int32_t h, int32_t font, int32_t ha, int32_t va,
          bool wrap, uint32_t colour) {
    const auto draw = client::g_client.drivers.display.feDrawText;
    if (draw != nullptr && !text.empty() && w > 0 && h > 0)
        draw(client::DriverText(text).c_str(), x, y, w, h, font, ha, va, wrap ? 1 : 0, static_cast<int32_t>(colour));
}

// Without a measuring driver each byte counts as 6 pixels, so "abc" measures 18.
int32_t TextWidth(const std::string& text, int32_t font) {
    const auto width = client::g_client.drivers.display.feQueryTextWidth;
    return width != nullptr ? width(text.c_str(), font, 1) : static_cast<int32_t>(text.size()) * 6;
}

// Without a measuring driver every text is 13 pixels high.
int32_t TextHeight(const std::string& text, int32_t font) {
    const auto height = client::g_client.drivers.display.feQueryTextHeight;
    return height != nullptr ? height(text.c_str(), font, 1) : 13;
}

// Keeps code units up to 0xFF as single bytes and turns the rest into '?': u"é€" becomes the byte
// 0xE9 followed by '?'.
std::string Narrow(const std::u16string& text) {
    std::string narrow;
    narrow.reserve(text.size());
    for (char16_t c : text) narrow += static_cast<char>(c <= 0xFF ? c : '?');
    return narrow;
}

}  // namespace

// --- controls --------------------------------------------------------------------------------

DialogControl::DialogControl(Dialog* owner, int32_t x, int32_t y, int32_t width, int32_t height)
    : dialog(owner), x(x), y(y), width(std::max(0, width)), height(std::max(0, height)) {}

// Compares with the layer's focus only, so a control of a lower dialog can be focused even though
// keys do not reach it.
bool DialogControl::IsFocused() const { return TheLayer().focused == this; }

// Any button but the right one is reported as a left click; true tells DialogMouse the click was
// taken.
bool DialogControl::Click(int32_t, int32_t, int32_t button) {
    Notify(button == kRightButton ? kDialogEventRightClick : kDialogEventLeftClick);
    return true;
}

// Without a callback, events go nowhere.
void DialogControl::Notify(int32_t event, int32_t argument) {
    if (callback) callback(*this, event, argument);
}

void DialogLabel::Draw(int32_t dx, int32_t dy) {
    DrawString(text, dx + x, dy + y, width, height, font, horizontalAlignment, verticalAlignment, wordWrap, colour);
}

// Labels made by AddStaticLabel skip this; others hear a frame event every frame, so an owner can
// refresh the text.
void DialogLabel::Frame(int32_t, int32_t, bool) {
    if (everyFrame) Notify(kDialogEventFrame);
}

// The frame event is sent on every draw, with or without a picture.
void DialogPictureButton::Draw(int32_t dx, int32_t dy) {
    if (hasPicture) Blit(dx + x, dy + y, width, height, 0, 0, bank, picture, mode);
    Notify(kDialogEventFrame);
}

bool DialogPictureButton::Click(int32_t, int32_t, int32_t button) {
    Notify(button == kRightButton ? kDialogEventRightClick : kDialogEventLeftClick);
    return true;
}

// wide decides whether Text accepts characters above 0xFF.
DialogEditBox::DialogEditBox(Dialog* owner, int32_t x, int32_t y, int32_t width, int32_t height, bool wide)
    : DialogControl(owner, x, y, width, height), wide(wide) {}

bool DialogEditBox::IsFocused() const { return DialogControl::IsFocused(); }

// The text is narrowed for drawing; a trailing underscore marks the focus, inset 2 pixels sideways
// and 1 down.
void DialogEditBox::Draw(int32_t dx, int32_t dy) {
    SetScreenDrawContext();
    DrawBevel(dx + x, dy + y, width, height);
    std::string shown = Narrow(text);
    if (IsFocused()) shown += '_';
    DrawString(shown, dx + x + 2, dy + y + 1, width - 4, height - 2, font, -1, -1, false, colour);
}

// Only the left button takes the focus; DialogMouse has already cleared the focus for presses that
// landed elsewhere.
bool DialogEditBox::Click(int32_t, int32_t, int32_t button) {
    if (button == kLeftButton) SetFocusedControl(this);
    Notify(button == kRightButton ? kDialogEventRightClick : kDialogEventLeftClick);
    return true;
}

// Backspace is taken even when the text is empty, so it never reaches the game while the box has
// the focus.
bool DialogEditBox::KeyDown(int32_t scan) {
    if (scan == kScanBackspace) {
        if (!text.empty()) text.pop_back();
        return true;
    }
    // The keys that type are the box's while it has the focus, so they do not also act as game keys;
    // their characters arrive through Text.
    const auto toChar = client::g_client.drivers.input.keyScanToChar;
    // Without a key-to-character driver no other key is taken; with one, only keys mapping to
    // printable characters are.
    return toChar != nullptr && toChar(scan) >= 32;
}

bool DialogEditBox::Text(char16_t character) {
    if (character == 8) return true;  // the Backspace key already deleted
    if (character < 32) return false;  // Enter, Escape and the like stay with the game
    // Taken but not inserted: a character the box cannot hold, or one past its limit.
    if (!wide && character > 0xFF) return true;
    // A maxLength of 0 means no limit; with maxLength 8 and 8 units stored, a ninth character is
    // taken and dropped.
    if (maxLength != 0 && text.size() >= maxLength) return true;
    text.push_back(character);
    return true;
}

// Characters above 0xFF come back as '?'.
std::string DialogEditBox::GetText() const { return Narrow(text); }

// Each byte becomes one unit, cut at maxLength; no event is sent.
void DialogEditBox::SetText(const std::string& newText) {
    text.clear();
    for (unsigned char c : newText) {
        if (maxLength != 0 && text.size() >= maxLength) break;
        text.push_back(c);
    }
}

// Rows start at firstRow; the rightmost kControlCell pixels stay free for a scroll bar, and
// drawing stops at the list's end.
void DialogListBox::Draw(int32_t dx, int32_t dy) {
    SetScreenDrawContext();
    DrawBevel(dx + x, dy + y, width, height);
    const int32_t textWidth = std::max(0, width - kControlCell);
    for (int32_t row = 0; row < VisibleRows(); ++row) {
        const int32_t index = firstRow + row;
        if (index < 0 || index >= static_cast<int32_t>(rows.size())) break;
        // A tab splits a row into a left column and a right-aligned one ("name\tlevel").
        const std::string& text = rows[index];
        const size_t tab = text.find('\t');
        // The selected row is drawn in selectedColour, every other row in colour.
        const uint32_t shade = index == selected ? selectedColour : colour;
        const int32_t top = dy + y + row * kListRowHeight;
        // Left part left-aligned, right part right-aligned (horizontal alignment 1) 2 pixels
        // further in.
        DrawString(text.substr(0, tab), dx + x + 2, top, textWidth - 2, kListRowHeight, font, -1, -1, false, shade);
        if (tab != std::string::npos)
            DrawString(text.substr(tab + 1), dx + x + 2, top, textWidth - 4, kListRowHeight, font, 1, -1, false, shade);
    }
}

// The row is firstRow plus localY divided by the row height: with row height H, localY 2H+1 and
// firstRow 5 picks row 7. A press below the last row keeps the old selection, but the event still
// carries it.
bool DialogListBox::Click(int32_t localX, int32_t localY, int32_t button) {
    // Taken so no other control reacts, but nothing changes.
    if (localX >= width - kControlCell) return true;  // the scroll bar's column
    const int32_t index = firstRow + localY / kListRowHeight;
    if (index >= 0 && index < static_cast<int32_t>(rows.size())) selected = index;
    Notify(button == kRightButton ? kDialogEventRightClick : kDialogEventLeftClick, selected);
    return true;
}

// The tick cell comes from the shared control picture; the label starts 4 pixels right of it.
void DialogCheckBox::Draw(int32_t dx, int32_t dy) {
    Blit(dx + x, dy + y, kControlCell, kControlCell, ticked ? kCheckTickedSourceX : kCheckClearSourceX, 0,
         kControlBank, kControlPicture, 1);
    DrawString(label, dx + x + kControlCell + 4, dy + y, width - kControlCell - 4, height, font, -1, -1, false, colour);
}

// Only the left button toggles; the event carries the new state as 1 or 0.
bool DialogCheckBox::Click(int32_t, int32_t, int32_t button) {
    if (button == kLeftButton) ticked = !ticked;
    Notify(button == kRightButton ? kDialogEventRightClick : kDialogEventLeftClick, ticked ? 1 : 0);
    return true;
}

// The closed box shows the choice and an arrow cell; once open, a panel below holds one row per
// choice and may reach past the dialog.
void DialogComboBox::Draw(int32_t dx, int32_t dy) {
    SetScreenDrawContext();
    DrawBevel(dx + x, dy + y, width, height);
    DrawString(GetText(), dx + x + 2, dy + y, width - kControlCell - 4, height, font, -1, -1, false, colour);
    Blit(dx + x + width - kControlCell, dy + y, kControlCell, kControlCell, kComboArrowSourceX, 0, kControlBank,
         kControlPicture, 1);
    if (!open) return;
    const int32_t listHeight = static_cast<int32_t>(choices.size()) * kListRowHeight;
    SetScreenDrawContext();
    DrawPanel(dx + x, dy + y + height, width, listHeight);
    for (size_t i = 0; i < choices.size(); ++i)
        DrawString(choices[i], dx + x + 2, dy + y + height + static_cast<int32_t>(i) * kListRowHeight, width - 4,
             kListRowHeight, font, -1, -1, false, colour);
}

// Buttons other than the left one only report a right click.
bool DialogComboBox::Click(int32_t localX, int32_t localY, int32_t button) {
    if (button != kLeftButton) {
        Notify(kDialogEventRightClick);
        return true;
    }
    // With the list open, a press below the box picks the row under it, closes the list and
    // reports the choice; a press past the last row keeps the old selection.
    if (open && localY >= height) {
        // With row height H, localY = height + H + 1 picks choice 1.
        const int32_t index = (localY - height) / kListRowHeight;
        if (index >= 0 && index < static_cast<int32_t>(choices.size())) selected = index;
        open = false;
        Notify(kDialogEventLeftClick, selected);
        return true;
    }
    // A press on the box toggles the list without sending any event.
    open = !open;
    return true;
}

// An empty string for any selection outside the choices, -1 included.
std::string DialogComboBox::GetText() const {
    return selected >= 0 && selected < static_cast<int32_t>(choices.size()) ? choices[selected] : std::string();
}

// The box plus, while open, one row per choice; Contains and ControlAt use it for hits on the
// list.
int32_t DialogComboBox::ReachHeight() const {
    return height + (open ? static_cast<int32_t>(choices.size()) * kListRowHeight : 0);
}

// The thickness is one control cell; the given length runs along the bar's direction.
DialogScrollBar::DialogScrollBar(Dialog* owner, int32_t x, int32_t y, int32_t length, bool vertical)
    : DialogControl(owner, x, y, vertical ? kControlCell : length, vertical ? length : kControlCell),
      vertical(vertical) {}

// The track is the length less two arrow cells and the thumb cell. The offset is one cell plus the
// value's share of the track: value 35 of 0..70 puts the thumb halfway along it. The 64-bit
// product keeps large ranges from overflowing; an empty range or too short a bar leaves the thumb
// right after the first arrow.
int32_t DialogScrollBar::ThumbPosition() const {
    const int32_t track = Length() - 3 * kControlCell;
    if (track <= 0 || maximum <= minimum) return kControlCell;
    return kControlCell + static_cast<int32_t>(static_cast<int64_t>(value - minimum) * track / (maximum - minimum));
}

// The upper bound is at least minimum, so an inverted range pins the value to minimum; the
// callback hears a left-click event with the value only when it changes.
void DialogScrollBar::SetValue(int32_t newValue) {
    const int32_t clamped = std::clamp(newValue, minimum, std::max(minimum, maximum));
    if (clamped == value) return;
    value = clamped;
    Notify(kDialogEventLeftClick, value);
}

void DialogScrollBar::Draw(int32_t dx, int32_t dy) {
    const int32_t ax = dx + x, ay = dy + y;
    const int32_t endX = vertical ? ax : ax + width - kControlCell;
    const int32_t endY = vertical ? ay + height - kControlCell : ay;
    const int32_t sourceY = vertical ? 0 : kControlCell;  // the second row holds the sideways arrows
    Box(ax, ay, width, height, kFrameBoxColour);
    Blit(ax, ay, kControlCell, kControlCell, kScrollUpSourceX, sourceY, kControlBank, kControlPicture, 1);
    Blit(endX, endY, kControlCell, kControlCell, kScrollDownSourceX, sourceY, kControlBank, kControlPicture, 1);
    const int32_t thumb = ThumbPosition();
    Blit(vertical ? ax : ax + thumb, vertical ? ay + thumb : ay, kControlCell, kControlCell, kScrollThumbSourceX, 0,
         kControlBank, kControlPicture, 1);
}

// Arrow cells step by 1, the thumb starts a drag, and a press on the track pages by page (at least
// 1) toward the press.
bool DialogScrollBar::Click(int32_t localX, int32_t localY, int32_t button) {
    if (button != kLeftButton) return true;
    const int32_t along = vertical ? localY : localX;
    const int32_t thumb = ThumbPosition();
    if (along < kControlCell) SetValue(value - 1);
    else if (along >= Length() - kControlCell) SetValue(value + 1);
    else if (along >= thumb && along < thumb + kControlCell) dragging = true;
    else SetValue(along < thumb ? value - std::max(1, page) : value + std::max(1, page));
    return true;
}

// False unless a press grabbed the thumb; DialogMouse calls Drag right after Click to decide
// whether to capture. Half a cell is subtracted beyond the first arrow, so the pointer holds the
// thumb by its middle.
bool DialogScrollBar::Drag(int32_t localX, int32_t localY) {
    if (!dragging) return false;
    const int32_t track = Length() - 3 * kControlCell;
    // The drag stays captured but cannot change the value.
    if (track <= 0 || maximum <= minimum) return true;
    const int32_t along = (vertical ? localY : localX) - kControlCell - kControlCell / 2;
    SetValue(minimum + static_cast<int32_t>(static_cast<int64_t>(along) * (maximum - minimum) / track));
    return true;
}

bool DialogHotArea::Click(int32_t, int32_t, int32_t button) {
    Notify(button == kRightButton ? kDialogEventRightClick : kDialogEventLeftClick);
    return true;
}

// Counts the frames the pointer rests inside; leaving resets the count. A move before the count
// reaches kHoverRestFrames starts it again from 1, while a move once it has reached it keeps the
// text showing and only moves it with the pointer.
void DialogHoverText::Frame(int32_t localX, int32_t localY, bool inside) {
    if (!inside) {
        restFrames = 0;
        return;
    }
    // Screen position of the pointer, where Draw places the panel.
    const int32_t ax = dialog->x + x + localX, ay = dialog->y + y + localY;
    if (restFrames > 0 && (ax != pointerX || ay != pointerY) && restFrames < kHoverRestFrames) restFrames = 0;
    pointerX = ax;
    pointerY = ay;
    if (restFrames < kHoverRestFrames) ++restFrames;
}

// The dialog offsets are ignored; the panel follows the stored pointer position.
void DialogHoverText::Draw(int32_t, int32_t) {
    if (!Showing() || text.empty()) return;
    // A text of several lines is drawn line by line: the panel is as wide as the widest and as high
    // as all of them (an empty line keeps its height).
    std::vector<std::string> lines;
    for (size_t start = 0;;) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    int32_t widest = 0, lineHeight = 0;
    for (const std::string& line : lines) {
        // An empty line is measured as a space, so it keeps a line's height.
        widest = std::max(widest, TextWidth(line.empty() ? std::string(" ") : line, font));
        lineHeight = std::max(lineHeight, TextHeight(line.empty() ? std::string(" ") : line, font));
    }
    // 4 pixels of padding at each side and 3 above and below.
    const int32_t w = widest + 8;
    const int32_t h = lineHeight * static_cast<int32_t>(lines.size()) + 6;
    int32_t px = pointerX + 12, py = pointerY + 12;
    // The panel starts 12 pixels right of and below the pointer and is pushed back so it ends at
    // the screen edge rather than past it.
    px = std::clamp(px, 0, std::max(0, kScreenWidth - w));
    py = std::clamp(py, 0, std::max(0, kScreenHeight - h));
    SetScreenDrawContext();
    DrawPanel(px, py, w, h);
    for (size_t i = 0; i < lines.size(); ++i)
        DrawString(lines[i], px + 4, py + 3 + lineHeight * static_cast<int32_t>(i), w - 8, lineHeight, font, -1, -1, false,
                   colour == 0xFFFFFF ? kHoverColour : colour);
}

// --- dialogs ---------------------------------------------------------------------------------

void ClipToScreen(int32_t& x, int32_t& y, int32_t& width, int32_t& height) {
    // The corner is pulled onto the screen and the size cut to what fits from there; x -5 with
    // width 100 becomes x 0 with width 100.
    x = std::clamp(x, 0, kScreenWidth - 1);
    y = std::clamp(y, 0, kScreenHeight - 1);
    width = std::clamp(width, 0, kScreenWidth - x);
    height = std::clamp(height, 0, kScreenHeight - y);
}

Dialog::Dialog(int32_t x, int32_t y, int32_t width, int32_t height) : x(x), y(y), width(width), height(height) {}

Dialog::~Dialog() = default;

// The control is built with this dialog as its owner and kept by it; the returned pointer lives as
// long as the dialog. Order of adding is drawing order, and the reverse of hit order.
template <typename Control, typename... Args>
Control* Dialog::Append(DialogCallback callback, int64_t user, Args&&... args) {
    auto control = std::make_unique<Control>(this, std::forward<Args>(args)...);
    control->callback = std::move(callback);
    control->user = user;
    Control* raw = control.get();
    controls_.push_back(std::move(control));
    return raw;
}

DialogLabel* Dialog::AddLabel(int32_t x, int32_t y, int32_t w, int32_t h, DialogCallback callback, int64_t user) {
    return Append<DialogLabel>(std::move(callback), user, x, y, w, h);
}

// No callback, and everyFrame off, so it never sends frame events.
DialogLabel* Dialog::AddStaticLabel(int32_t x, int32_t y, int32_t w, int32_t h, const std::string& text) {
    DialogLabel* label = Append<DialogLabel>({}, 0, x, y, w, h);
    label->text = text;
    label->everyFrame = false;
    return label;
}

DialogPictureButton* Dialog::AddPictureButton(int32_t x, int32_t y, int32_t w, int32_t h, DialogCallback callback,
                                              int64_t user) {
    return Append<DialogPictureButton>(std::move(callback), user, x, y, w, h);
}

DialogEditBox* Dialog::AddEditBox(int32_t x, int32_t y, int32_t w, int32_t h, bool wide, DialogCallback callback,
                                  int64_t user) {
    return Append<DialogEditBox>(std::move(callback), user, x, y, w, h, wide);
}

DialogListBox* Dialog::AddListBox(int32_t x, int32_t y, int32_t w, int32_t h, DialogCallback callback, int64_t user) {
    return Append<DialogListBox>(std::move(callback), user, x, y, w, h);
}

DialogCheckBox* Dialog::AddCheckBox(int32_t x, int32_t y, int32_t w, int32_t h, DialogCallback callback,
                                    int64_t user) {
    return Append<DialogCheckBox>(std::move(callback), user, x, y, w, h);
}

DialogComboBox* Dialog::AddComboBox(int32_t x, int32_t y, int32_t w, int32_t h, DialogCallback callback,
                                    int64_t user) {
    return Append<DialogComboBox>(std::move(callback), user, x, y, w, h);
}

// h is the bar's length; the width is one control cell.
DialogScrollBar* Dialog::AddVScrollBar(int32_t x, int32_t y, int32_t h, DialogCallback callback, int64_t user) {
    return Append<DialogScrollBar>(std::move(callback), user, x, y, h, true);
}

DialogScrollBar* Dialog::AddHScrollBar(int32_t x, int32_t y, int32_t w, DialogCallback callback, int64_t user) {
    return Append<DialogScrollBar>(std::move(callback), user, x, y, w, false);
}

DialogHotArea* Dialog::AddHotArea(int32_t x, int32_t y, int32_t w, int32_t h, DialogCallback callback, int64_t user) {
    return Append<DialogHotArea>(std::move(callback), user, x, y, w, h);
}

DialogHoverText* Dialog::AddHoverText(int32_t x, int32_t y, int32_t w, int32_t h, const std::string& text) {
    DialogHoverText* hover = Append<DialogHoverText>({}, 0, x, y, w, h);
    hover->text = text;
    return hover;
}

// Takes ownership and points the control at this dialog; its callback and user stay as set.
DialogControl* Dialog::AddControl(std::unique_ptr<DialogControl> control) {
    control->dialog = this;
    controls_.push_back(std::move(control));
    return controls_.back().get();
}

// The rectangle includes its left and top edges but not its right and bottom ones.
bool Dialog::Contains(int32_t screenX, int32_t screenY) const {
    if (screenX >= x && screenY >= y && screenX < x + width && screenY < y + height) return true;
    // An open combo box's list reaches below its box, possibly past the dialog.
    for (const auto& control : controls_)
        if (auto* combo = dynamic_cast<const DialogComboBox*>(control.get()); combo != nullptr && combo->open) {
            const int32_t lx = screenX - x - combo->x, ly = screenY - y - combo->y;
            if (lx >= 0 && lx < combo->width && ly >= 0 && ly < combo->ReachHeight()) return true;
        }
    return false;
}

// Only the first of background picture, fill, panel or box frame that applies is drawn;
// extraBorder adds a bevel one pixel outside the dialog.
void Dialog::Draw() {
    if (hasBackground) {
        Blit(x, y, width, height, 0, 0, backgroundBank, backgroundPicture, backgroundMode);
    } else if (hasFill) {
        Box(x, y, width, height, fillColour);
    } else if (frameStyle == kDialogFramePanel) {
        SetScreenDrawContext();
        DrawPanel(x, y, width, height);
    } else if (frameStyle == kDialogFrameBox) {
        Box(x, y, width, height, kFrameBoxEdge);
        Box(x + 1, y + 1, width - 2, height - 2, kFrameBoxColour);
    }
    if (extraBorder) {
        SetScreenDrawContext();
        DrawBevel(x - 1, y - 1, width + 2, height + 2);
    }
    for (const auto& control : controls_)
        if (dynamic_cast<DialogHoverText*>(control.get()) == nullptr) control->Draw(x, y);
    // Hover texts pop up over every control of their dialog.
    for (const auto& control : controls_)
        if (auto* hover = dynamic_cast<DialogHoverText*>(control.get()); hover != nullptr && hover->Showing())
            hover->Draw(x, y);
}

// --- the layer -------------------------------------------------------------------------------

Dialog* CreateDialog(int32_t x, int32_t y, int32_t width, int32_t height) {
    // A new dialog is the top one for clicks and keys.
    auto dialog = std::make_unique<Dialog>(x, y, width, height);
    Dialog* raw = dialog.get();
    TheLayer().dialogs.push_back(std::move(dialog));
    return raw;
}

// Only marks it: ControlAt skips marked dialogs from now on, and CloseQueuedDialogs removes them.
// Null is ignored.
void CloseDialogAtFrameEnd(Dialog* dialog) {
    if (dialog != nullptr) dialog->closeQueued = true;
}

// A pointer that is not among the open dialogs is ignored, so closing twice does nothing.
void CloseDialog(Dialog* dialog) {
    Layer& layer = TheLayer();
    auto it = std::find_if(layer.dialogs.begin(), layer.dialogs.end(),
                           [dialog](const std::unique_ptr<Dialog>& open) { return open.get() == dialog; });
    if (it == layer.dialogs.end()) return;
    // Every control hears DialogClosing before focus and capture are dropped.
    for (const auto& control : dialog->controls_) control->DialogClosing();
    for (const auto& control : dialog->controls_) {
        if (layer.focused == control.get()) layer.focused = nullptr;
        if (layer.captured == control.get()) layer.captured = nullptr;
    }
    // Unlink before deleting: a closing slot or destructor that looks at the layer sees it gone.
    std::unique_ptr<Dialog> doomed = std::move(*it);
    layer.dialogs.erase(it);
    doomed.reset();
    // The press that closed it stays held as far as the layer knows, and no press counts for two
    // frames, so it cannot act on whatever lies underneath.
    layer.lastLeft = true;
    layer.lastRight = true;
    layer.guardFrames = kGuardFrames;
}

// Walks a copy of the list, so each close leaves the walk undisturbed.
void CloseQueuedDialogs() {
    for (Dialog* dialog : OpenDialogs())
        if (dialog->closeQueued) CloseDialog(dialog);
}

void CloseAllDialogs() {
    for (Dialog* dialog : OpenDialogs()) CloseDialog(dialog);
    Layer& layer = TheLayer();
    // The reset also drops the guard frames and the taken keys, so the releases of those keys go
    // on to the game.
    layer = Layer{};
}

// A copy, so callers may close dialogs while walking it.
std::vector<Dialog*> OpenDialogs() {
    std::vector<Dialog*> open;
    for (const auto& dialog : TheLayer().dialogs) open.push_back(dialog.get());
    return open;
}

// Compares addresses only, so a pointer to a dialog already closed simply gives false.
bool IsOpen(const Dialog* dialog) {
    for (const auto& open : TheLayer().dialogs)
        if (open.get() == dialog) return true;
    return false;
}

// Null when no dialog is open.
Dialog* TopDialog() { return TheLayer().dialogs.empty() ? nullptr : TheLayer().dialogs.back().get(); }

bool DialogClickGuarded() { return TheLayer().guardFrames > 0; }

namespace {

// The top-most control of the top-most dialog under the point, with that dialog.
DialogControl* ControlAt(int32_t px, int32_t py, Dialog** under) {
    Layer& layer = TheLayer();
    *under = nullptr;
    for (auto it = layer.dialogs.rbegin(); it != layer.dialogs.rend(); ++it) {
        Dialog* dialog = it->get();
        if (dialog->closeQueued || !dialog->Contains(px, py)) continue;
        *under = dialog;
        const auto& controls = dialog->Controls();
        for (auto c = controls.rbegin(); c != controls.rend(); ++c) {
            DialogControl* control = c->get();
            const int32_t lx = px - dialog->x - control->x, ly = py - dialog->y - control->y;
            const auto* combo = dynamic_cast<const DialogComboBox*>(control);
            const bool inside = combo != nullptr ? lx >= 0 && lx < control->width && ly >= 0 && ly < combo->ReachHeight()
                                                 : control->Contains(lx, ly);
            if (inside) return control;
        }
        return nullptr;
    }
    return nullptr;
}

}  // namespace

// True when the pointer is over some dialog.
bool DialogMouse(int32_t px, int32_t py, bool left, bool right) {
    Layer& layer = TheLayer();
    // Every frame: owners, then each control with the pointer.
    for (Dialog* dialog : OpenDialogs()) {
        // An owner callback or a Frame hook may close dialogs, so each step checks that the dialog
        // is still open.
        if (!IsOpen(dialog)) continue;
        if (dialog->owner) dialog->owner(*dialog);
        if (!IsOpen(dialog)) continue;
        const auto& controls = dialog->Controls();
        for (size_t i = 0; i < controls.size(); ++i) {
            DialogControl* control = controls[i].get();
            const int32_t lx = px - dialog->x - control->x, ly = py - dialog->y - control->y;
            // Frame hears local coordinates and whether the control's own rectangle holds the
            // pointer; an open combo list does not count here.
            control->Frame(lx, ly, control->Contains(lx, ly));
            if (!IsOpen(dialog)) break;
        }
    }

    Dialog* under = nullptr;
    DialogControl* target = ControlAt(px, py, &under);
    // The states are stored before the guard check, so a button held through the guard frames
    // never counts as a new press.
    const bool leftPressed = left && !layer.lastLeft;
    const bool rightPressed = right && !layer.lastRight;
    layer.lastLeft = left;
    layer.lastRight = right;
    // The guard also pauses a captured drag.
    if (layer.guardFrames > 0) {
        --layer.guardFrames;
        return under != nullptr;
    }

    // The captured control follows the held button even outside its dialog, and is released on the
    // first frame the left button is up.
    if (layer.captured != nullptr) {
        Dialog* owner = layer.captured->dialog;
        if (!left) {
            layer.captured->Release();
            layer.captured = nullptr;
        } else {
            layer.captured->Drag(px - owner->x - layer.captured->x, py - owner->y - layer.captured->y);
        }
    }

    // When both buttons go down in the same frame, the left wins.
    const int32_t button = leftPressed ? kLeftButton : rightPressed ? kRightButton : 0;
    if (button != 0) {
        // A press outside every dialog, or on a dialog's empty part, takes the focus away.
        if (target == nullptr || dynamic_cast<DialogEditBox*>(target) == nullptr) layer.focused = nullptr;
        // Open combo boxes close when the press lands anywhere but on them.
        for (Dialog* dialog : OpenDialogs())
            for (const auto& control : dialog->Controls())
                if (auto* combo = dynamic_cast<DialogComboBox*>(control.get()); combo != nullptr && combo != target)
                    combo->open = false;
        // Only a press on a control is handed on; a press on an empty part of a dialog stops here.
        if (target != nullptr) {
            Dialog* owner = target->dialog;
            const bool consumed =
                target->Click(px - owner->x - target->x, py - owner->y - target->y, button);
            // A Drag answer of true right after a consumed left click captures the control; the
            // scroll bar answers true only when the press grabbed its thumb.
            if (consumed && button == kLeftButton && IsOpen(owner) && target->Drag(px - owner->x - target->x,
                                                                                   py - owner->y - target->y))
                layer.captured = target;
        }
    }
    return under != nullptr;
}

// Bottom dialog first, so the top one ends over the others.
void DrawDialogs() {
    for (const auto& dialog : TheLayer().dialogs) dialog->Draw();
}

// With a desktop window under the pointer, DialogMouse still runs with both buttons up, so owners
// and Frame hooks run and a captured control is released; the frame then reports false.
bool DialogFrame() {
    const MouseState& mouse = CurrentMouse();
    // A desktop window over the pointer takes the mouse: the layer only hears it when none is.
    const bool over = mouse.overInterface ? (DialogMouse(mouse.x, mouse.y, false, false), false)
                                          : DialogMouse(mouse.x, mouse.y, mouse.left, mouse.right);
    DrawDialogs();
    return over;
}

DialogControl* FocusedControl() { return TheLayer().focused; }

void SetFocusedControl(DialogControl* control) { TheLayer().focused = control; }

namespace {

// The focused control, when it lies in the top dialog.
DialogControl* KeyTarget() {
    Layer& layer = TheLayer();
    Dialog* top = TopDialog();
    if (layer.focused == nullptr || top == nullptr || layer.focused->dialog != top) return nullptr;
    return layer.focused;
}

}  // namespace

// A taken scan is stored once, even when key repeat presses it again, so its release stays here
// too.
bool DialogKeyDown(int32_t scan) {
    DialogControl* target = KeyTarget();
    if (target == nullptr || !target->KeyDown(scan)) return false;
    std::vector<int32_t>& taken = TheLayer().keysTaken;
    if (std::find(taken.begin(), taken.end(), scan) == taken.end()) taken.push_back(scan);
    return true;
}

bool DialogKeyUp(int32_t scan) {
    // Only the release of a key whose press a control took stays here; any other release goes on,
    // so the game never believes a key it saw pressed is still held.
    std::vector<int32_t>& taken = TheLayer().keysTaken;
    const auto it = std::find(taken.begin(), taken.end(), scan);
    if (it == taken.end()) return false;
    taken.erase(it);
    return true;
}

// Each character is offered in turn; true when the control took at least one, so a count of 0
// gives false.
bool DialogText(const char16_t* characters, int32_t count) {
    DialogControl* target = KeyTarget();
    if (target == nullptr || !target->WantsTextInput()) return false;
    bool any = false;
    for (int32_t i = 0; i < count; ++i) any |= target->Text(characters[i]);
    return any;
}

// The input pass calls these hooks before the game sees a key or text.
void InstallDialogKeyHooks() {
    KeyHooks& hooks = KeyHooksFor();
    hooks.dialogKeyDown = DialogKeyDown;
    hooks.dialogKeyUp = DialogKeyUp;
    hooks.dialogText = DialogText;
}

// Tells the top control under the point about the drop, with kDialogDropBase plus the slot; the
// result says whether a dialog lay under it even when no control did.
bool DropOnDialogs(int32_t px, int32_t py, int32_t inventorySlot) {
    Dialog* under = nullptr;
    DialogControl* target = ControlAt(px, py, &under);
    if (target != nullptr) target->Notify(kDialogEventItemDropped, kDialogDropBase + inventorySlot);
    return under != nullptr;
}

}  // namespace ui
