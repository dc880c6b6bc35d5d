// The sprite and image entries of the driver.
#include "engine.h"
#include "entries.h"
#include "image_cache.h"
#include "sprite_cache.h"
#include "sprite_drawing.h"

namespace display {

int32_t DrawPC2(int32_t x, int32_t y, int32_t first, int32_t second, const char* name, int32_t frame, int32_t drawType,
                intptr_t parameter, int32_t sink) {
    // 0 only when the sprite cannot be found or loaded.
    SpriteEntry* sprite = FindOrLoadSprite(first, second, name);
    if (sprite == nullptr) return 0;
    // An out-of-range frame still answers 1, since the sprite exists, but draws nothing and leaves
    // the counter unchanged.
    if (frame < 0 || frame >= sprite->frameCount) return 1;
    // Drawing raises the counter to kSpriteDrawnCounter, keeping the sprite out of eviction for
    // the next 20 maintenance steps.
    sprite->counter = kSpriteDrawnCounter;
    DrawSpriteFrame(DrawingView(), *sprite, frame, x, y, drawType, parameter, sink);
    return 1;
}

int32_t GetPC2FrameReference(int32_t first, int32_t second, const char* name, int32_t query, void* output) {
    return QueryFrameReference(first, second, name, query, output);
}

void EliminatePC2(int32_t first, int32_t second, const char* name) { EliminateSprite(first, second, name); }

// The caller's pointers are passed on as they are; EliminateSpriteNode matches them against the
// cache before acting.
void EliminatePC2Ext(void* node, void* bucket) { EliminateSpriteNode(node, bucket); }

int32_t Ensure(int32_t group, int32_t number) { return EnsureImage(group, number); }

}  // namespace display
