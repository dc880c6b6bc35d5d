// The world's random numbers: the classic 15-bit linear congruential generator (0-32767), seeded
// explicitly so weather, particles and shakes can be replayed in tests.
#pragma once

#include <cstdint>

namespace world {

class GameRandom {
public:
    explicit GameRandom(uint32_t seed = 1) : state_(seed) {}
    void Seed(uint32_t seed) { state_ = seed; }
    int Next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }
    // Uniform in [low, high] (integers).
    int Between(int low, int high) { return high <= low ? low : low + Next() % (high - low + 1); }
    // Uniform in [low, high).
    double Real(double low, double high) { return low + (high - low) * (Next() / 32768.0); }
    // True with probability numerator / 32768.
    bool Chance(int numerator) { return Next() < numerator; }

private:
    uint32_t state_;
};

}  // namespace world
