// Particles: short-lived points of light (rain, sparks, smoke) that fall, burst and fade, drawn by
// the driver's particle pass. Memory comes from a fixed block of slots; when every slot is in use
// new particles are dropped rather than the block grown in the middle of a frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "world/lighting/game_random.h"

namespace world::lighting {

inline constexpr int kParticleEffectCount = 100;
inline constexpr int kBurstRing = 100, kBurstWideRing = 101;
inline constexpr int kDefaultParticleSize = 7;
inline constexpr size_t kParticleCapacity = 4096;
inline constexpr double kLevelHeight = 96.0;

struct Particle {
    int mode = 0;  // 0-99 texture number; 100 and 101 burst into a ring when they die
    double life = 0;
    uint32_t colour = 0xFFFFFF;
    int tx = 0, ty = 0, level = 0;
    double ox = 0, oy = 0, oz = 0;
    double vx = 0, vy = 0, vz = 0;
    int size = kDefaultParticleSize;
    bool silent = false;
    Particle* next = nullptr;  // allocator and list link
};

// Where the view stands, for turning particle positions into screen points.
struct ParticleView {
    int vx = 0, vy = 0, vz = 0;
    double sx = 0, sy = 0, sz = 0;
};

// What a particle that lies inside the view is queued as (the driver's particle entry).
using ParticleSink = std::function<void(float x, float y, uint32_t colour, float halfSize, int texture)>;

class ParticleSystem {
public:
    explicit ParticleSystem(size_t capacity = kParticleCapacity);
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // A new particle, nullptr (and nothing added) when the block is full.
    Particle* Add(const Particle& p);
    size_t Count() const { return count_; }
    size_t Capacity() const { return slots_.size(); }
    size_t Dropped() const { return dropped_; }
    void Clear();
    template <typename F>
    void ForEach(F f) const {
        for (const Particle* p = head_; p != nullptr; p = p->next) f(*p);
    }

    // Particle effect n (above 99 reduced by 100 until below 100) at a tile and level with pixel
    // offsets; rate-limited by the emission clock unless forced. Returns the particles made.
    int Trigger(int effect, int x, int y, int level, double dx, double dy, bool force);
    // The clocks: the emission clock grows by t up to 1 and restarts after a frame that reached 1;
    // the effect clock grows by 0.16 per unit.
    void AdvanceClocks(double t);
    double EmissionClock() const { return emission_; }

    // One frame: motion, culling, queuing visible particles, life, bursts and freeing.
    void Step(double t, const ParticleView& view, const ParticleSink& sink);

    GameRandom& Random() { return random_; }

private:
    void Free(Particle* p, Particle* previous);
    void Burst(const Particle& p);

    std::vector<Particle> slots_;
    Particle* freeList_ = nullptr;
    Particle* head_ = nullptr;
    size_t count_ = 0, dropped_ = 0;
    double emission_ = 0, effectClock_ = 0;
    bool emissionReached_ = false;
    GameRandom random_{7};
};

// The screen point of a particle (before the 0-640 x 0-336 cull).
void ParticleScreenPoint(const Particle& p, const ParticleView& view, double* x, double* y);

}  // namespace world::lighting
