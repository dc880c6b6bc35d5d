/*
 * Draws two frame styles from blits and one-pixel boxes: a tiled panel with a single-colour
 * border, and a bevel lit at the top and left.
 */
#include <algorithm>

#include "ui/draw_context.h"

namespace ui {

void DrawPanel(int32_t x, int32_t y, int32_t width, int32_t height) {
    // x and y are rounded down to even: 5 becomes 4 and -3 becomes -4.
    x &= ~1;
    y &= ~1;
    if (width <= 0 || height <= 0) return;
    // Tiles kPanelTile squares, with the last row and column cut to what remains, so a width of
    // two and a half tiles ends with a half tile.
    for (int32_t ty = 0; ty < height; ty += kPanelTile)
        for (int32_t tx = 0; tx < width; tx += kPanelTile)
            DrawBlit(x + tx, y + ty, std::min(kPanelTile, width - tx), std::min(kPanelTile, height - ty), 0, 0,
                     kPanelBank, kPanelPicture, kBlitHalveBehind, 0);
    DrawBox(x, y, width, 1, kPanelBorderColour);
    DrawBox(x, y + height - 1, width, 1, kPanelBorderColour);
    DrawBox(x, y, 1, height, kPanelBorderColour);
    DrawBox(x + width - 1, y, 1, height, kPanelBorderColour);
}

void DrawBevel(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return;
    DrawBox(x, y, width, 1, kBevelTopLeftColour);
    DrawBox(x, y, 1, height, kBevelTopLeftColour);
    DrawBox(x + width - 1, y, 1, height, kBevelBottomRightColour);
    DrawBox(x, y + height - 1, width, 1, kBevelBottomRightColour);
}

}  // namespace ui
