// The attached effects of the demo world and their pictures (image group 12, one 64 x 64 cell per
// frame): the sparkle and smoke a script may attach, the flash of a struck character, the two blood
// drops of a wounded one, the glow of a marked player and the two alignment auras.
#include <algorithm>
#include <cmath>
#include <string>

#include "canvas.h"
#include "datakit.h"
#include "demo_effects.h"
#include "world/entities/entity_channels.h"
#include "world/entities/frame_pass.h"

namespace datakit {
namespace {

using client::data::Effect;

constexpr int kEffectGroup = 12, kCell = 64;
constexpr double kPi = 3.14159265358979323846;

// Blend codes of an effect frame (the drawing turns them into its draw types).
enum BlendCode : uint8_t { kKeyed = 0, kTranslucent = 1, kAdditive = 3 };

// How a frame is painted: `f` of `frames`, on a cell whose centre is the entity's middle.
using Painter = void (*)(Canvas& c, int f, int frames);

struct EffectPlan {
    int number;
    const char* what;
    int frames;
    int16_t tempo;       // larger is slower; about 110 shows a frame for a tenth of a second
    uint8_t blend;
    uint8_t strength;    // alpha of a translucent frame
    bool behind;         // drawn behind the entity as well as in front
    bool loops;          // runs until detached; otherwise the last frame ends it
    int offsetX;         // where the cell stands against the entity, in pixels
    int riseY;           // pixels the cell moves per frame (negative: up)
    int firstPicture;
    Painter paint;
};

void PaintSparkle(Canvas& c, int f, int frames) {
    const double k = 1.0 - static_cast<double>(f) / frames;
    for (int s = 0; s < 3; ++s) {
        const double x = 20 + s * 12 + 4 * std::sin(f + s), y = 24 + s * 7.0;
        const double r = 2 + 5 * k;
        c.Line(x - r, y, x + r, y, 1.2, {255, 230, 120});
        c.Line(x, y - r, x, y + r, 1.2, {255, 230, 120});
        c.Ball(x, y, 1.5, 1.5, {255, 255, 220}, {240, 200, 90});
    }
}

void PaintSmoke(Canvas& c, int f, int frames) {
    const double k = static_cast<double>(f + 1) / frames;
    for (int puff = 0; puff < 3; ++puff) {
        const double r = 6 + 10 * k + puff * 2;
        c.Ball(24 + puff * 8, 44 - 14 * k - puff * 5, r, r * 0.8, {170, 170, 175}, {90, 90, 100});
    }
}

void PaintFlash(Canvas& c, int f, int frames) {
    // A burst that opens and fades: drawn additively, darker pixels add less.
    const double k = static_cast<double>(f + 1) / frames, fade = 1.0 - 0.8 * k;
    for (int ring = 3; ring >= 0; --ring) {
        const double r = (6 + 24 * k) * (ring + 1) / 4;
        c.Ball(32, 32, r, r, Scale({200, 220, 255}, fade * (4 - ring) / 4), Scale({90, 120, 255}, fade * (4 - ring) / 4));
    }
    for (int ray = 0; ray < 8; ++ray) {
        const double a = ray * kPi / 4 + f * 0.2, len = 10 + 20 * k;
        c.Line(32, 32, 32 + std::cos(a) * len, 32 + std::sin(a) * len, 1.5, Scale({255, 255, 255}, fade));
    }
}

void PaintBloodDrop(Canvas& c, int f, int frames) {
    // The drop falls through the first frames and splashes on the last.
    if (f + 1 < frames) {
        c.Ball(32, 30 + 2.0 * f, 2.2, 3.2, {200, 20, 20}, {110, 0, 0});
    } else {
        c.Ball(32, 44, 6, 2, {170, 10, 10}, {90, 0, 0});
        c.Ball(26, 42, 1.5, 1.5, {190, 20, 20}, {110, 0, 0});
        c.Ball(38, 42, 1.5, 1.5, {190, 20, 20}, {110, 0, 0});
    }
}

void PaintRing(Canvas& c, int f, int frames, Colour hot, Colour cool) {
    // A ring at the feet that swells and shrinks once per loop.
    const double pulse = 0.5 + 0.5 * std::sin(2 * kPi * f / frames);
    for (int ring = 3; ring >= 0; --ring) {
        const double rx = 14 + ring * 3 + 3 * pulse, ry = rx * 0.45;
        const double strength = (0.35 + 0.4 * pulse) * (4 - ring) / 4;
        c.Ball(32, 52, rx, ry, Scale(hot, strength), Scale(cool, strength));
    }
    c.Ball(32, 52, 9, 4, {0, 0, 0}, {0, 0, 0});  // the middle stays clear: black adds nothing
}

void PaintGlow(Canvas& c, int f, int frames) { PaintRing(c, f, frames, {255, 210, 110}, {150, 90, 20}); }
void PaintGoodAura(Canvas& c, int f, int frames) { PaintRing(c, f, frames, {120, 190, 255}, {30, 60, 160}); }
void PaintEvilAura(Canvas& c, int f, int frames) { PaintRing(c, f, frames, {255, 90, 70}, {130, 20, 10}); }

const EffectPlan kPlans[] = {
    {0, "sparkle", 8, 110, kKeyed, 0, false, false, 0, -2, 1, PaintSparkle},
    {1, "smoke", 8, 130, kTranslucent, 140, true, false, 0, -1, 9, PaintSmoke},
    {world::kFlashEffect, "flash", 6, 90, kAdditive, 0, false, false, 0, 0, 17, PaintFlash},
    {world::kBloodEffectA, "blood drop", 6, 100, kKeyed, 0, false, false, -8, 0, 23, PaintBloodDrop},
    {world::kBloodEffectB, "blood drop", 6, 100, kKeyed, 0, false, false, 8, 0, 23, PaintBloodDrop},
    {world::kGlowEffect, "glow", 8, 150, kAdditive, 0, true, true, 0, 0, 29, PaintGlow},
    {world::kGlowEffect + 1, "good aura", 8, 170, kAdditive, 0, true, true, 0, 0, 37, PaintGoodAura},
    {world::kGlowEffect + 2, "evil aura", 8, 170, kAdditive, 0, true, true, 0, 0, 45, PaintEvilAura},
};

Effect Build(const EffectPlan& plan) {
    Effect e;
    e.tempo = plan.tempo;
    e.attachValue = 1;
    e.drawnBehind = plan.behind ? 1 : 0;
    for (int f = 0; f < plan.frames; ++f) {
        e.picture[f] = plan.firstPicture + f;
        e.blendCode[f] = plan.blend;
        e.frameByteA[f] = plan.strength;
        e.offsetX[f] = static_cast<uint8_t>(128 + plan.offsetX);
        e.offsetY[f] = static_cast<uint8_t>(128 + plan.riseY * f);
        e.nextRule[f] = client::data::kNextFrame;
    }
    // The last frame either starts the loop again or ends the effect.
    const int last = plan.frames - 1;
    if (plan.loops) {
        e.nextRule[last] = client::data::kJumpToFrame;
        e.jumpTarget[last] = 0;
    } else {
        e.nextRule[last] = client::data::kStayOnFrame;
    }
    return e;
}

bool WriteEffectArt(const DemoPaths& paths, std::string* error) {
    for (const EffectPlan& plan : kPlans) {
        if (plan.number == world::kBloodEffectB) continue;  // shares the first drop's pictures
        for (int f = 0; f < plan.frames; ++f) {
            Canvas c(kCell, kCell);
            plan.paint(c, f, plan.frames);
            if (!SavePicture(paths.installation, kEffectGroup, plan.firstPicture + f, c, plan.what, error)) return false;
        }
    }
    return true;
}

}  // namespace

std::vector<Effect> DemoEffects() {
    int count = 0;
    for (const EffectPlan& plan : kPlans) count = std::max(count, plan.number + 1);
    std::vector<Effect> effects(static_cast<size_t>(count));
    for (const EffectPlan& plan : kPlans) effects[static_cast<size_t>(plan.number)] = Build(plan);
    return effects;
}

}  // namespace datakit

QUORIN_DEMO_WRITER(effect_art, 21, &datakit::WriteEffectArt);
