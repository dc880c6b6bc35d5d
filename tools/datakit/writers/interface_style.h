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

// The magic page's six school buttons show the top-left 24 x 32 of pictures 155-160. Two of those
// numbers are also window backgrounds (157 the bank vault, 158 the join-party window): those pictures
// carry their school's seal in that corner, and the magic writer leaves the number to the window.
inline constexpr int kSchoolButtonPicture = 155, kSchoolCount = 6;
inline constexpr int kVaultPicture = 157, kVaultSchool = kVaultPicture - kSchoolButtonPicture;
inline constexpr int kJoinPartyPicture = 158, kJoinPartySchool = kJoinPartyPicture - kSchoolButtonPicture;

// A school's seal: a coloured ball with the school's letter, 32 x 32 from (x, y).
inline void SchoolSeal(Canvas& c, int school, int x, int y) {
    static const Colour kSeals[kSchoolCount] = {{70, 90, 220}, {230, 200, 80}, {120, 60, 140},
                                                {220, 80, 30}, {80, 160, 80}, {160, 160, 160}};
    static const char* kLetters[kSchoolCount] = {"W", "T", "N", "E", "5", "6"};
    c.Ball(x + 15.5, y + 15.5, 14, 14, Mix(kSeals[school], {255, 255, 255}, 0.4), Scale(kSeals[school], 0.5));
    c.Text(x + 12, y + 12, kLetters[school], 1, kGoldLight, kOutline);
}

}  // namespace datakit::style
