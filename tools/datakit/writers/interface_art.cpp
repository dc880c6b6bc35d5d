// The window system's own pictures in group 0, drawn in the demo art's bronze and gold: the mouse
// pointer, the scroll-bar thumbs, the tick box, the drag cross and the notice window's background.
// Each has the size the client cuts out of it; transparent pixels (the display's key) lie only
// where the client draws the picture keyed.
#include <cmath>
#include <string>
#include <vector>

#include "canvas.h"
#include "datakit.h"

namespace {

using datakit::Canvas;
using datakit::Colour;
using datakit::Grain;
using datakit::Mix;
using datakit::Scale;

constexpr int kInterfaceGroup = 0;

// Where the client cuts these pictures and how large (client/interface: the pointer record, the
// scroll bars, the check buttons and tick lists, the drag cross, the notice window).
constexpr int kPointerPicture = 2, kPointerSize = 32;
constexpr int kVerticalThumbPicture = 115, kHorizontalThumbPicture = 116;
constexpr int kBarThickness = 10, kThumbLength = 6;
constexpr int kTickBoxPicture = 119, kTickBoxSize = 10;  // ticked half at x 0, clear half at x 10
constexpr int kDragCrossPicture = 120, kDragCrossSize = 13;
constexpr int kNoticePicture = 210, kNoticeWidth = 433 - 208, kNoticeHeight = 244 - 77;
// Inside the notice: the text pane and the close button, relative to the window.
constexpr int kNoticeTextLeft = 9, kNoticeTextRight = 217, kNoticeTextTop = 7, kNoticeTextBottom = 140;
constexpr int kNoticeCloseLeft = 155, kNoticeCloseRight = 217, kNoticeCloseTop = 146, kNoticeCloseBottom = 159;

// The demo art's palette.
constexpr Colour kGoldLight{255, 236, 150}, kGoldDeep{200, 130, 20};
constexpr Colour kBronzeLight{170, 116, 56}, kBronzeDark{60, 34, 12};
constexpr Colour kOutline{30, 14, 2};
constexpr Colour kWood{92, 64, 40};
constexpr Colour kInk{24, 16, 30};

// True when (x + 0.5, y + 0.5) lies inside the polygon (even-odd rule).
bool InsidePolygon(const std::vector<std::pair<double, double>>& corners, double x, double y) {
    bool inside = false;
    for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const auto [xi, yi] = corners[i];
        const auto [xj, yj] = corners[j];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

// A filled shape with a dark one-pixel rim: pixels of the shape that touch the outside form the rim.
template <typename Inside>
void FillWithRim(Canvas& c, Inside inside, Colour top, Colour bottom, int shadeHeight) {
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            if (!inside(x, y)) continue;
            const bool rim = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            c.Put(x, y, rim ? kOutline : Mix(top, bottom, double(y) / shadeHeight));
        }
}

// An arrow whose tip is the hot spot at the top-left corner; the rest of the square is keyed.
Canvas DrawPointer() {
    Canvas c(kPointerSize, kPointerSize);
    // The tip starts a pixel above the picture so that the hot-spot pixel itself is part of the arrow.
    const std::vector<std::pair<double, double>> arrow = {{0, -1},    {0, 22}, {5.5, 17}, {9.5, 26},
                                                          {13, 24.5}, {9, 16}, {16, 16}};
    auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && InsidePolygon(arrow, x + 0.5, y + 0.5); };
    FillWithRim(c, inside, kGoldLight, kGoldDeep, 26);
    return c;
}

// A bronze knob with a raised edge and a groove across the bar.
Canvas DrawThumb(bool vertical) {
    const int w = vertical ? kBarThickness : kThumbLength, h = vertical ? kThumbLength : kBarThickness;
    Canvas c(w, h);
    c.Rect(0, 0, w, h, kBronzeLight, Scale(kBronzeLight, 0.6));
    c.Bevel(0, 0, w, h, kGoldLight, kBronzeDark);
    if (vertical)
        c.Rect(2, h / 2, w - 4, 1, kBronzeDark, kBronzeDark);
    else
        c.Rect(w / 2, 2, 1, h - 4, kBronzeDark, kBronzeDark);
    return c;
}

