// Plain, colour-keyed and inverted copies.
#include "blit_pixels.h"
#include "blitters.h"

namespace display {

void CopyOpaque(const PixelView& destination, const PixelView& source) {
    if (destination.Empty() || source.Empty() || destination.kind != source.kind) return;
    // Rows of pictures are short: copied inline a vector at a time, without a call per row.
    ForFormat(destination.kind, [&]<PixelKind K>() {
        MapRows<K>(destination, source, [](uint32_t, uint32_t s) { return s; });
    });
}

void CopyKeyed(const PixelView& destination, const PixelView& source) {
    if (destination.Empty() || source.Empty() || destination.kind != source.kind) return;
    ForFormat(destination.kind, [&]<PixelKind K>() {
        MapRowsWide<K>(destination, source, [](uint32_t d, uint32_t s) { return KeyedSelect<K>(s, s, d); });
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
