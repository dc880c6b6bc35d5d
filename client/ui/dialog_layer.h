// The dialog layer: a flat list of boxes beside the desktop, drawn after the world and before the
// desktop's windows. The server-described windows, the server's notices, the magic windows and the
// editor's tool boxes are dialogs. Each dialog holds its controls in order; the last is the top-most
// and the last dialog of the list is the top dialog.
//
// The layer takes its own mouse input in its frame step (DialogFrame) and gets the keys the desktop
// left through the key hooks of the input pass (InstallDialogKeyHooks).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/property_list.h"

namespace ui {

class Dialog;
class DialogControl;

// Control callback events.
inline constexpr int32_t kDialogEventFrame = 0;
inline constexpr int32_t kDialogEventLeftClick = 1;
inline constexpr int32_t kDialogEventItemDropped = 3;  // argument: kDialogDropBase + inventory slot
inline constexpr int32_t kDialogEventRightClick = 5;
inline constexpr int32_t kDialogDropBase = 512;

using DialogCallback = std::function<void(DialogControl& control, int32_t event, int32_t argument)>;

// Frame styles of a dialog without a background picture.
inline constexpr int32_t kDialogFrameNone = 0;
inline constexpr int32_t kDialogFramePanel = 1;
inline constexpr int32_t kDialogFrameBox = 88;

// The pictures the controls are cut from: picture 1 of bank 0.
inline constexpr int32_t kControlBank = 0;
inline constexpr int32_t kControlPicture = 1;
inline constexpr int32_t kControlCell = 16;
inline constexpr int32_t kComboArrowSourceX = 16;
inline constexpr int32_t kScrollUpSourceX = 0;     // up / left arrow
inline constexpr int32_t kScrollDownSourceX = 16;  // down / right arrow (the combo's arrow too)
inline constexpr int32_t kScrollThumbSourceX = 32;
inline constexpr int32_t kCheckClearSourceX = 48;
inline constexpr int32_t kCheckTickedSourceX = 64;
inline constexpr int32_t kListRowHeight = 17;
inline constexpr int32_t kHoverRestFrames = 5;

class DialogControl {
public:
    DialogControl(Dialog* owner, int32_t x, int32_t y, int32_t width, int32_t height);
    virtual ~DialogControl() = default;

    virtual bool IsFocused() const;
    // Draws at the dialog's corner (dx, dy).
    virtual void Draw(int32_t dx, int32_t dy) {}
    // A press at a point inside the control; true when consumed.
    virtual bool Click(int32_t localX, int32_t localY, int32_t button);
    // The pointer at (localX, localY) with the left button held, for drags; false when not dragging.
    virtual bool Drag(int32_t localX, int32_t localY) { return false; }
    virtual void Release() {}
    virtual bool KeyDown(int32_t scan) { return false; }
    virtual bool Text(char16_t character) { return false; }
    virtual bool WantsTextInput() const { return false; }
    // Called for every control when its dialog closes, before any control is deleted.
    virtual void DialogClosing() {}
    // The control's text, for those that have one; the update message replaces it.
    virtual std::string GetText() const { return std::string(); }
    virtual void SetText(const std::string& text) {}
    virtual void SetPicture(int32_t bank, int32_t picture) {}
    // Each frame with the pointer's position relative to the control (hover texts use it).
    virtual void Frame(int32_t localX, int32_t localY, bool inside) {}

    void Notify(int32_t event, int32_t argument = 0);
    bool Contains(int32_t localX, int32_t localY) const {
        return localX >= 0 && localY >= 0 && localX < width && localY < height;
    }

    Dialog* dialog = nullptr;
    int32_t x = 0, y = 0, width = 0, height = 0;
    DialogCallback callback;
    int64_t user = 0;
    PropertyList properties;
};

// Text in its box with the font engine. Two variants: the plain one calls its callback each frame,
// the "static" one only draws.
class DialogLabel : public DialogControl {
public:
    using DialogControl::DialogControl;
    void Draw(int32_t dx, int32_t dy) override;
    void Frame(int32_t localX, int32_t localY, bool inside) override;
    bool Click(int32_t localX, int32_t localY, int32_t button) override { return false; }
    std::string GetText() const override { return text; }
    void SetText(const std::string& newText) override { text = newText; }

    std::string text;
    int32_t font = 0;
    int32_t horizontalAlignment = -1;
    int32_t verticalAlignment = -1;
    bool wordWrap = true;
    uint32_t colour = 0xFFFFFF;  // 0x00RRGGBB
    bool everyFrame = true;
};

class DialogPictureButton : public DialogControl {
public:
    using DialogControl::DialogControl;
    void Draw(int32_t dx, int32_t dy) override;
    bool Click(int32_t localX, int32_t localY, int32_t button) override;
    void SetPicture(int32_t newBank, int32_t newPicture) override {
        bank = newBank;
        picture = newPicture;
        hasPicture = true;
    }

