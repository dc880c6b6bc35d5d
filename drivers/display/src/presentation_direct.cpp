// The short way to the screen for the software renderer: when the window shows the back buffer at
// its own size, each frame is widened straight into the window's surface in one pass and the
// surface handed to the screen, instead of uploading it to a texture and having the renderer copy
// and convert it again. The widening is taken only where it gives exactly the pixels SDL's own
// conversion gives (checked over every 16-bit value when first used), so the screen shows the same
// picture either way.
#include "presentation_direct.h"

#include <SDL.h>

#include <bit>
#include <cstring>
#include <vector>

#include "blit_pixels.h"
#include "engine.h"

namespace display {
namespace {

// How a back-buffer pixel becomes a window-surface pixel.
enum class Widening {
    kUnknown,      // not yet checked for this window surface
    kNone,         // the renderer path must run
    kCopy,         // same format: rows are copied
    kShift,        // 16-bit channels shifted up to 8 bits, low bits zero
    kReplicate,    // 16-bit channels shifted up and their top bits repeated below
    kSdlScale,     // SDL 2's own scale: 5-bit v to floor(255 v / 31), 6-bit v to 4 v + floor(v / 24)
};

struct DirectState {
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;
    Uint32 surfaceFormat = 0;
    PixelKind kind = PixelKind::kOther;
    Widening widening = Widening::kUnknown;
};
DirectState state;

// One channel of `bits` bits widened to 8, in 16-bit lanes (every product stays below 2^16).
template <int Bits, Widening W>
constexpr uint16_t WidenChannel(uint16_t v) {
    if constexpr (W == Widening::kReplicate) return static_cast<uint16_t>((v << (8 - Bits)) | (v >> (2 * Bits - 8)));
    // floor(255 v / 31) and 4 v + floor(v / 24) as multiplications and shifts, exact over the
    // channels' ranges (and checked against SDL's conversion of every value before use).
    if constexpr (W == Widening::kSdlScale) {
        if constexpr (Bits == 6) return static_cast<uint16_t>(4 * v + ((v * 43) >> 10));
        return static_cast<uint16_t>((v * 1053) >> 7);
    }
    return static_cast<uint16_t>(v << (8 - Bits));
}

// A widened pixel's two 16-bit halves: green and blue below, red above (the top byte stays 0).
template <PixelKind K, Widening W>
constexpr uint16_t WidenedRed(uint16_t p) {
    using T = FormatTraits<K>;
    return WidenChannel<T::kBits[0], W>(static_cast<uint16_t>((p >> T::kShift[0]) & ((1u << T::kBits[0]) - 1)));
}
template <PixelKind K, Widening W>
constexpr uint16_t WidenedGreenBlue(uint16_t p) {
    using T = FormatTraits<K>;
    const auto channel = [&](int c) {
        return static_cast<uint16_t>((p >> T::kShift[c]) & ((1u << T::kBits[c]) - 1));
    };
    return static_cast<uint16_t>((WidenChannel<T::kBits[1], W>(channel(1)) << 8) | WidenChannel<T::kBits[2], W>(channel(2)));
}

template <PixelKind K, Widening W>
constexpr uint32_t Widen(uint16_t p) {
    return (static_cast<uint32_t>(WidenedRed<K, W>(p)) << 16) | WidenedGreenBlue<K, W>(p);
}

template <PixelKind K, Widening W>
QUORIN_VECTOR_CLONES void WidenRows(const MemorySurface& from, uint8_t* to, int32_t toPitch) {
    // Sizes in locals: the stores could otherwise change them, as far as the compiler knows.
    const int32_t width = from.width, height = from.height, pitch = from.pitch;
    const uint8_t* bytes = from.bytes.data();
    for (int32_t row = 0; row < height; ++row) {
        const uint16_t* source = reinterpret_cast<const uint16_t*>(bytes + static_cast<ptrdiff_t>(row) * pitch);
        uint8_t* rowStart = to + static_cast<ptrdiff_t>(row) * toPitch;
        if constexpr (std::endian::native == std::endian::little) {
            // Each window pixel stored as its two halves: the channels stay in 16-bit lanes and
            // meet only at the store, instead of every pixel being widened to 32 bits first.
            uint16_t* halves = reinterpret_cast<uint16_t*>(rowStart);
            for (int32_t col = 0; col < width; ++col) {
                const uint16_t p = source[col];
                halves[2 * col] = WidenedGreenBlue<K, W>(p);
                halves[2 * col + 1] = WidenedRed<K, W>(p);
            }
        } else {
            uint32_t* target = reinterpret_cast<uint32_t*>(rowStart);
            for (int32_t col = 0; col < width; ++col) target[col] = Widen<K, W>(source[col]);
        }
    }
}

template <PixelKind K>
void WidenFrame(Widening widening, const MemorySurface& from, uint8_t* to, int32_t toPitch) {
    switch (widening) {
        case Widening::kShift: WidenRows<K, Widening::kShift>(from, to, toPitch); break;
        case Widening::kReplicate: WidenRows<K, Widening::kReplicate>(from, to, toPitch); break;
        case Widening::kSdlScale: WidenRows<K, Widening::kSdlScale>(from, to, toPitch); break;
        default: break;
    }
}

Uint32 SdlFormatOf(PixelKind kind) {
    switch (kind) {
        case PixelKind::k555: return SDL_PIXELFORMAT_RGB555;
        case PixelKind::k565: return SDL_PIXELFORMAT_RGB565;
        case PixelKind::k8888: return SDL_PIXELFORMAT_RGB888;
        case PixelKind::kOther: break;
    }
    return SDL_PIXELFORMAT_UNKNOWN;
}

// Which widening gives SDL's own conversion of every 16-bit value into the surface's format.
template <PixelKind K>
Widening MatchingWidening(Uint32 surfaceFormat) {
    std::vector<uint16_t> every(65536);
    for (uint32_t v = 0; v < every.size(); ++v) every[v] = static_cast<uint16_t>(v);
    std::vector<uint32_t> converted(every.size());
    if (SDL_ConvertPixels(256, 256, SdlFormatOf(K), every.data(), 256 * 2, surfaceFormat, converted.data(), 256 * 4) != 0)
        return Widening::kNone;
    const auto matches = [&]<Widening W>() {
        for (uint32_t v = 0; v < every.size(); ++v)
            if ((converted[v] & 0xFFFFFF) != Widen<K, W>(static_cast<uint16_t>(v))) return false;
        return true;
    };
    if (matches.template operator()<Widening::kSdlScale>()) return Widening::kSdlScale;
    if (matches.template operator()<Widening::kShift>()) return Widening::kShift;
    if (matches.template operator()<Widening::kReplicate>()) return Widening::kReplicate;
    return Widening::kNone;
}

Widening ChooseWidening(PixelKind kind, Uint32 surfaceFormat) {
    // The window shows the low 24 bits of a 32-bit pixel; the top byte is not shown.
    if (surfaceFormat != SDL_PIXELFORMAT_RGB888 && surfaceFormat != SDL_PIXELFORMAT_ARGB8888) return Widening::kNone;
    switch (kind) {
        case PixelKind::k8888: return Widening::kCopy;
        case PixelKind::k565: return MatchingWidening<PixelKind::k565>(surfaceFormat);
        case PixelKind::k555: return MatchingWidening<PixelKind::k555>(surfaceFormat);
        case PixelKind::kOther: break;
    }
    return Widening::kNone;
}

bool IsSoftwareRenderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

}  // namespace

bool PresentDirect(Engine& engine) {
    SDL_Renderer* renderer = engine.presentation.renderer;
    const MemorySurface& back = engine.backBuffer;
    if (renderer == nullptr || back.bytes.empty()) return false;
    if (state.renderer != renderer) {
        state = DirectState{};
        state.renderer = renderer;
        // Only the software renderer draws into the window surface itself; asking any other
        // renderer's window for its surface would take the window away from it.
        if (!IsSoftwareRenderer(renderer)) state.widening = Widening::kNone;
    }
    if (state.widening == Widening::kNone && state.surface == nullptr) return false;
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    if (window == nullptr) return false;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr || surface->w != back.width || surface->h != back.height) return false;
    if (surface != state.surface || surface->format->format != state.surfaceFormat || back.kind != state.kind) {
        state.surface = surface;
        state.surfaceFormat = surface->format->format;
        state.kind = back.kind;
        state.widening = ChooseWidening(back.kind, state.surfaceFormat);
    }
    if (state.widening == Widening::kNone) return false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    auto* pixels = static_cast<uint8_t*>(surface->pixels);
    switch (state.widening) {
        case Widening::kCopy:
            for (int32_t row = 0; row < back.height; ++row)
                std::memcpy(pixels + static_cast<ptrdiff_t>(row) * surface->pitch,
                            back.bytes.data() + static_cast<ptrdiff_t>(row) * back.pitch, static_cast<size_t>(back.width) * 4);
            break;
        case Widening::kShift:
        case Widening::kReplicate:
        case Widening::kSdlScale:
            if (back.kind == PixelKind::k565) {
                WidenFrame<PixelKind::k565>(state.widening, back, pixels, surface->pitch);
            } else {
                WidenFrame<PixelKind::k555>(state.widening, back, pixels, surface->pitch);
            }
            break;
        case Widening::kUnknown:
        case Widening::kNone: break;
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return SDL_UpdateWindowSurface(window) == 0;
}

void ForgetDirectPresentation() { state = DirectState{}; }

}  // namespace display
