/*
 * Runs a fixed pool of particles: they are spawned from per-effect recipes, moved, culled to the
 * screen, handed to a sink and recycled. Clear threads every slot into a free list. Add pops a
 * slot onto the live list and Free unlinks it back. AdvanceClocks sets the emission clock that
 * gates unforced Trigger calls. Step moves every live particle, queues the visible ones and, after
 * its walk, turns each dying burst particle into a ring of new ones.
 */
#include "world/lighting/particles.h"

#include <algorithm>
#include <cmath>

namespace world::lighting {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Floor on falling speed.
constexpr double kFallLimit = -9.0;
// Cull box for screen points.
constexpr double kScreenRight = 640, kScreenBottom = 336;

// The per-effect constants: colour, particles per trigger, speed, rise, life, the emission
// threshold, the texture and whether the particles circle the effect clock's angle.
struct EffectRecipe {
    uint32_t colour;
    int count;
    double speed, rise, life, threshold;
    int mode;
    bool circling;
};

// Example of the default case, effect 7: colour (147, 135, 153), 2 particles, speed 1.1, rise 4,
// life 19, threshold 0.7, mode 3, not circling. Each channel stays within 96..255.
EffectRecipe RecipeFor(int effect) {
    switch (effect) {
        case 0: return {0xFFC040, 2, 0.6, 2.0, 18, 0.9, 1, false};   // fire sparks
        case 1: return {0x80C0FF, 3, 1.2, 1.0, 20, 0.75, 2, true};   // blue magic swirl
        case 2: return {0xFFFFFF, 2, 0.4, 1.5, 24, 0.6, 3, false};   // smoke
        case 3: return {0x60A0FF, 3, 1.0, 4.0, 16, 0.5, 2, true};    // fountain spray
        case 4: return {0x40FF60, 4, 1.5, 2.0, 14, 0.7, 1, true};    // healing ring
        case 5: return {0xFF4020, 1, 0.2, 0.5, 30, 0.3, kBurstRing, false};  // firework
        default: {
            // The rest: a colour and a shape of their own drawn from the number.
            const uint32_t r = 96 + (effect * 53) % 160, g = 96 + (effect * 97) % 160, b = 96 + (effect * 31) % 160;
            return {r << 16 | g << 8 | b, 1 + effect % 3, 0.5 + (effect % 5) * 0.3, 1.0 + effect % 4, 12.0 + effect % 10,
                    0.5 + (effect % 5) * 0.1, effect % 4, effect % 2 == 0};
        }
    }
}

}  // namespace

ParticleSystem::ParticleSystem(size_t capacity) : slots_(capacity) { Clear(); }

void ParticleSystem::Clear() {
    freeList_ = nullptr;
    // Walking backwards leaves slot 0 at the front of the free list, so the first Add takes it.
    for (size_t i = slots_.size(); i-- > 0;) {
        slots_[i].next = freeList_;
        freeList_ = &slots_[i];
    }
    head_ = nullptr;
    count_ = 0;
}

Particle* ParticleSystem::Add(const Particle& p) {
    if (freeList_ == nullptr) {
        ++dropped_;
        return nullptr;
    }
    Particle* slot = freeList_;
    freeList_ = slot->next;
    *slot = p;
    // The copy above also overwrote next, so the link is set again here.
    slot->next = head_;
    head_ = slot;
    ++count_;
    return slot;
}

// previous must be p's predecessor on the live list, or null when p is the head; Step tracks it
// for this.
void ParticleSystem::Free(Particle* p, Particle* previous) {
    if (previous == nullptr)
        head_ = p->next;
    else
        previous->next = p->next;
    p->next = freeList_;
    freeList_ = p;
    --count_;
}

void ParticleSystem::AdvanceClocks(double t) {
    // The reset happens one call after the clock reaches 1, so it reads 1 for exactly one frame.
    // With t = 0.4 the clock reads 0.4, 0.8, 1.0, then 0.4 again.
    if (emissionReached_) emission_ = 0;
    emission_ = std::min(1.0, emission_ + t);
    emissionReached_ = emission_ >= 1.0;
    effectClock_ = std::fmod(effectClock_ + 0.16 * t, 2 * kPi);
}