    bool hasPicture = false;
    int32_t bank = 0;
    int32_t picture = 0;
    int32_t mode = 1;
};

// An edit box: 8-bit text (characters above 255 refused) or 16-bit. maxLength 0 takes any length;
// otherwise typing beyond it is refused (the key is taken, nothing is inserted), so nothing a reply
// cannot carry is ever accepted.
class DialogEditBox : public DialogControl {
public:
    DialogEditBox(Dialog* owner, int32_t x, int32_t y, int32_t width, int32_t height, bool wide);
    bool IsFocused() const override;
    void Draw(int32_t dx, int32_t dy) override;
    bool Click(int32_t localX, int32_t localY, int32_t button) override;
    bool KeyDown(int32_t scan) override;
    bool Text(char16_t character) override;
    bool WantsTextInput() const override { return IsFocused(); }
    std::string GetText() const override;
    void SetText(const std::string& newText) override;
    std::u16string GetWideText() const { return text; }

    bool wide = false;
    std::u16string text;
    size_t maxLength = 0;
    int32_t font = 0;
    uint32_t colour = 0xFFFFFF;
};

class DialogListBox : public DialogControl {
public:
    using DialogControl::DialogControl;
    void Draw(int32_t dx, int32_t dy) override;
    bool Click(int32_t localX, int32_t localY, int32_t button) override;
    int32_t VisibleRows() const { return height / kListRowHeight; }

    std::vector<std::string> rows;
    int32_t selected = -1;
    int32_t firstRow = 0;
    int32_t font = 0;
    uint32_t colour = 0xFFFFFF;
    uint32_t selectedColour = 0xFF0000;
};

class DialogCheckBox : public DialogControl {
public:
    using DialogControl::DialogControl;
    void Draw(int32_t dx, int32_t dy) override;
    bool Click(int32_t localX, int32_t localY, int32_t button) override;

    bool ticked = false;
    std::string label;
    int32_t font = 0;
    uint32_t colour = 0xFFFFFF;
};

// A closed box with its choice and an arrow; open, a panel of rows below it. The open list belongs
// to the combo box: its rows answer clicks though they lie outside the closed box.
class DialogComboBox : public DialogControl {
public:
    using DialogControl::DialogControl;
    void Draw(int32_t dx, int32_t dy) override;
    bool Click(int32_t localX, int32_t localY, int32_t button) override;
    std::string GetText() const override;
    // The box and, while open, the list.
    int32_t ReachHeight() const;

    std::vector<std::string> choices;
    int32_t selected = -1;
    bool open = false;
    int32_t font = 0;
    uint32_t colour = 0xFFFFFF;
};

// A scroll bar: arrows at both ends step the value by one, a press on the track steps it by a page,
// the thumb drags.
class DialogScrollBar : public DialogControl {
public:
    DialogScrollBar(Dialog* owner, int32_t x, int32_t y, int32_t length, bool vertical);
    void Draw(int32_t dx, int32_t dy) override;
    bool Click(int32_t localX, int32_t localY, int32_t button) override;
    bool Drag(int32_t localX, int32_t localY) override;
    void Release() override { dragging = false; }
    int32_t Length() const { return vertical ? height : width; }
    int32_t ThumbPosition() const;
    void SetValue(int32_t newValue);

    bool vertical = true;
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t value = 0;
    int32_t page = 1;
    bool dragging = false;
};

// Nothing drawn; its callback hears the clicks.
class DialogHotArea : public DialogControl {
public:
    using DialogControl::DialogControl;
    bool Click(int32_t localX, int32_t localY, int32_t button) override;
};

// After the pointer rested over it for kHoverRestFrames frames, a panel with its text at the pointer,
// kept inside the screen.
class DialogHoverText : public DialogControl {
public:
    using DialogControl::DialogControl;
    void Frame(int32_t localX, int32_t localY, bool inside) override;
    void Draw(int32_t dx, int32_t dy) override;
    bool Click(int32_t localX, int32_t localY, int32_t button) override { return false; }
    bool Showing() const { return restFrames >= kHoverRestFrames; }

    std::string text;
    int32_t font = 0;
    uint32_t colour = 0xFFFFFF;
    int32_t restFrames = 0;
    int32_t pointerX = 0, pointerY = 0;  // absolute
};

class Dialog {
public:
    Dialog(int32_t x, int32_t y, int32_t width, int32_t height);
    ~Dialog();

