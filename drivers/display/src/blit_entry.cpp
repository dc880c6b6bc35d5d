// @Blit@40: the common steps (reject, clip, load, check the source) and the choice of effect.
#include <cmath>

#include "blitters.h"
#include "engine.h"
#include "blit_entries.h"
#include "image_cache.h"

namespace display {
namespace {

// Returned when the call is rejected before any effect runs. kHandled is returned once an effect
// has run, even one that changed no pixel, such as a fully transparent translucent blit.
constexpr int32_t kNothingDrawn = -1;
constexpr int32_t kHandled = 0;
constexpr int32_t kFirstNumber = 1;
constexpr int32_t kLastNumber = 1023;
// Alpha of the translucent blend: at or below this nothing shows, at or above the opaque value it
// is a keyed copy.
constexpr int32_t kInvisibleAlpha = 1;
constexpr int32_t kOpaqueAlpha = 255;

// A rectangle in 64 bits, so that sums of client values cannot overflow.
struct Rect64 {
    int64_t x, y, width, height, sourceX, sourceY;
};

// A parameter below kTranslucentUnkeyedBase is the alpha itself and always keyed. At or above the
// base, the alpha is what lies beyond it, and the blend is keyed only for textured images.
int32_t Translucent(const PixelView& destination, const PixelView& source, int32_t parameter, bool textured) {
    const bool keyed = textured || parameter < drivers::kTranslucentUnkeyedBase;
    const int64_t alpha = parameter < drivers::kTranslucentUnkeyedBase ? parameter
                                                                       : int64_t{parameter} - drivers::kTranslucentUnkeyedBase;
    if (alpha <= kInvisibleAlpha) return kHandled;
    if (alpha >= kOpaqueAlpha) {
        CopyKeyed(destination, source);
        return kHandled;
    }
    // Rescales alpha from 0-255 to the blend's 256 scale; for example 128 gives 32768 / 255 = 128.
    BlendTranslucent(destination, source, static_cast<int32_t>(alpha * 256 / 255), keyed);
    return kHandled;
}

}  // namespace

int32_t Blit(int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX, int32_t sourceY, int32_t group,
             int32_t number, int32_t type, int32_t parameter) {
    // Checked before the engine is touched, so an out-of-range image number never reaches the
    // cache.
    if (number < kFirstNumber || number > kLastNumber) return kNothingDrawn;
    const Engine& engine = TheEngine();
    const PixelView view = DrawingView();
    if (!engine.started || view.Empty() || width <= 0 || height <= 0) return kNothingDrawn;
    // Rejects a rectangle wholly outside the view; the right and bottom sums are taken in 64 bits
    // so large client values cannot wrap.
    if (x >= view.width || y >= view.height || int64_t{x} + width <= 0 || int64_t{y} + height <= 0) {
        return kNothingDrawn;
    }
    // A left or top overhang moves the source start with it; a right or bottom one shortens it.
    Rect64 r{x, y, width, height, sourceX, sourceY};
    // Example: x = -10, width 50, sourceX 5 becomes x 0, width 40, sourceX 15.
    if (r.x < 0) {
        r.sourceX -= r.x;
        r.width += r.x;
        r.x = 0;
    }
    if (r.y < 0) {
        r.sourceY -= r.y;
        r.height += r.y;
        r.y = 0;
    }
    // Example: in a 640-wide view, x 600 with width 100 is cut to width 40.
    r.width = std::min<int64_t>(r.width, view.width - r.x);
    r.height = std::min<int64_t>(r.height, view.height - r.y);
    // A negative source start is refused, not clipped.
    if (r.sourceX < 0 || r.sourceY < 0) return kNothingDrawn;

    ImageEntry* image = UseImage(group, number);
    if (image == nullptr) return kNothingDrawn;
    // The clipped source rectangle must lie wholly inside the image, or nothing is drawn.
    if (r.sourceX + r.width > image->width || r.sourceY + r.height > image->height) return kNothingDrawn;

    const PixelView imageView = image->surface.View();
    if (!IsDrawable(view.kind) || imageView.kind != view.kind) return kNothingDrawn;
    const auto ix = static_cast<int32_t>(r.sourceX), iy = static_cast<int32_t>(r.sourceY);
    const auto w = static_cast<int32_t>(r.width), h = static_cast<int32_t>(r.height);
    // Destination and source are views of the same w x h, which the row-by-row blitters rely on.
    const PixelView destination = view.Clipped(static_cast<int32_t>(r.x), static_cast<int32_t>(r.y), w, h);
    const PixelView source = imageView.Clipped(ix, iy, w, h);
    const bool textured = image->drawnAsTexture;

    switch (type) {
        case drivers::kBlitOpaque: CopyOpaque(destination, source); return kHandled;
        case drivers::kBlitKeyed: CopyKeyed(destination, source); return kHandled;
        case drivers::kBlitSilhouette: DrawSilhouette(destination, source); return kHandled;
        case drivers::kBlitTranslucent: return Translucent(destination, source, parameter, textured);
        case drivers::kBlitTinted: DrawTinted(destination, source, static_cast<uint32_t>(parameter)); return kHandled;
        case drivers::kBlitAdditive: DrawAdditive(destination, source, textured); return kHandled;
        case drivers::kBlitBrightness: DrawBrightness(destination, source); return kHandled;
        // The shadow and ripple take the unclipped rectangle and the whole views. Their output
        // leaves the rectangle (sheared sideways, or spread kWaveReach around it), so they clip
        // each pixel themselves.
        case drivers::kBlitShadow:
            DrawShearedShadow(view, imageView, x, y, width, height, sourceX, sourceY, parameter);
            return kHandled;
        case drivers::kBlitRipple:
            DrawRippled(view, imageView, x, y, width, height, sourceX, sourceY, parameter);
            return kHandled;
        case drivers::kBlitDissolve: DrawDissolve(destination, source, parameter, ix, iy); return kHandled;
        case drivers::kBlitInverted: DrawInverted(destination, source); return kHandled;
        // Returns the colour instead of kHandled, averaged over the whole image, not the clipped
        // part.
        case drivers::kBlitAverageColour: return static_cast<int32_t>(AverageColour(imageView));
        // Memory surfaces are never lost: both can always be reached.
        case drivers::kBlitCheckLocks: return kHandled;
        // The parameter carries the wave phase as float bits; the wave moves the view's rows, not
        // the rectangle.
        case drivers::kBlitWaveSmall:
            DrawScreenWave(view, drivers::UnpackFloatBits(parameter), kSmallWaveAmplitude);
            return kHandled;
        case drivers::kBlitWaveLarge:
            DrawScreenWave(view, drivers::UnpackFloatBits(parameter), kLargeWaveAmplitude);
            return kHandled;
        case drivers::kBlitDarken: DrawDarkened(destination, source); return kHandled;
        default: return kNothingDrawn;
    }
}

}  // namespace display
