// The dialog layer's pictures in group 0: the control strip the check boxes, combo boxes and scroll
// bars are cut from, the test peer's quest board, and the QuestLens plug-in's lens.
#include <cmath>
#include <string>

#include "canvas.h"
#include "datakit.h"

namespace {

using datakit::Canvas;
using datakit::Colour;
using datakit::Mix;
using datakit::Scale;

constexpr int kInterfaceGroup = 0;

// The control strip: 16 x 16 cells. Row 0: up arrow, down arrow (the combo box's arrow too), thumb,
// clear check box, ticked check box. Row 1: left and right arrows of horizontal bars.
constexpr int kControlPicture = 1, kCell = 16;
// The quest board the test peer builds (window 501), and where its parts lie on it.
constexpr int kBoardPicture = 236, kBoardWidth = 300, kBoardHeight = 230;
constexpr int kFieldX = 18, kFieldY = 76, kFieldWidth = 264, kFieldHeight = 20;
constexpr int kStatusX = 14, kStatusY = 114, kStatusWidth = 272, kStatusHeight = 48;
constexpr int kPostX = 100, kPostY = 180, kPostWidth = 100, kPostHeight = 28;
// The lens: 32 x 32, at rest at source x 0, pressed at source x 32.
constexpr int kLensPicture = 237, kLensSize = 32;

constexpr Colour kGoldLight{255, 236, 150}, kGoldDeep{200, 130, 20};
constexpr Colour kBronzeLight{170, 116, 56}, kBronzeDark{60, 34, 12};
constexpr Colour kOutline{30, 14, 2};
constexpr Colour kParchment{232, 214, 170}, kParchmentDark{196, 170, 120};
constexpr Colour kInk{24, 16, 30};

void Button(Canvas& c, int x, int y, int w, int h) {
    c.Rect(x, y, w, h, kBronzeLight, kBronzeDark);
    c.Bevel(x, y, w, h, kGoldLight, kOutline);
}

// An arrow in a button cell pointing along (dx, dy).
void ArrowCell(Canvas& c, int cellX, int cellY, int dx, int dy) {
    const int x0 = cellX * kCell, y0 = cellY * kCell;
    Button(c, x0, y0, kCell, kCell);
    for (int i = 0; i < 5; ++i) {
        // Rows of a triangle from its base (5 wide each way) to its tip.
        const int half = 4 - i;
        for (int j = -half; j <= half; ++j) {
            const int along = i - 2;
            const int px = dx != 0 ? 8 + along * dx : 8 + j;
            const int py = dy != 0 ? 8 + along * dy : 8 + j;
            c.Put(x0 + px, y0 + py, kGoldLight);
        }
    }
}

Canvas DrawControls() {
    Canvas c(5 * kCell, 2 * kCell);
    ArrowCell(c, 0, 0, 0, -1);
    ArrowCell(c, 1, 0, 0, 1);
    Button(c, 2 * kCell, 0, kCell, kCell);  // the thumb
    c.Ball(2 * kCell + 8, 8, 3, 3, kGoldLight, kGoldDeep);
    for (int box = 0; box < 2; ++box) {
        const int x0 = (3 + box) * kCell;
        c.Rect(x0 + 1, 1, kCell - 2, kCell - 2, kParchment, kParchmentDark);
        c.Bevel(x0 + 1, 1, kCell - 2, kCell - 2, kBronzeDark, kGoldLight, /*sunken=*/true);
        if (box == 1) {
            c.Line(x0 + 4, 8, x0 + 7, 12, 2.0, kInk);
            c.Line(x0 + 7, 12, x0 + 12, 4, 2.0, kInk);
        }
    }
    ArrowCell(c, 0, 1, -1, 0);
    ArrowCell(c, 1, 1, 1, 0);
    return c;
}

// A notice board: a wooden frame, a parchment sheet, the sunken field and status panes the window's
// controls lie over, and the face of its "post" button.
Canvas DrawBoard() {
    Canvas c(kBoardWidth, kBoardHeight);
    for (int y = 0; y < kBoardHeight; ++y)
        for (int x = 0; x < kBoardWidth; ++x) {
            const double grain = 0.85 + 0.15 * std::sin(x * 0.21 + std::sin(y * 0.13) * 2.0);
            c.Put(x, y, Scale(kBronzeDark, 1.4 * grain));
        }
    c.Frame(0, 0, kBoardWidth, kBoardHeight, kOutline);
    c.Bevel(1, 1, kBoardWidth - 2, kBoardHeight - 2, kBronzeLight, kOutline);
    c.Rect(8, 8, kBoardWidth - 16, kBoardHeight - 16, kParchment, kParchmentDark);
    c.Bevel(8, 8, kBoardWidth - 16, kBoardHeight - 16, kGoldLight, kBronzeDark);
    c.Rect(8, 8, kBoardWidth - 16, 26, Scale(kBronzeDark, 1.6), kBronzeDark);  // the title band
    c.Rect(kFieldX - 2, kFieldY - 2, kFieldWidth + 4, kFieldHeight + 4, Scale(kInk, 1.6), kInk);
    c.Bevel(kFieldX - 2, kFieldY - 2, kFieldWidth + 4, kFieldHeight + 4, kBronzeDark, kGoldLight, true);
    c.Rect(kStatusX, kStatusY, kStatusWidth, kStatusHeight, Scale(kInk, 1.4), kInk);
    c.Bevel(kStatusX, kStatusY, kStatusWidth, kStatusHeight, kBronzeDark, kGoldLight, true);
    Button(c, kPostX, kPostY, kPostWidth, kPostHeight);
    const std::string caption = "POST";
    c.Text(kPostX + (kPostWidth - Canvas::TextWidth(caption, 2)) / 2, kPostY + (kPostHeight - 2 * datakit::kGlyphRows) / 2,
           caption, 2, kGoldLight, kOutline);
    return c;
}

// A magnifying lens: a glass disc in a gold ring; pressed, the glass glows.
Canvas DrawLens() {
    Canvas c(2 * kLensSize, kLensSize);
    for (int half = 0; half < 2; ++half) {
        const double cx = half * kLensSize + 15.5, cy = 15.5;
        c.Ball(cx, cy, 14, 14, kGoldLight, kGoldDeep);
        const Colour glass = half == 0 ? Colour{150, 200, 235} : Colour{255, 250, 190};
        c.Ball(cx, cy, 10, 10, Mix(glass, {255, 255, 255}, 0.5), Scale(glass, 0.7));
    }
    return c;
}

bool WriteDialogArt(const datakit::DemoPaths& paths, std::string* error) {
    struct Entry {
        int number;
        const char* what;
        Canvas canvas;
    };
    const Entry entries[] = {
        {kControlPicture, "dialog controls: arrows, thumb, check boxes", DrawControls()},
        {kBoardPicture, "quest board", DrawBoard()},
        {kLensPicture, "QuestLens plug-in lens", DrawLens()},
    };
    for (const Entry& entry : entries)
        if (!datakit::SavePicture(paths.installation, kInterfaceGroup, entry.number, entry.canvas, entry.what, error))
            return false;
    return true;
}

}  // namespace

QUORIN_DEMO_WRITER(dialog_art, 21, &WriteDialogArt);
