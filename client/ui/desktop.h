// The root of the window tree and the passes that walk it once per frame: layout (which also carries
// out closing and the deferred front changes), event routing, ticking and drawing.
#pragma once

#include "ui/window.h"

namespace ui {

// The root window that covers the screen. Constructing one tells the dialog layer that the desktop
// draws the pointer from now on.
class Desktop : public Window {
public:
    explicit Desktop(const Region& area);
    ~Desktop() override;
};

// True while a Desktop exists.
bool DesktopPresent();

// Deletes the current root with its whole tree, clears the handled flag and installs `root`, or a
// plain Desktop over `area` when `root` is null.
void SetDesktop(const Region& area, Window* root);
// Deletes the root and its tree; nothing is installed afterwards.
void RemoveDesktop();
Window* GetDesktop();
// Called by a dying root window, so the desktop never points at a deleted window.
void ForgetDesktop(const Window* window);
bool HasDesktop();

// The layout pass over the tree under `window`, with the parent's clip and origin.
void LayoutWindow(Window* window, const Region& parentClip, const Point& parentOrigin);
// The layout pass over the desktop with the whole screen.
void LayoutAll();
void LayoutAll(const Region& clip, const Point& origin);

// Routes an event through the tree under `window`; the result is the handled flag.
bool RouteEvent(Window* window, WindowEvent event);
// Routes an event from the root. False (and nothing happens) without a desktop.
bool Dispatch(const WindowEvent& event);

// Ticks `window` and its subtree (visible windows only).
void TickWindow(Window* window, float seconds);
void TickAll(float seconds);

// Draws `window` and its subtree: a parent below its children, the first child on top.
void DrawWindow(Window* window);
// Draws the desktop, then the current tooltip (which is then cleared).
void DrawAll();

// The deepest window of the first-child chain from the root, or null without a desktop.
Window* DeepestActiveWindow();

}  // namespace ui
