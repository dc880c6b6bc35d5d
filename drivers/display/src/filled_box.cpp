// _FilledBox@20: a rectangle of one colour, cut to the clip extent.
#include "engine.h"
#include "blit_entries.h"

namespace display {

int32_t FilledBox(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) {
    const PixelView view = DrawingView();
    if (view.Empty() || x >= view.width || y >= view.height || int64_t{x} + width < 0 || int64_t{y} + height < 0) {
        return 0;
    }
    // Clipped() cuts the box to the extent, the last row and column of the extent included.
    const PixelView box = view.Clipped(x, y, width, height);
    if (box.Empty()) return 0;
    Fill(box, ColourToNative(colour, view.kind));
    return 1;
}

}  // namespace display
