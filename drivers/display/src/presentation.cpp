// Presentation: the back buffer is uploaded to a streaming texture and drawn scaled to the window.
// Whole-step nearest scaling keeps a 640 x 480 game sharp on a large screen; only a window smaller
// than the back buffer gets a fractional (shrinking) scale.
#include <SDL.h>

#include <algorithm>

#include "engine.h"
#include "platform/dialog.h"

namespace display {
namespace {

Uint32 TextureFormatOf(PixelKind kind) {
    switch (kind) {
        case PixelKind::k555: return SDL_PIXELFORMAT_RGB555;
        case PixelKind::k565: return SDL_PIXELFORMAT_RGB565;
        case PixelKind::k8888: return SDL_PIXELFORMAT_RGB888;
        case PixelKind::kOther: break;
    }
    return SDL_PIXELFORMAT_UNKNOWN;
}

}  // namespace

ScaledRect ScaleToWindow(int32_t bufferWidth, int32_t bufferHeight, int32_t windowWidth, int32_t windowHeight) {
    return drivers::PlaceScreenInWindow(bufferWidth, bufferHeight, windowWidth, windowHeight);
}

bool OpenPresentation(Engine& engine) {
    SDL_Window* window = static_cast<SDL_Window*>(platform::NativeWindowOf(engine.window));
    if (window == nullptr) return false;
    // Headless runs have no screen to accelerate; the software renderer also spares them loading
    // a GL stack. Presentation waits for the vertical retrace unless the player turned VSync off;
    // a renderer that cannot wait is taken without it (the frame cap still paces the frames).
    if (platform::IsHeadless()) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* renderer = nullptr;
    if (!platform::IsHeadless()) {
        if (engine.pacing.vsync)
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    }
    if (renderer == nullptr && engine.pacing.vsync)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) return false;
    engine.presentation.renderer = renderer;
    return true;
}

bool OpenPresentationTexture(Engine& engine) {
    SDL_Texture* texture = SDL_CreateTexture(engine.presentation.renderer, TextureFormatOf(engine.backBuffer.kind),
                                             SDL_TEXTUREACCESS_STREAMING, engine.width, engine.height);
    if (texture == nullptr) return false;
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    engine.presentation.texture = texture;
    return true;
}

void ClosePresentation(Engine& engine) {
    if (engine.presentation.texture != nullptr) SDL_DestroyTexture(engine.presentation.texture);
    if (engine.presentation.renderer != nullptr) SDL_DestroyRenderer(engine.presentation.renderer);
    engine.presentation = Presentation{};
}

bool Present(Engine& engine) {
    Presentation& p = engine.presentation;
    if (p.renderer == nullptr || p.texture == nullptr || engine.backBuffer.bytes.empty()) return false;
    if (SDL_UpdateTexture(p.texture, nullptr, engine.backBuffer.bytes.data(), engine.backBuffer.pitch) != 0) return false;
    int outputWidth = 0, outputHeight = 0;
    if (SDL_GetRendererOutputSize(p.renderer, &outputWidth, &outputHeight) != 0) return false;
    const ScaledRect r = ScaleToWindow(engine.width, engine.height, outputWidth, outputHeight);
    const SDL_Rect target{r.x, r.y, r.w, r.h};
    // Only the bars beside a scaled picture need clearing.
    if (r.x != 0 || r.y != 0 || r.w != outputWidth || r.h != outputHeight) {
        SDL_SetRenderDrawColor(p.renderer, 0, 0, 0, 255);
        SDL_RenderClear(p.renderer);
    }
    if (SDL_RenderCopy(p.renderer, p.texture, nullptr, &target) != 0) return false;
    SDL_RenderPresent(p.renderer);
    return true;
}

}  // namespace display