int ParticleSystem::Trigger(int effect, int x, int y, int level, double dx, double dy, bool force) {
    if (effect < 0) return 0;
    while (effect >= kParticleEffectCount) effect -= kParticleEffectCount;
    const EffectRecipe recipe = RecipeFor(effect);
    // For example, smoke (threshold 0.6) with t = 0.4 emits only on the frames where the clock
    // reads 0.8 and 1.0.
    if (!force && emission_ < recipe.threshold) return 0;
    int made = 0;
    for (int i = 0; i < recipe.count; ++i) {
        Particle p;
        p.mode = recipe.mode;
        p.colour = recipe.colour;
        p.tx = x;
        p.ty = y;
        p.level = level;
        p.ox = dx + random_.Real(-4, 4);
        p.oy = dy + random_.Real(-2, 2);
        p.oz = random_.Real(0, 8);
        // Circling recipes space their particles evenly from the effect clock's angle, for example
        // three particles 120 degrees apart.
        const double angle = recipe.circling ? effectClock_ + i * 2 * kPi / recipe.count : random_.Real(0, 2 * kPi);
        p.vx = recipe.speed * std::sin(angle);
        // The vertical component is halved, matching the projection's 16-pixel rows against its
        // 32-pixel columns.
        p.vy = recipe.speed * std::cos(angle) * 0.5;
        p.vz = recipe.rise + random_.Real(0, 1);
        p.life = recipe.life + random_.Real(0, 4);
        if (Add(p) != nullptr) ++made;
    }
    return made;
}

// Example: a particle on the view's tile and level with all offsets zero lands at x = 320, y = 16
// * 34 - 352 = 192. Each storey raises it by 96 pixels.
void ParticleScreenPoint(const Particle& p, const ParticleView& v, double* x, double* y) {
    *x = 32.0 * (p.tx + v.vy - v.vx - p.ty) + p.ox + v.sx + 320;
    *y = 16.0 * (p.tx + p.ty - v.vx - v.vy + 34) - 352 - kLevelHeight * (p.level - v.vz) + p.oy + v.sy - (p.oz + v.sz);
}

void ParticleSystem::Burst(const Particle& p) {
    const bool wide = p.mode == kBurstWideRing;
    // Angles 0, 0.2 … 6.2 give 32 children. They are mode 1, so they never burst again, and any
    // that find no free slot are dropped.
    for (double angle = 0; angle < 2 * kPi; angle += 0.2) {
        Particle q;
        q.mode = 1;
        q.colour = p.colour;
        q.tx = p.tx, q.ty = p.ty, q.level = p.level;
        q.ox = p.ox, q.oy = p.oy, q.oz = p.oz;
        const double speed = wide ? 4 + random_.Real(0, 3) : 4;
        q.vx = speed * std::sin(angle) + p.vx / 10;
        q.vy = speed * std::cos(angle) + p.vy / 10;
        q.vz = 3 + p.vz / 10;
        q.life = random_.Between(13, 15);
        Add(q);
    }
}

void ParticleSystem::Step(double t, const ParticleView& view, const ParticleSink& sink) {
    Particle* previous = nullptr;
    Particle* p = head_;
    // Rings are spawned only after the walk, so adding at the head cannot disturb the walk or the
    // previous pointer. New rings first move on the next Step.
    std::vector<Particle> bursts;
    while (p != nullptr) {
        // next is saved before Free relinks p.
        Particle* next = p->next;
        p->vz = std::max(kFallLimit, p->vz - t);
        // Whole storeys of height belong to the level.
        while (p->oz >= kLevelHeight) p->oz -= kLevelHeight, ++p->level;
        while (p->oz < 0 && p->level >= 0) p->oz += kLevelHeight, --p->level;
        // A particle that falls below level 0 lands and stops, and stays until its life runs out.
        if (p->level < 0) {
            p->level = 0;
            p->oz = 0;
            p->vx = p->vy = p->vz = 0;
        }
        p->ox += p->vx * t;
        p->oy += p->vy * t;
        p->oz += p->vz * t;
        double x, y;
        ParticleScreenPoint(*p, view, &x, &y);
        if (sink && x >= 0 && x < kScreenRight && y >= 0 && y < kScreenBottom) {
            // Fades over its last 8 units of life. For example, life 4 gives alpha 127, while
            // above 8 it is fully opaque.
            const uint32_t alpha = p->life > 8 ? 255u : static_cast<uint32_t>(std::max(0.0, p->life) * 31.75);
            sink(static_cast<float>(x), static_cast<float>(y), alpha << 24 | (p->colour & 0xFFFFFF),
                 static_cast<float>(p->size) / 2, p->mode < kBurstRing ? p->mode : 1);
        }
        p->life -= t;
        if (p->life <= 0) {
            // The particle is copied because Free returns its slot to the pool.
            if (p->mode == kBurstRing || p->mode == kBurstWideRing) bursts.push_back(*p);
            Free(p, previous);
        } else {
            previous = p;
        }
        p = next;
    }
    for (const Particle& b : bursts) Burst(b);
}

}  // namespace world::lighting
