/*
 * Allocates zero-filled driver-owned surfaces and fills a whole view with one value.
 */
#include "pixel_view.h"

#include <new>

namespace display {
bool MemorySurface::Allocate(int32_t newWidth, int32_t newHeight, PixelKind newKind) {
    // Released first, so any refusal leaves no bytes and zero sizes behind.
    Release();
    if (!SurfaceSizeAllowed(newWidth, newHeight) || !IsDrawable(newKind)) return false;
    // Cannot overflow: the size check caps width at 2^26 pixels, and 4 bytes each stays under
    // 2^31.
    const int32_t newPitch = newWidth * static_cast<int32_t>(BytesPerPixel(newKind));
    try {
        bytes.assign(static_cast<size_t>(newPitch) * static_cast<size_t>(newHeight), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    width = newWidth;
    height = newHeight;
    pitch = newPitch;
    kind = newKind;
    return true;
}

void Fill(const PixelView& view, uint32_t value) {
    if (view.Empty()) return;
    for (int32_t y = 0; y < view.height; ++y) {
        if (view.kind == PixelKind::k8888) {
            std::fill_n(view.Row32(y), view.width, value);
        } else {
            // The 16-bit formats keep only the low 16 bits of the value.
            std::fill_n(view.Row16(y), view.width, static_cast<uint16_t>(value));
        }
    }
}

}  // namespace display
