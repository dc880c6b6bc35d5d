// The particle list and its drawing. Each particle is a square of side 2 s around (x, y) showing
// its whole texture, filtered linearly, times the particle's colour; the result is added to the
// screen weighted by the colour's alpha (source alpha / one), so particles glow and never darken.
#include "particles.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "blit_pixels.h"
#include "engine.h"
#include "image_cache.h"
#include "light_entries.h"

namespace display {
namespace {

struct Particle {
    float x, y, halfSize;
    uint32_t colour;  // 0xAARRGGBB
    int32_t texture;
};

// Image numbers run to 1023; texture numbers past that name no image.
constexpr int32_t kLastTexture = kImageNumbers - 1 - kParticleTextureFirst;
// A frame never queues this many; a caller that queues without ever running the light pass stops
// here instead of growing the list without bound.
constexpr size_t kMostQueued = size_t{1} << 16;
// After a frame, a list holding more than three times what it drew, and more than this, is given
// back: one busy frame does not keep its memory for the rest of the session.
constexpr size_t kKeptCapacity = 409;
constexpr size_t kKeptOverUse = 3;

constexpr int32_t kChannelMax8 = 255;
constexpr int32_t kFilterOne = 256;  // fixed-point 1.0 of the texture filter weights
constexpr int32_t kNotQueued = 0;
constexpr int32_t kQueued = 1;

std::vector<Particle> particles;

int32_t ColourChannel(uint32_t colour, int c) {
    constexpr int kShift[4] = {16, 8, 0, 24};
    return static_cast<int32_t>((colour >> kShift[c]) & 0xFF);
}

// Linear filtering of the texture: for one texel coordinate t (texel centres at + 0.5), the two
// texels on either side (edges clamped) and the fixed-point weight of the second.
struct FilterTap {
    int32_t first, second, weight;
};

FilterTap TapAt(double t, int32_t size) {
    const double u = t - 0.5;
    const double u0 = std::floor(u);
    const auto clamp = [&](double x) { return static_cast<int32_t>(std::clamp<double>(x, 0, size - 1)); };
    return {clamp(u0), clamp(u0 + 1), static_cast<int32_t>((u - u0) * kFilterOne)};
}

template <PixelKind K>
void DrawParticle(const PixelView& view, const PixelView& texture, const Particle& p) {
    using T = FormatTraits<K>;
    using Pixel = typename T::Pixel;
    const double size = 2.0 * p.halfSize;
    const double left = std::min<double>(p.x - p.halfSize, p.x + p.halfSize);
    const double right = std::max<double>(p.x - p.halfSize, p.x + p.halfSize);
    const double top = std::min<double>(p.y - p.halfSize, p.y + p.halfSize);
    const double bottom = std::max<double>(p.y - p.halfSize, p.y + p.halfSize);
    // Pixels whose centre lies inside, right and bottom edges excluded.
    const auto firstCol = static_cast<int32_t>(std::clamp<double>(std::ceil(left - 0.5), 0, view.width));
    const auto endCol = static_cast<int32_t>(std::clamp<double>(std::ceil(right - 0.5), 0, view.width));
    const auto firstRow = static_cast<int32_t>(std::clamp<double>(std::ceil(top - 0.5), 0, view.height));
    const auto endRow = static_cast<int32_t>(std::clamp<double>(std::ceil(bottom - 0.5), 0, view.height));
    int32_t colour[4];
    for (int c = 0; c < 4; ++c) colour[c] = ColourChannel(p.colour, c);
    if (colour[3] == 0 || firstCol >= endCol || firstRow >= endRow) return;
    // Texture (0, 0) sits at (x - s, y - s) and (1, 1) at (x + s, y + s), also when s is negative.
    const double originX = p.x - p.halfSize, originY = p.y - p.halfSize;
    // The columns' taps are the same on every row: worked out once per particle.
    thread_local std::vector<FilterTap> columns;
    columns.resize(static_cast<size_t>(endCol - firstCol));
    for (int32_t col = firstCol; col < endCol; ++col)
        columns[static_cast<size_t>(col - firstCol)] = TapAt((col + 0.5 - originX) / size * texture.width, texture.width);
    const auto textureRow = [&](int32_t y) {
        return reinterpret_cast<const Pixel*>(texture.base + static_cast<ptrdiff_t>(y) * texture.pitch);
    };
    for (int32_t row = firstRow; row < endRow; ++row) {
        Pixel* pixels = reinterpret_cast<Pixel*>(view.base + static_cast<ptrdiff_t>(row) * view.pitch);
        const FilterTap v = TapAt((row + 0.5 - originY) / size * texture.height, texture.height);
        const Pixel* upper = textureRow(v.first);
        const Pixel* lower = textureRow(v.second);
        for (int32_t col = firstCol; col < endCol; ++col) {
            const FilterTap& u = columns[static_cast<size_t>(col - firstCol)];
            const Pixel a = upper[u.first], b = upper[u.second], c0 = lower[u.first], d0 = lower[u.second];
            const uint32_t d = pixels[col];
            pixels[col] = static_cast<Pixel>(MapChannels<K>([&](int c, int32_t maximum) {
                const int32_t top = Channel8<K>(a, c) * (kFilterOne - u.weight) + Channel8<K>(b, c) * u.weight;
                const int32_t bottom = Channel8<K>(c0, c) * (kFilterOne - u.weight) + Channel8<K>(d0, c) * u.weight;
                const int32_t texel = (top * (kFilterOne - v.weight) + bottom * v.weight) / (kFilterOne * kFilterOne);
                const int32_t added = texel * colour[c] * colour[3] / (kChannelMax8 * kChannelMax8);
                return std::min(maximum, ChannelOf<K>(d, c) + (added >> (8 - T::kBits[c])));
            }));
        }
    }
}

bool Drawable(const Particle& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.halfSize) && p.halfSize != 0;
}

}  // namespace

int32_t LbParticle(float x, float y, uint32_t colour, float halfSize, int32_t texture, int32_t, int32_t, int32_t) {
    if (!TheEngine().features3D) return kNotQueued;
    if (texture < 0 || texture > kLastTexture || particles.size() >= kMostQueued) return kNotQueued;
    particles.push_back({x, y, halfSize, colour, texture});
    // Start reading the texture now, so it is there by the time the frame draws.
    UseImage(kParticleTextureGroup, kParticleTextureFirst + texture);
    return kQueued;
}

void DrawParticles(const PixelView& view) {
    const size_t drawn = particles.size();
    if (!view.Empty()) {
        int32_t boundTexture = -1;
        const ImageEntry* image = nullptr;
        for (const Particle& p : particles) {
            if (p.texture != boundTexture) {
                boundTexture = p.texture;
                image = UseImage(kParticleTextureGroup, kParticleTextureFirst + p.texture);
                if (image != nullptr && (image->surface.bytes.empty() || image->surface.kind != view.kind)) {
                    image = nullptr;
                }
            }
            // Particles whose texture is not ready (still being read, or missing) are left out.
            if (image == nullptr || !Drawable(p)) continue;
            const PixelView texture = const_cast<MemorySurface&>(image->surface).View();
            ForFormat(view.kind, [&]<PixelKind K>() { DrawParticle<K>(view, texture, p); });
        }
    }
    particles.clear();
    if (particles.capacity() > kKeptOverUse * drawn && particles.capacity() > kKeptCapacity) {
        std::vector<Particle>().swap(particles);
    }
}

size_t QueuedParticleCount() { return particles.size(); }
size_t ParticleListCapacity() { return particles.capacity(); }

void ReleaseParticles() { std::vector<Particle>().swap(particles); }

}  // namespace display