// Two boxes side by side: ticked (a gold tick) and clear.
Canvas DrawTickBox() {
    Canvas c(2 * kTickBoxSize, kTickBoxSize);
    for (int half = 0; half < 2; ++half) {
        const int left = half * kTickBoxSize;
        c.Rect(left, 0, kTickBoxSize, kTickBoxSize, kInk, Scale(kInk, 1.4));
        c.Bevel(left, 0, kTickBoxSize, kTickBoxSize, kBronzeLight, kBronzeDark, /*sunken=*/true);
    }
    c.Line(2, 5, 4, 7.5, 1.5, kGoldLight);
    c.Line(4, 7.5, 7.5, 2, 1.5, kGoldLight);
    return c;
}

// A plus sign centred on the pointer; around it the picture is keyed.
Canvas DrawDragCross() {
    Canvas c(kDragCrossSize, kDragCrossSize);
    const int middle = kDragCrossSize / 2;
    auto inside = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= kDragCrossSize || y >= kDragCrossSize) return false;
        return std::abs(x - middle) <= 2 || std::abs(y - middle) <= 2;
    };
    FillWithRim(c, inside, {255, 255, 240}, kGoldLight, kDragCrossSize);
    return c;
}

// Plank texture as the panel picture has it, so notices match the other windows.
Colour Plank(int x, int y) {
    const double seam = (y % 32 == 0) ? 0.55 : 1.0;
    const double grain =
        0.8 + 0.25 * std::sin(x * 0.15 + 3 * Grain(0, y / 32, 7) + std::sin(y * 0.9) * 0.6) + 0.1 * Grain(x, y, 8);
    return Scale(kWood, seam * grain);
}

// The notice: planks in a bronze frame, a dark pane where the white text goes, and the close
// button's face under the button the window puts there.
Canvas DrawNotice() {
    Canvas c(kNoticeWidth, kNoticeHeight);
    for (int y = 0; y < kNoticeHeight; ++y)
        for (int x = 0; x < kNoticeWidth; ++x) c.Put(x, y, Plank(x, y));
    c.Frame(0, 0, kNoticeWidth, kNoticeHeight, kOutline);
    c.Bevel(1, 1, kNoticeWidth - 2, kNoticeHeight - 2, kBronzeLight, kBronzeDark);
    c.Bevel(2, 2, kNoticeWidth - 4, kNoticeHeight - 4, kGoldDeep, kBronzeDark);
    const int paneWidth = kNoticeTextRight - kNoticeTextLeft, paneHeight = kNoticeTextBottom - kNoticeTextTop;
    c.Rect(kNoticeTextLeft - 2, kNoticeTextTop - 2, paneWidth + 4, paneHeight + 4, Scale(kInk, 1.3), kInk);
    c.Bevel(kNoticeTextLeft - 2, kNoticeTextTop - 2, paneWidth + 4, paneHeight + 4, kBronzeLight, kBronzeDark,
            /*sunken=*/true);
    const int buttonWidth = kNoticeCloseRight - kNoticeCloseLeft, buttonHeight = kNoticeCloseBottom - kNoticeCloseTop;
    c.Rect(kNoticeCloseLeft, kNoticeCloseTop, buttonWidth, buttonHeight, kBronzeLight, kBronzeDark);
    c.Bevel(kNoticeCloseLeft, kNoticeCloseTop, buttonWidth, buttonHeight, kGoldLight, kOutline);
    const std::string caption = "CLOSE";
    c.Text(kNoticeCloseLeft + (buttonWidth - Canvas::TextWidth(caption, 1)) / 2,
           kNoticeCloseTop + (buttonHeight - datakit::kGlyphRows) / 2, caption, 1, kGoldLight, kOutline);
    return c;
}

bool WriteInterfaceArt(const datakit::DemoPaths& paths, std::string* error) {
    struct Entry {
        int number;
        const char* what;
        Canvas canvas;
    };
    const Entry entries[] = {
        {kPointerPicture, "mouse pointer", DrawPointer()},
        {kVerticalThumbPicture, "scroll-bar thumb, vertical bar", DrawThumb(true)},
        {kHorizontalThumbPicture, "scroll-bar thumb, horizontal bar", DrawThumb(false)},
        {kTickBoxPicture, "tick box, ticked and clear", DrawTickBox()},
        {kDragCrossPicture, "drag cross", DrawDragCross()},
        {kNoticePicture, "notice window", DrawNotice()},
    };
    for (const Entry& entry : entries)
        if (!datakit::SavePicture(paths.installation, kInterfaceGroup, entry.number, entry.canvas, entry.what, error))
            return false;
    return true;
}

}  // namespace

QUORIN_DEMO_WRITER(interface_art, 21, &WriteInterfaceArt);
