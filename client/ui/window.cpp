/*
 * Implements the base window. The constructor attaches it to its parent, and the destructor
 * deletes its children and removes references to itself. The event filter localises positional
 * coordinates, hit-tests them and claims the pointer through a file-level handled flag. The free
 * functions only set marks, such as closePending, pendingFront and stopSiblings, which a later
 * pass acts on. The last mouse buttons are also kept in file-level state.
 */
#include "ui/window.h"

#include "ui/desktop.h"
#include "ui/draw_context.h"

namespace ui {
namespace {

bool handledFlag = false;
int32_t lastButtons = 0;

}  // namespace

Window::Window(Window* parent, const Region& rectangle)
    : left(rectangle.left), right(rectangle.right), top(rectangle.top), bottom(rectangle.bottom) {
    if (parent != nullptr) parent->Attach(this);
}

Window::~Window() {
    // Children first, each leaving this window as it goes, so none outlives its parent.
    while (Window* child = FirstChildWindow()) delete child;
    // Stops the parent from keeping a pointer to this window as its pending front after it is
    // gone.
    if (Window* parent = ParentWindow(); parent != nullptr && parent->pendingFront == this)
        parent->pendingFront = nullptr;
    ForgetDesktop(this);
}

bool Window::HitTest(Point local) const { return local.x >= 0 && local.x < Width() && local.y >= 0 && local.y < Height(); }

void Window::Draw() { SetDrawContext(clip, origin); }

bool Window::HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) {
    bool hit = false;
    if (HasFlag(code, kRoutePositional)) {
        // The window's own left and top are subtracted: with left 30 and top 20, the point (50,
        // 25) becomes (20, 5).
        if (localize) {
            x -= left;
            y -= top;
        }
        hit = HitTest(Point(x, y));
    }
    if (HasFlag(code, kRouteHitOnly)) {
        // A hidden or missed window stops a hit-only event, so its children never see it.
        if (!visible || !hit) return false;
        // The root never claims an event, so a pointer over the bare desktop does not count as
        // over the interface.
        if (!IsRoot()) SetHandled(true);
    } else if (HasFlag(code, kRoutePositional)) {
        // A hidden window keeps seeing releases (so a press it saw can end), but it must not claim
        // the pointer for the interface.
        if (hit && visible && !IsRoot()) SetHandled(true);
    }
    // Focus-only events go further only for windows on the active chain.
    if (HasFlag(code, kRouteFocusOnly)) return IsOnActiveChain(this);
    return true;
}

void Window::SetRectangle(const Region& r) {
    left = r.left;
    right = r.right;
    top = r.top;
    bottom = r.bottom;
}

void Window::MoveBy(int32_t dx, int32_t dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
}

void Close(Window* window) {
    if (window != nullptr && !window->IsRoot()) window->closePending = true;
}

void Activate(Window* window) {
    for (Window* current = window; current != nullptr && !current->IsRoot(); current = current->ParentWindow()) {
        Window* parent = current->ParentWindow();
        // Only the first activation in a frame reorders the windows at once; later ones just
        // overwrite pendingFront.
        if (parent->pendingFront == nullptr) current->MoveToFront();
        parent->pendingFront = current;
    }
}

void SetVisible(Window* window, bool visible) {
    if (window != nullptr) window->visible = visible;
}

bool IsVisible(const Window* window) { return window != nullptr && window->visible; }

bool IsOnActiveChain(const Window* window) {
    for (const Window* current = window; current != nullptr; current = current->ParentWindow()) {
        if (current->IsRoot()) return true;
        // The chain breaks at a hidden window or at one that is not its parent's first child.
        if (!current->visible || !current->IsFirst()) return false;
    }
    return false;
}

void StopSiblings(Window* parent) {
    if (parent != nullptr) parent->stopSiblings = true;
}

void SetHandled(bool handled) { handledFlag = handled; }
bool WasHandled() { return handledFlag; }
int32_t LastButtons() { return lastButtons; }
void SetLastButtons(int32_t buttons) { lastButtons = buttons; }

}  // namespace ui
