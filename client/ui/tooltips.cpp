/*
 * A single file-level pointer holds the tooltip chosen during the current draw pass. Each
 * TooltipArea grows hoverTimer in Tick after a pointer move has reached it, and resets it on real
 * movement or any button release. During Draw, an area whose timer is past kTooltipShowAt
 * nominates itself. DrawCurrentTooltip, run after the tree, draws that popup and clears the
 * pointer. The destructor clears the pointer if it names the area being destroyed.
 */
#include "ui/tooltips.h"

#include <algorithm>

#include "core/client_state.h"

namespace ui {
namespace {

TooltipArea* currentTooltip = nullptr;

}  // namespace

TooltipArea::TooltipArea(Window* parent, const Region& rectangle, std::string tipText, const TextStyle& textStyle)
    : Window(parent, rectangle), text(std::move(tipText)), style(textStyle) {}

TooltipArea::~TooltipArea() {
    if (currentTooltip == this) currentTooltip = nullptr;
}

bool TooltipArea::HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) {
    // Looks at the pointer before the filter: a tooltip never claims it, so the window beneath still
    // counts as under the pointer.
    const bool wasHandled = WasHandled();
    const bool pass = Window::HandleEvent(code, x, y, detail, rightHeld, localize);
    SetHandled(wasHandled);
    if (code == kMouseMove && pass) {
        // The wait restarts only when the pointer actually changed position.
        if (x != lastPointer.x || y != lastPointer.y) hoverTimer = 0.0f;
        lastPointer = Point(x, y);
        movesThisFrame = 0;
    } else if (code == kMouseUp) {
        hoverTimer = 0.0f;
    }
    return pass;
}

void TooltipArea::Tick(float seconds) {
    // A move sets movesThisFrame to 0, and each Tick raises it to at most 2. The timer therefore
    // grows only in the Tick that follows a move, where the count reaches 1.
    if (movesThisFrame < 2) ++movesThisFrame;
    if (movesThisFrame <= 1) {
        const float rate = client::g_client.eyeCandy.fastTips != 0 ? kTooltipFastRate : kTooltipRate;
        hoverTimer += rate * seconds;
    }
}

void TooltipArea::Draw() {
    Window::Draw();
    // Each qualifying area overwrites the pointer, so the last one drawn in the pass wins.
    if (hoverTimer > kTooltipShowAt && !text.empty()) currentTooltip = this;
}

void TooltipArea::DrawPopup() {
    SetScreenDrawContext();
    popupHeight = MeasureTextHeight(text, kTooltipWidth, style.font);
    // The popup starts at the area's right edge but is pulled left so its 200 pixels stay on
    // screen: its left edge is never past 440 on a 640-wide screen.
    const int32_t popupLeft = std::min(origin.x + Width(), kScreenWidth - kTooltipWidth);
    const int32_t popupTop = origin.y - popupHeight;
    DrawPanel(popupLeft, popupTop, kTooltipWidth, popupHeight);
    DrawText(text, Region(popupLeft, popupLeft + kTooltipWidth, popupTop, popupTop + popupHeight), style);
}

TooltipArea* CurrentTooltip() { return currentTooltip; }

void DrawCurrentTooltip() {
    if (currentTooltip == nullptr) return;
    TooltipArea* tip = currentTooltip;
    // The pointer is cleared before drawing, so the next draw pass has to nominate a tooltip
    // again.
    currentTooltip = nullptr;
    tip->DrawPopup();
}

}  // namespace ui
