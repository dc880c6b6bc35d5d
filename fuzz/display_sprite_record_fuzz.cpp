// Sprite and frame-reference records come from archives that installations and patches bring.
// Any record must parse without reading past it, and every frame of it must draw into a small view
// in every format and mode without a read past the pixel block or a write outside the view.
#include <cstdint>
#include <cstring>
#include <vector>

#include "pixel_view.h"
#include "sprite_cache.h"
#include "sprite_drawing.h"
#include "sprite_spans.h"

// Input: a byte for the position and sink, then the record.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int32_t x = static_cast<int8_t>(data[0] & 0xF0) / 4, sink = static_cast<int8_t>(data[0] << 4) / 16;
    const uint8_t* record = data + 1;
    const size_t recordSize = size - 1;

    for (display::PixelKind kind : {display::PixelKind::k555, display::PixelKind::k565, display::PixelKind::k8888}) {
        display::SpriteEntry sprite;
        if (!display::ParseSpriteRecord(record, recordSize, kind, &sprite)) continue;
        display::MemorySurface surface;
        surface.Allocate(24, 20, kind);
        const int32_t frames = sprite.frameCount < 8 ? sprite.frameCount : 8;
        for (int32_t frame = 0; frame < frames; ++frame)
            for (int32_t type = 0; type < 3; ++type)
                display::DrawSpriteFrame(surface.View().Clipped(2, 1, 19, 17), sprite, frame, x, x / 2 - 3, type,
                                         type == 1 ? 0x80FF40 : 0, sink);
        display::SpriteEntry withSpans = sprite;
        display::BuildSpriteSpans(&withSpans);
        display::MemorySurface fromStream, fromSpans;
        fromStream.Allocate(24, 20, kind);
        fromSpans.Allocate(24, 20, kind);
        for (int32_t frame = 0; frame < frames; ++frame) {
            display::DrawSpriteFrame(fromStream.View().Clipped(2, 1, 19, 17), sprite, frame, x, x / 2 - 3, 0, 0, sink);
            display::DrawSpriteFrame(fromSpans.View().Clipped(2, 1, 19, 17), withSpans, frame, x, x / 2 - 3, 0, 0, sink);
        }
        if (fromStream.bytes != fromSpans.bytes) std::abort();
    }

    display::FrameReferenceEntry reference;
    if (display::ParseFrameReferenceRecord(record, recordSize, &reference)) {
        for (int32_t query : {0, 1, 1000, 1001, 11000, 21003, 31000, 31002, 10999}) {
            int32_t output[6];
            display::AnswerFrameQuery(reference, query, output);
        }
    }
    return 0;
}
