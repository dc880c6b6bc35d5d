// The desktop's window tree: every game window, the login screens and every control is a Window, a
// node of Corvane's Link tree. The first child of a parent is its front-most child: it sees events
// before its siblings and is drawn after them.
//
// Nothing is deleted or re-ordered while a pass walks the tree: Close and the second activation of a
// frame only mark the window, and the layout pass carries them out (see desktop.h).
#pragma once

#include <cstdint>

#include "corvane/geometry.h"
#include "corvane/link.h"

namespace ui {

using corvane::Point;
using corvane::Region;

// The game screen.
inline constexpr int32_t kScreenWidth = 640;
inline constexpr int32_t kScreenHeight = 480;

// Routing flags in the high nibble of an event code.
inline constexpr uint32_t kRoutePositional = 0x10000000u;  // coordinates localised and hit-tested
inline constexpr uint32_t kRouteHitOnly = 0x20000000u;     // only windows under the pointer
inline constexpr uint32_t kRouteFocusOnly = 0x40000000u;   // only windows on the active chain
inline constexpr uint32_t kRouteSelfOnly = 0x80000000u;    // never passed to children

inline constexpr int32_t EventCode(uint32_t bits) { return static_cast<int32_t>(bits); }

// Besides x and y an event carries `detail` (the button, the left button held, or the wheel
// movement, as each code says) and `rightHeld` (mouse moves only: the right button held).
inline constexpr int32_t kMouseDown = EventCode(0x30000001u);   // detail = button (1 left, 2 right)
inline constexpr int32_t kMouseMove = EventCode(0x30000002u);   // detail = left held, rightHeld = right held
inline constexpr int32_t kMouseUp = EventCode(0x10000003u);     // detail = button
inline constexpr int32_t kKeyChar = EventCode(0x40000004u);     // x = character of the key
inline constexpr int32_t kKeyDown = EventCode(0x40000005u);     // x = scan code
inline constexpr int32_t kKeyUp = 6;                            // x = scan code; every window
inline constexpr int32_t kItemDrop = EventCode(0x30000007u);    // the dragged object lands here
inline constexpr int32_t kDropUnclaimed = EventCode(0x80000008u);  // none of the children took it
inline constexpr int32_t kTextChar = EventCode(0x4000000Au);    // x = 16-bit typed character
inline constexpr int32_t kMouseWheel = EventCode(0x3000000Bu);  // detail = wheel movement

inline constexpr int32_t kLeftButton = 1;
inline constexpr int32_t kRightButton = 2;

inline bool HasFlag(int32_t code, uint32_t flag) { return (static_cast<uint32_t>(code) & flag) != 0; }

// One input as the router carries it. Keyboard events carry their key value in x.
struct WindowEvent {
    int32_t code = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t detail = 0;
    int32_t rightHeld = 0;
    bool fromParent = false;
    bool nested = false;  // set on the copies handed to children; a fresh event clears the handled flag
};

class Window : public corvane::Link {
public:
    // Attaches itself as the last child of `parent` when one is given. The rectangle is relative to
    // the parent's origin, right and bottom exclusive.
    Window(Window* parent, const Region& rectangle);
    // Deletes the children first, then leaves the parent (which forgets it as its pending front).
    ~Window() override;

    // True when the local point lies in the window's box.
    virtual bool HitTest(Point local) const;
    // True for windows that take typed text; the deepest window of the active chain decides whether
    // the input-method editor is on.
    virtual bool WantsTextInput() const { return false; }
    // Called for every window by the layout pass with its new clip and origin (already stored).
    virtual void Layout(const Region& clip, const Point& origin) {}
    // Called once per frame for every visible window with the frame time in seconds.
    virtual void Tick(float seconds) {}
    // Makes the window's clip and origin the current draw context. Overrides call it first.
    virtual void Draw();
    // The base event filter; false keeps the event from this window's children. x and y arrive in
    // the parent's system and leave in this window's (for positional codes, when localize is set).
    virtual bool HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize);

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    Region Rectangle() const { return Region(left, right, top, bottom); }
    void SetRectangle(const Region& r);
    void MoveBy(int32_t dx, int32_t dy);

    Window* ParentWindow() const { return static_cast<Window*>(Parent()); }
    Window* FirstChildWindow() const { return static_cast<Window*>(FirstChild()); }
    Window* LastChildWindow() const { return static_cast<Window*>(LastChild()); }
    // The following sibling, or nullptr after the last one.
    Window* NextSiblingWindow() const { return static_cast<Window*>(NextSibling()); }
    // Ring neighbour (the last child's next is the first child).
    Window* NextInRing() const { return static_cast<Window*>(Next()); }
    bool IsRoot() const { return Parent() == nullptr; }

    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
    Region clip;             // absolute, cut by the parent's clip; set by the layout pass
    Point origin;            // absolute top-left corner; set by the layout pass
    bool closePending = false;
    bool visible = true;
    bool stopSiblings = false;
    Window* pendingFront = nullptr;
};

// Marks the window to be destroyed by the next layout pass (never during routing). The root stays:
// it is replaced only through SetDesktop.
void Close(Window* window);
// Brings the window and each of its ancestors to the front: at once for the first activation of a
// frame, and the last activation of the frame wins at the next layout pass.
void Activate(Window* window);
void SetVisible(Window* window, bool visible);
bool IsVisible(const Window* window);
// The root, and every visible first child of a window on the chain.
bool IsOnActiveChain(const Window* window);
// Keeps the remaining children of `parent` from seeing the event being routed.
void StopSiblings(Window* parent);

// Set by any window that consumed the current event; the game reads it to know that the pointer is
// over the interface.
void SetHandled(bool handled);
bool WasHandled();
// detail of the last MouseDown, MouseMove or MouseUp: tells a click of the left button from the right.
int32_t LastButtons();
void SetLastButtons(int32_t buttons);

}  // namespace ui