    DialogLabel* AddLabel(int32_t x, int32_t y, int32_t w, int32_t h, DialogCallback callback = {}, int64_t user = 0);
    DialogLabel* AddStaticLabel(int32_t x, int32_t y, int32_t w, int32_t h, const std::string& text);
    DialogPictureButton* AddPictureButton(int32_t x, int32_t y, int32_t w, int32_t h, DialogCallback callback = {},
                                          int64_t user = 0);
    DialogEditBox* AddEditBox(int32_t x, int32_t y, int32_t w, int32_t h, bool wide = false,
                              DialogCallback callback = {}, int64_t user = 0);
    DialogListBox* AddListBox(int32_t x, int32_t y, int32_t w, int32_t h, DialogCallback callback = {},
                              int64_t user = 0);
    DialogCheckBox* AddCheckBox(int32_t x, int32_t y, int32_t w, int32_t h, DialogCallback callback = {},
                                int64_t user = 0);
    DialogComboBox* AddComboBox(int32_t x, int32_t y, int32_t w, int32_t h, DialogCallback callback = {},
                                int64_t user = 0);
    DialogScrollBar* AddVScrollBar(int32_t x, int32_t y, int32_t h, DialogCallback callback = {}, int64_t user = 0);
    DialogScrollBar* AddHScrollBar(int32_t x, int32_t y, int32_t w, DialogCallback callback = {}, int64_t user = 0);
    DialogHotArea* AddHotArea(int32_t x, int32_t y, int32_t w, int32_t h, DialogCallback callback = {},
                              int64_t user = 0);
    DialogHoverText* AddHoverText(int32_t x, int32_t y, int32_t w, int32_t h, const std::string& text);
    // A control of a kind a window family defines, appended last.
    DialogControl* AddControl(std::unique_ptr<DialogControl> control);

    void Draw();
    bool Contains(int32_t screenX, int32_t screenY) const;

    const std::vector<std::unique_ptr<DialogControl>>& Controls() const { return controls_; }

    int32_t x = 0, y = 0, width = 0, height = 0;
    bool hasBackground = false;
    int32_t backgroundBank = 0, backgroundPicture = 0, backgroundMode = 0;
    bool hasFill = false;
    uint32_t fillColour = 0;
    int32_t frameStyle = kDialogFrameNone;
    bool extraBorder = false;
    bool fixed = false;
    bool closeQueued = false;
    std::function<void(Dialog&)> owner;  // called once per frame
    PropertyList properties;

private:
    friend void CloseDialog(Dialog* dialog);
    template <typename Control, typename... Args>
    Control* Append(DialogCallback callback, int64_t user, Args&&... args);
    std::vector<std::unique_ptr<DialogControl>> controls_;
};

// The screen box a dialog may occupy: a rectangle beyond it is cut to it.
void ClipToScreen(int32_t& x, int32_t& y, int32_t& width, int32_t& height);

Dialog* CreateDialog(int32_t x, int32_t y, int32_t width, int32_t height);
void CloseDialogAtFrameEnd(Dialog* dialog);
// Runs every control's closing slot, deletes the controls and the dialog, and guards the mouse: the
// press that closed it does not act again in the next two frames.
void CloseDialog(Dialog* dialog);
// Closes what was queued for the end of the frame (after the pointer is drawn).
void CloseQueuedDialogs();
// Closes every dialog (a new session, a test).
void CloseAllDialogs();

// The open dialogs, first to last (the last is the top dialog). Dialogs queued for closing count
// until they are closed.
std::vector<Dialog*> OpenDialogs();
bool IsOpen(const Dialog* dialog);
Dialog* TopDialog();

// The layer's frame step: owner callbacks and every-frame events, the mouse (presses go to the
// top-most dialog under the pointer, unless a desktop window is over it), then drawing. Returns true
// when the pointer is over a dialog.
bool DialogFrame();
// The same parts on their own, for tests and loops that draw elsewhere.
bool DialogMouse(int32_t x, int32_t y, bool left, bool right);
void DrawDialogs();
// True while the click guard of CloseDialog holds.
bool DialogClickGuarded();

// Keyboard: the focused control of the top dialog.
DialogControl* FocusedControl();
void SetFocusedControl(DialogControl* control);
bool DialogKeyDown(int32_t scan);
bool DialogKeyUp(int32_t scan);
bool DialogText(const char16_t* characters, int32_t count);
// Puts the three dialog hooks into the input pass.
void InstallDialogKeyHooks();

// An inventory item dropped at a screen point: event 3 to the top-most control there. True when a
// dialog was under the point.
bool DropOnDialogs(int32_t x, int32_t y, int32_t inventorySlot);

}  // namespace ui
