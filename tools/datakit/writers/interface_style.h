// The look the demo's interface pictures share: the palette of gold, bronze, wood and ink, the wood
// planks behind windows, the sunken panes and the bevelled buttons with their captions.
#pragma once

#include <string>

#include "canvas.h"

namespace datakit::style {

inline constexpr Colour kGoldLight{255, 236, 150}, kGoldDeep{200, 130, 20};
inline constexpr Colour kBronzeLight{170, 116, 56}, kBronzeDark{60, 34, 12};
inline constexpr Colour kOutline{30, 14, 2};
inline constexpr Colour kWood{92, 64, 40};
inline constexpr Colour kInk{24, 16, 30};

inline void Planks(Canvas& c, int top, int bottom) {
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < c.width; ++x) {
            const double seam = (y % 32 == 0) ? 0.55 : 1.0;
            c.Put(x, y, Scale(kWood, seam * (0.85 + 0.15 * Grain(x / 3, y, 11))));
        }
}

inline void Pane(Canvas& c, int left, int right, int top, int bottom) {
    c.Rect(left, top, right - left, bottom - top, Scale(kInk, 1.3), kInk);
    c.Bevel(left, top, right - left, bottom - top, kBronzeLight, kBronzeDark, /*sunken=*/true);
}

inline void ButtonFace(Canvas& c, int left, int right, int top, int bottom, const std::string& caption) {
    c.Rect(left, top, right - left, bottom - top, kBronzeLight, kBronzeDark);
    c.Bevel(left, top, right - left, bottom - top, kGoldLight, kOutline);
    c.Text(left + (right - left - Canvas::TextWidth(caption, 1)) / 2, top + (bottom - top - kGlyphRows) / 2, caption, 1,
           kGoldLight, kOutline);
}

}  // namespace datakit::style
