// Drawing for windows: one current clip rectangle and origin, set by Window::Draw. Every routine
// takes coordinates relative to the origin, clips them (and a blit's source position) against the
// clip and skips the driver call when nothing remains, so the driver never sees off-window drawing.
//
// Colours: boxes take 0x00RRGGBB; texts take 0x00BBGGRR, the form the text blitters want.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "corvane/geometry.h"

namespace ui {

struct DrawContext {
    corvane::Region clip;
    corvane::Point origin;
};

void SetDrawContext(const corvane::Region& clip, const corvane::Point& origin);
const DrawContext& CurrentDrawContext();
// The whole screen with the origin at its corner (for what is drawn over every window).
void SetScreenDrawContext();

// A text box whose bottom is this extends kOpenTextBoxDepth pixels down.
inline constexpr int32_t kOpenTextBottom = -1;
inline constexpr int32_t kOpenTextBoxDepth = 1000;

// Blit modes the interface uses.
inline constexpr int32_t kBlitOpaque = 0;
inline constexpr int32_t kBlitKeyed = 1;
inline constexpr int32_t kBlitHalveBehind = 2;
inline constexpr int32_t kBlitTranslucent = 4;

// Alignment codes handed through to the text blitter.
inline constexpr int32_t kTextAlignStart = -1;
inline constexpr int32_t kTextAlignCentre = 0;
inline constexpr int32_t kTextAlignEnd = 1;

struct TextStyle {
    int32_t font = 0;  // the display driver's font slot
    uint32_t colour = 0xFFFFFF;  // 0x00BBGGRR
    int32_t horizontalAlignment = kTextAlignStart;
    int32_t verticalAlignment = kTextAlignStart;
    bool wordWrap = true;
};

// Blits the source rectangle (sourceX, sourceY, width, height) of picture (bank, picture) at (x, y).
void DrawBlit(int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX, int32_t sourceY, int32_t bank,
              int32_t picture, int32_t mode, int32_t extra);
void DrawBox(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
// Text inside the box (left, right, top, bottom); bottom kOpenTextBottom leaves it open downwards.
void DrawText(std::string_view text, const corvane::Region& box, const TextStyle& style);
void DrawTextU(std::u16string_view text, const corvane::Region& box, const TextStyle& style);
// The height the text needs when wrapped in `width` pixels with the font (0 without a text driver).
int32_t MeasureTextHeight(std::string_view text, int32_t width, int32_t font, bool wordWrap = true);
int32_t MeasureTextHeightU(std::u16string_view text, int32_t width, int32_t font);
// The width the text needs on one line with the font (0 without a text driver).
int32_t MeasureTextWidth(std::string_view text, int32_t font);

// The panel background: the panel texture tiled over the area (x and y rounded down to even
// numbers, so the texture lines up from window to window) inside a one-pixel border.
void DrawPanel(int32_t x, int32_t y, int32_t width, int32_t height);
// A one-pixel edge: one colour along the top and left, another along the right and bottom.
void DrawBevel(int32_t x, int32_t y, int32_t width, int32_t height);

inline constexpr int32_t kPanelBank = 0;
inline constexpr int32_t kPanelPicture = 85;
inline constexpr int32_t kPanelTile = 128;
inline constexpr uint32_t kPanelBorderColour = 0x4080;
inline constexpr uint32_t kBevelTopLeftColour = 0x4070;
inline constexpr uint32_t kBevelBottomRightColour = 0x4080;

}  // namespace ui
