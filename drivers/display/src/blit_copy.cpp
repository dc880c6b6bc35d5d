// Plain, colour-keyed and inverted copies.
#include <cstring>

#include "blit_pixels.h"
#include "blitters.h"

namespace display {

void CopyOpaque(const PixelView& destination, const PixelView& source) {
    if (destination.Empty() || source.Empty() || destination.kind != source.kind) return;
    const int32_t width = std::min(destination.width, source.width);
    const int32_t height = std::min(destination.height, source.height);
    const size_t rowBytes = static_cast<size_t>(width) * BytesPerPixel(destination.kind);
    for (int32_t row = 0; row < height; ++row) {
        std::memcpy(destination.base + static_cast<ptrdiff_t>(row) * destination.pitch,
                    source.base + static_cast<ptrdiff_t>(row) * source.pitch, rowBytes);
    }
}

void CopyKeyed(const PixelView& destination, const PixelView& source) {
    if (destination.Empty() || source.Empty() || destination.kind != source.kind) return;
    ForFormat(destination.kind, [&]<PixelKind K>() {
        MapRows<K>(destination, source, [](uint32_t d, uint32_t s) { return KeyedSelect<K>(s, s, d); });
    });
}

void DrawInverted(const PixelView& destination, const PixelView& source) {
    if (destination.Empty() || source.Empty() || destination.kind != source.kind) return;
    ForFormat(destination.kind, [&]<PixelKind K>() {
        MapRows<K>(destination, source, [](uint32_t d, uint32_t s) {
            const uint32_t inverted = MapChannels<K>([&](int c, int32_t max) { return max - ChannelOf<K>(s, c); });
            return KeyedSelect<K>(s, inverted, d);
        });
    });
}

}  // namespace display
