// The light lattice: the client's colour for every node of the display driver's light grid. Each
// frame the base buffer starts at the ambient grey, lights placed on the map spread over the nodes
// by rays that stop at walls, and the buffers go to the driver (filtered when asked, tinted while
// the own character is dead).
//
// Buffers hold one 0xAARRGGBB word per node, the order the driver's light blending reads. (Filled
// byte by byte as red, green, blue, alpha they would read back as 0xAABBGGRR and a red light would
// show blue.)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "drivers/display_driver.h"

namespace world::lighting {

inline constexpr int kLatticeSide = 64;
// Only these lattice columns and rows carry light.
inline constexpr int kFirstLitCell = 1, kLastLitCell = 56;
// Lattice column of the view origin's tile: a = x - vx + 17.
inline constexpr int kLatticeOriginOffset = 17;
inline constexpr int kOcclusionSide = 59;
inline constexpr int kFixedRays = 8;
inline constexpr int kRays = 128, kRaysHighQuality = 256;
inline constexpr double kSmallestRadius = 0.1;

enum LightKind : int {
    kLightBase = 0,
    kLightTranslucent = 1,
    kLightAdditive = 2,
};

struct Light {
    int kind = kLightBase;
    int a = 0, b = 0;    // lattice column and row of the tile
    int dx = 0, dy = 0;  // pixel offsets within the tile
    int red = 0, green = 0, blue = 0;  // negative values darken
    double radius = 0;
    int alpha = 0;  // kind 1: the alpha amount added
};

struct RayDirection {
    double u, v;
};

// The 8 fixed directions and then `count` directions around the circle, each scaled so one step moves
// one unit in the sum of both axes.
std::vector<RayDirection> BuildRayTable(int count);

inline uint32_t PackColour(int red, int green, int blue, int alpha = 0) {
    return static_cast<uint32_t>(alpha) << 24 | static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 |
           static_cast<uint32_t>(blue);
}
inline int RedOf(uint32_t c) { return static_cast<int>(c >> 16 & 0xFF); }
inline int GreenOf(uint32_t c) { return static_cast<int>(c >> 8 & 0xFF); }
inline int BlueOf(uint32_t c) { return static_cast<int>(c & 0xFF); }
inline int AlphaOf(uint32_t c) { return static_cast<int>(c >> 24); }

// The ambient grey of a (smoothed) darkness level: 255 for darkness 0 and 1, 0 at 6.
int AmbientGrey(double darkness);

class LightLattice {
public:
    LightLattice();

    // From the driver's node list; nodes outside the 64 x 64 table are ignored.
    void Build(const drivers::LightGridNode* nodes, int count);
    bool Built() const { return nodeCount_ > 0; }
    int NodeCount() const { return nodeCount_; }
    int NodeAt(int a, int b) const {
        return a < 0 || b < 0 || a >= kLatticeSide || b >= kLatticeSide ? -1 : table_[a][b];
    }
    void SetHighQuality(bool on);
    int RayCount() const { return static_cast<int>(rays_.size()); }

    // The occlusion grid: cell (i, j) = tile (vx + i - 17, vy + j - 17), the same indices as the lattice.
    void ClearOcclusion();
    void SetOccluded(int i, int j, bool on);
    bool Occluded(int i, int j) const {
        return i >= 0 && j >= 0 && i < kOcclusionSide && j < kOcclusionSide && occlusion_[i * kOcclusionSide + j] != 0;
    }

    // A new frame: the base buffer at the ambient grey, the other two unused.
    void BeginFrame(int ambientRed, int ambientGreen, int ambientBlue);
    // Lighting is inactive while the ambient is full white on every channel.
    bool LightingActive() const { return !(ambient_[0] == 255 && ambient_[1] == 255 && ambient_[2] == 255); }

    // Places a light; false when it was rejected (outside the lattice, too small, or an ordinary
    // light in full daylight).
    bool Place(const Light& light);
    // A light that shines away from a wall towards (dirX, dirY); base buffer only.
    bool PlaceDirectional(const Light& light, int dirX, int dirY);

    // Filter (when on) and the dead tint, then the buffers to the driver (the caller queues the
    // particles and runs the light pass after).
    struct Output {
        drivers::LbAssignColorsFn assignColors = nullptr;
        drivers::LbAdditiveFn additive = nullptr;
    };
    void Finish(bool filter, bool dead);
    void Hand(const Output& out) const;

    // Footprints: the nodes a light's rays reach and the weight each gets depend only on where the
    // light stands, its radius and direction, the rays and the occlusion grid, not on its colour or
    // on other lights. They are kept from frame to frame, so a light that stays where it is costs
    // one pass over its nodes instead of a walk along every ray; a change of the rays or of the
    // occlusion grid forgets them all. Off, every light walks its rays (the same colours).
    void SetFootprintCache(bool on);
    size_t CachedFootprints() const { return footprints_.size(); }

    const std::vector<uint32_t>& Base() const { return base_; }
    const std::vector<uint32_t>& Translucent() const { return translucent_; }
    const std::vector<uint32_t>& Additive() const { return additive_; }
    bool TranslucentUsed() const { return translucentUsed_; }
    bool AdditiveUsed() const { return additiveUsed_; }
    uint32_t BaseAt(int a, int b) const {
        const int n = NodeAt(a, b);
        return n < 0 ? 0 : base_[static_cast<size_t>(n)];
    }

private:
    struct FootprintKey {
        int a, b, dx, dy, dirX, dirY;
        uint64_t radiusBits;
        bool operator==(const FootprintKey&) const = default;
    };
    struct FootprintHash {
        size_t operator()(const FootprintKey& k) const;
    };
    struct Footprint {
        std::vector<uint32_t> entries;  // node << 16 | weight (0 .. 256)
        uint64_t lastFrame = 0;
    };

    std::vector<uint32_t>* BufferFor(int kind);
    // Calls visit(node, weight) once for every node the light's rays reach.
    template <typename Visit>
    void Walk(const Light& light, int dirX, int dirY, Visit&& visit);
    void AddTo(std::vector<uint32_t>& buffer, int node, int weight, const Light& light) const;
    void ForgetFootprints();
    void Filter(std::vector<uint32_t>& buffer);
    bool Accepts(const Light& light) const;

    std::array<std::array<int16_t, kLatticeSide>, kLatticeSide> table_{};
    std::vector<drivers::LightGridNode> nodes_;
    int nodeCount_ = 0;
    std::vector<RayDirection> rays_;
    std::array<uint8_t, kOcclusionSide * kOcclusionSide> occlusion_{};
    std::vector<uint32_t> base_, translucent_, additive_, scratch_;
    std::vector<uint32_t> marks_;  // serial of the last light that touched each node
    uint32_t serial_ = 0;
    std::unordered_map<FootprintKey, Footprint, FootprintHash> footprints_;
    bool cacheFootprints_ = true;
    uint64_t frame_ = 0;
    bool translucentUsed_ = false, additiveUsed_ = false;
    std::array<int, 3> ambient_{255, 255, 255};
};

}  // namespace world::lighting
