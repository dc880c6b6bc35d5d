// Tooltips: an invisible area over the thing it explains. Hovering over it long enough (shorter with
// [Eye Candy] FastTips) makes it the frame's tooltip, drawn above and right of the area after the
// whole tree. Moving within the area or releasing a button anywhere starts the wait again.
#pragma once

#include <string>

#include "ui/draw_context.h"
#include "ui/window.h"

namespace ui {

inline constexpr int32_t kTooltipWidth = 200;
inline constexpr float kTooltipShowAt = 1.0f;
inline constexpr float kTooltipRate = 1.125f;      // timer growth per second: shown after ~0.89 s
inline constexpr float kTooltipFastRate = 10.0f;   // with FastTips: after 0.1 s

class TooltipArea : public Window {
public:
    TooltipArea(Window* parent, const Region& rectangle, std::string text, const TextStyle& style = TextStyle());
    ~TooltipArea() override;

    bool HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) override;
    void Tick(float seconds) override;
    void Draw() override;
    // Draws the popup (called for the current tooltip after the tree).
    void DrawPopup();

    std::string text;
    TextStyle style;
    float hoverTimer = 0.0f;
    int32_t movesThisFrame = 2;  // more than one frame since the pointer was here
    Point lastPointer{-1, -1};
    int32_t popupHeight = 0;
};

TooltipArea* CurrentTooltip();
// Draws the current tooltip over everything and clears it (the next draw pass chooses afresh).
void DrawCurrentTooltip();

}  // namespace ui
