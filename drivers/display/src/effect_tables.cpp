// The two fixed tables of the effects: the wave offsets of the rippled copy and the radial
// dissolve patterns. Both are made once, on first use, and never change.
#include <array>
#include <cmath>
#include <numbers>

#include "blitters.h"

namespace display {
namespace {

// One table step of the wave, in degrees: 256 steps make (almost exactly) one turn.
constexpr double kWaveStepDegrees = 1.4007782;
constexpr double kDissolveCentre = 7.5;
constexpr double kDissolveFullWeightPerLevel = 128.0;
constexpr int32_t kFullWeight = 256;

using WaveTable = std::array<int32_t, kWaveTableSize>;
using DissolveTable = std::array<int32_t, kDissolvePatterns * kDissolveSize * kDissolveSize>;

WaveTable MakeWaveTable() {
    WaveTable table{};
    for (int32_t i = 0; i < kWaveTableSize; ++i) {
        const double radians = i * kWaveStepDegrees * std::numbers::pi / 180.0;
        table[static_cast<size_t>(i)] = static_cast<int32_t>(kWaveReach * std::sin(radians));
    }
    return table;
}

DissolveTable MakeDissolveTable() {
    DissolveTable table{};
    // The corners of the 16 x 16 cell are this far from its centre: weight 0 there.
    const double reach = kDissolveCentre * std::numbers::sqrt2;
    for (int32_t k = 0; k < kDissolvePatterns; ++k) {
        for (int32_t r = 0; r < kDissolveSize; ++r) {
            for (int32_t c = 0; c < kDissolveSize; ++c) {
                const double d = std::hypot(r - kDissolveCentre, c - kDissolveCentre);
                const auto weight = static_cast<int32_t>(kDissolveFullWeightPerLevel * k * (1.0 - d / reach));
                table[static_cast<size_t>((k * kDissolveSize + r) * kDissolveSize + c)] =
                    std::min(kFullWeight, std::max(0, weight));
            }
        }
    }
    return table;
}

}  // namespace

int32_t WaveOffset(int32_t index) {
    static const WaveTable table = MakeWaveTable();
    return table[static_cast<size_t>(index & (kWaveTableSize - 1))];
}

int32_t DissolveWeight(int32_t level, int32_t row, int32_t column) {
    static const DissolveTable table = MakeDissolveTable();
    const int32_t k = level & (kDissolvePatterns - 1);
    const int32_t r = row & (kDissolveSize - 1), c = column & (kDissolveSize - 1);
    return table[static_cast<size_t>((k * kDissolveSize + r) * kDissolveSize + c)];
}

}  // namespace display
