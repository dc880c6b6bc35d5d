// @StretchBlit@44: a source rectangle scaled onto a destination rectangle, nearest pixel.
#include "blit_pixels.h"
#include "engine.h"
#include "blit_entries.h"
#include "image_cache.h"

namespace display {
namespace {

constexpr int32_t kCopied = 0;    // the result of a copy that was attempted
constexpr int32_t kRejected = -1;  // no copy attempted; callers give it no meaning
constexpr int32_t kFirstNumber = 1;
constexpr int32_t kLastNumber = 1023;

}  // namespace

int32_t StretchBlit(int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX, int32_t sourceY,
                    int32_t sourceWidth, int32_t sourceHeight, int32_t group, int32_t number, int32_t flags) {
    if (number < kFirstNumber || number > kLastNumber) return kRejected;
    const PixelView view = DrawingView();
    if (view.Empty() || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return kRejected;
    if (x >= view.width || y >= view.height || int64_t{x} + width <= 0 || int64_t{y} + height <= 0) return kRejected;
    ImageEntry* image = UseImage(group, number);
    if (image == nullptr) return kRejected;
    if (sourceX < 0 || sourceY < 0 || int64_t{sourceX} + sourceWidth > image->width ||
        int64_t{sourceY} + sourceHeight > image->height) {
        return kRejected;
    }
    const PixelView imageView = image->surface.View();
    if (imageView.kind != view.kind) return kRejected;

    // Each destination pixel takes the source pixel its position maps to in the whole rectangles,
    // so a clipped stretch shows exactly the part of the unclipped one that is on screen (a left
    // overhang of 4 on a doubled image starts at source column 2).
    const int64_t firstCol = std::max<int64_t>(0, -int64_t{x}), lastCol = std::min<int64_t>(width, view.width - int64_t{x});
    const int64_t firstRow = std::max<int64_t>(0, -int64_t{y}), lastRow = std::min<int64_t>(height, view.height - int64_t{y});
    const bool keyed = flags == drivers::kStretchKeyed;
    for (int64_t row = firstRow; row < lastRow; ++row) {
        const auto sy = static_cast<int32_t>(sourceY + row * sourceHeight / height);
        for (int64_t col = firstCol; col < lastCol; ++col) {
            const auto sx = static_cast<int32_t>(sourceX + col * sourceWidth / width);
            const uint32_t s = imageView.Get(sx, sy);
            if (keyed && s == 0) continue;
            view.Set(static_cast<int32_t>(x + col), static_cast<int32_t>(y + row), s);
        }
    }
    return kCopied;
}

}  // namespace display
