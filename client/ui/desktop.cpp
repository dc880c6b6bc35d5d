#include "ui/desktop.h"

#include "ui/draw_context.h"
#include "ui/drag_and_drop.h"
#include "ui/tooltips.h"

namespace ui {
namespace {

Window* root = nullptr;
int desktopCount = 0;

// The children of `parent` in ring order from `first`. The count is taken before the walk and the
// next sibling before each visit, so a window that comes to the front or a child attached during a
// visit can neither make the walk repeat nor loop.
template <typename Visit>
void ForEachChild(Window* parent, Visit visit) {
    int remaining = parent->ChildCount();
    Window* child = parent->FirstChildWindow();
    while (child != nullptr && remaining-- > 0) {
        Window* next = child->NextSiblingWindow();
        visit(child);
        child = next;
    }
}

}  // namespace

Desktop::Desktop(const Region& area) : Window(nullptr, area) { ++desktopCount; }
Desktop::~Desktop() { --desktopCount; }

bool DesktopPresent() { return desktopCount > 0; }

void SetDesktop(const Region& area, Window* newRoot) {
    RemoveDesktop();
    SetHandled(false);
    root = newRoot != nullptr ? newRoot : new Desktop(area);
}

void RemoveDesktop() {
    Window* old = root;
    root = nullptr;
    delete old;
}

Window* GetDesktop() { return root; }

void ForgetDesktop(const Window* window) {
    if (root == window) root = nullptr;
}
bool HasDesktop() { return root != nullptr; }

void LayoutWindow(Window* window, const Region& parentClip, const Point& parentOrigin) {
    window->origin = Point(parentOrigin.x + window->left, parentOrigin.y + window->top);
    window->clip = Region(window->origin.x, parentOrigin.x + window->right, window->origin.y,
                          parentOrigin.y + window->bottom);
    window->clip.ClipTo(parentClip);
    window->Layout(window->clip, window->origin);
    if (window->visible && window->FirstChild() != nullptr) {
        const Region clip = window->clip;
        const Point origin = window->origin;
        ForEachChild(window, [&](Window* child) { LayoutWindow(child, clip, origin); });
    }
    if (window->closePending && !window->IsRoot()) {
        // The destructor forgets it as the parent's pending front, as drag source and as tooltip.
        delete window;
        return;
    }
    if (Window* front = window->pendingFront) {
        window->pendingFront = nullptr;
        if (front->ParentWindow() == window) front->MoveToFront();
    }
}

void LayoutAll() { LayoutAll(Region(0, kScreenWidth, 0, kScreenHeight), Point(0, 0)); }

void LayoutAll(const Region& clip, const Point& origin) {
    if (root != nullptr) LayoutWindow(root, clip, origin);
}

bool RouteEvent(Window* window, WindowEvent event) {
    if (!event.nested) {
        SetHandled(false);
        if (CurrentDragSource() != nullptr && event.code == kMouseDown) {
            // The press puts the dragged object down: the slots under the pointer may claim it.
            WindowEvent drop = event;
            drop.code = kItemDrop;
            RouteEvent(window, drop);
            ReleaseDrag();
            SetHandled(true);
            return true;
        }
        if (event.code == kMouseUp || event.code == kMouseDown || event.code == kMouseMove)
            SetLastButtons(event.detail);
    }
    const bool localize = event.nested;
    if (window->HandleEvent(event.code, event.x, event.y, event.detail, event.rightHeld, localize) && event.code >= 0 &&
        window->FirstChild() != nullptr) {
        window->stopSiblings = false;
        bool childHandled = false;
        int remaining = window->ChildCount();
        Window* child = window->FirstChildWindow();
        while (child != nullptr && remaining-- > 0) {
            Window* next = child->NextSiblingWindow();
            WindowEvent copy = event;
            copy.nested = true;
            copy.fromParent = true;
            childHandled |= RouteEvent(child, copy);
            // Only the first child can be on the active chain. A window that brings a sibling to
            // the front while taking a key must not hand that same key to the sibling.
            if (window->stopSiblings || HasFlag(event.code, kRouteFocusOnly)) break;
            child = next;
        }
        if (event.code == kItemDrop && !childHandled) {
            int32_t x = event.x, y = event.y, detail = event.detail, rightHeld = event.rightHeld;
            window->HandleEvent(kDropUnclaimed, x, y, detail, rightHeld, true);
        }
    }
    return WasHandled();
}

bool Dispatch(const WindowEvent& event) {
    if (root == nullptr) return false;
    WindowEvent fresh = event;
    fresh.nested = false;
    fresh.fromParent = false;
    return RouteEvent(root, fresh);
}

void TickWindow(Window* window, float seconds) {
    if (!window->visible) return;
    window->Tick(seconds);
    ForEachChild(window, [&](Window* child) { TickWindow(child, seconds); });
}

void TickAll(float seconds) {
    if (root != nullptr) TickWindow(root, seconds);
}

void DrawWindow(Window* window) {
    if (!window->visible) return;
    window->Draw();
    // Last child first, so the front-most child ends on top.
    int remaining = window->ChildCount();
    Window* child = window->LastChildWindow();
    while (child != nullptr && remaining-- > 0) {
        Window* previous = child->IsFirst() ? nullptr : static_cast<Window*>(child->Previous());
        DrawWindow(child);
        child = previous;
    }
}

void DrawAll() {
    if (root != nullptr) DrawWindow(root);
    DrawCurrentTooltip();
}

Window* DeepestActiveWindow() {
    Window* window = root;
    while (window != nullptr && window->FirstChild() != nullptr && window->FirstChildWindow()->visible)
        window = window->FirstChildWindow();
    return window;
}

}  // namespace ui
