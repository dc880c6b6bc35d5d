/*
 * Lights a lattice of nodes by casting rays from each light and adding weighted colour to one of
 * three buffers. Build maps lattice cells to node numbers, and BeginFrame refills the base buffer
 * with the ambient colour. Place or PlaceDirectional walks the rays, Finish optionally smooths and
 * dims, and Hand passes the buffers out, in that order each frame. Walks can be cached as
 * footprints, which are lists of node and weight, keyed by the light's geometry. A change of
 * nodes, ray table or occlusion clears the cache, because stored node numbers and weights would no
 * longer hold.
 */
#include "world/lighting/light_lattice.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace world::lighting {
namespace {

// These eight axis and diagonal directions come first in every ray table. The diagonals already
// have |u| + |v| = 1, like the generated rays.
constexpr RayDirection kFixed[kFixedRays] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}, {-0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}, {0.5, -0.5}};
constexpr double kPi = 3.14159265358979323846;
// After the first occluding cell a ray keeps 0.8 of its strength, then loses 0.4 per node.
constexpr double kOccludedStrength = 0.8;
constexpr double kOccludedLoss = 0.4;
// Footprints kept at most, and how many may stay past a frame that did not use them.
constexpr size_t kMostFootprints = 1024;
constexpr size_t kKeptFootprints = 256;

int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }
// Half away from zero, as lround, without its library call (this runs once per ray step). The
// difference between a value and its truncation is exact, so the result equals lround's for every
// value in int range.
inline int Round(double v) {
    const int whole = static_cast<int>(v);
    const double rest = v - whole;
    return rest >= 0.5 ? whole + 1 : rest <= -0.5 ? whole - 1 : whole;
}

}  // namespace

// Each generated ray is scaled so that |u| + |v| = 1, so a step moves one unit in taxicab
// distance: angle 0 gives (0, 1), and 45 degrees gives about (0.5, 0.5). The table holds
// kFixedRays + count entries.
std::vector<RayDirection> BuildRayTable(int count) {
    std::vector<RayDirection> rays(kFixed, kFixed + kFixedRays);
    for (int i = 0; i < count; ++i) {
        const double theta = i * 2 * kPi / count;
        const double s = std::sin(theta), c = std::cos(theta);
        const double sum = std::fabs(s) + std::fabs(c);
        rays.push_back({s / sum, c / sum});
    }
    return rays;
}

// Darkness 1 gives 255, darkness 3 gives 151, and darkness 0 clamps to 255.
int AmbientGrey(double darkness) { return Clamp255(static_cast<int>(307 - 52 * darkness)); }

LightLattice::LightLattice() {
    // -1 marks a lattice cell without a node.
    for (auto& column : table_) column.fill(-1);
    rays_ = BuildRayTable(kRays);
}

void LightLattice::Build(const drivers::LightGridNode* nodes, int count) {
    for (auto& column : table_) column.fill(-1);
    nodes_.assign(nodes, nodes + std::max(count, 0));
    nodeCount_ = 0;
    for (int n = 0; n < count; ++n) {
        const int a = nodes[n].column, b = nodes[n].row;
        if (a < 0 || b < 0 || a >= kLatticeSide || b >= kLatticeSide) continue;
        // Nodes outside the lattice keep buffer slots but cannot be reached through NodeAt. When
        // two nodes share a cell, the later one wins.
        table_[a][b] = static_cast<int16_t>(n);
    }
    nodeCount_ = std::max(count, 0);
    base_.assign(static_cast<size_t>(nodeCount_), 0);
    translucent_.assign(base_.size(), 0);
    additive_.assign(base_.size(), 0);
    scratch_.assign(base_.size(), 0);
    marks_.assign(base_.size(), 0);
    ForgetFootprints();
}

void LightLattice::SetHighQuality(bool on) {
    rays_ = BuildRayTable(on ? kRaysHighQuality : kRays);
    ForgetFootprints();
}

void LightLattice::BeginFrame(int r, int g, int b) {
    // Footprints of lights gone from view (a light that moves leaves one behind every frame) go
    // once there are many.
    ++frame_;
    // Pruning starts only above 256 footprints. It drops those not used in the frame that just
    // ended; frame_ is already incremented, so nothing has used the new frame yet.
    if (footprints_.size() > kKeptFootprints)
        std::erase_if(footprints_, [&](const auto& entry) { return entry.second.lastFrame + 1 < frame_; });
    ambient_ = {Clamp255(r), Clamp255(g), Clamp255(b)};
    std::fill(base_.begin(), base_.end(), PackColour(ambient_[0], ambient_[1], ambient_[2]));
    translucentUsed_ = additiveUsed_ = false;
}

std::vector<uint32_t>* LightLattice::BufferFor(int kind) {
    switch (kind) {
        case kLightBase: return &base_;
        case kLightTranslucent:
            // The translucent and additive buffers are cleared lazily, only in frames that place
            // such a light. The used flags also tell Finish and Hand which buffers to process.
            if (!translucentUsed_) std::fill(translucent_.begin(), translucent_.end(), 0u);
            translucentUsed_ = true;
            return &translucent_;
        case kLightAdditive:
            if (!additiveUsed_) std::fill(additive_.begin(), additive_.end(), 0u);
            additiveUsed_ = true;
            return &additive_;
        default: return nullptr;
    }
}

bool LightLattice::Accepts(const Light& light) const {
    if (light.a < kFirstLitCell || light.a > kLastLitCell || light.b < kFirstLitCell || light.b > kLastLitCell) return false;
    if (NodeAt(light.a, light.b) < 0) return false;
    // The negated comparison also rejects a NaN radius.
    if (!(light.radius >= kSmallestRadius) || !std::isfinite(light.radius)) return false;
    if (light.kind < kLightBase || light.kind > kLightAdditive) return false;
    const bool darkens = light.red < 0 || light.green < 0 || light.blue < 0;
    // A base light that only brightens is dropped while lighting is inactive. Darkening lights
    // still apply.
    if (light.kind == kLightBase && !darkens && !LightingActive()) return false;
    return true;
}

// The weight runs from 0 to 256. For example, weight 128 with red 100 adds 50 to red. Alpha
// changes only for translucent lights.
void LightLattice::AddTo(std::vector<uint32_t>& buffer, int node, int weight, const Light& light) const {
    uint32_t& word = buffer[static_cast<size_t>(node)];
    const int r = Clamp255(RedOf(word) + weight * light.red / 256);
    const int g = Clamp255(GreenOf(word) + weight * light.green / 256);
    const int b = Clamp255(BlueOf(word) + weight * light.blue / 256);
    int a = AlphaOf(word);
    if (light.kind == kLightTranslucent) a = Clamp255(a + weight * light.alpha / 256);
    word = PackColour(r, g, b, a);
}

bool LightLattice::Place(const Light& light) { return PlaceDirectional(light, 0, 0); }

template <typename Visit>
void LightLattice::Walk(const Light& light, int dirX, int dirY, Visit&& visit) {
    const bool directional = dirX != 0 || dirY != 0;
    // Each walk gets a new serial, so earlier marks stop counting without clearing the whole
    // array.
    ++serial_;
    if (serial_ == 0) {  // wrapped: no node may look already touched
        std::fill(marks_.begin(), marks_.end(), 0u);
        serial_ = 1;
    }
    const auto reach = [&](int node, double falloff) {
        marks_[static_cast<size_t>(node)] = serial_;
        visit(node, static_cast<int>(std::clamp(falloff, 0.0, 1.0) * 256));
    };
    const double r = light.radius;
    // The sub-tile offsets shift the start point. With dx = dy = 0, it is (a + 1, b + 0.5).
    const double A0 = light.a + 0.5 + light.dx / 64.0 + (light.dy + 16) / 32.0;
    const double B0 = light.b + (light.dy + 16) / 32.0 - light.dx / 64.0;
    const double spread = std::abs(dirX) + std::abs(dirY);
    for (const RayDirection& ray : rays_) {
        double A = A0, B = B0, J = 1.0, F = 1.0;
        int node = NodeAt(static_cast<int>(A), static_cast<int>(B));
        if (node < 0) continue;
        bool first = true;
        for (;;) {
            // Each light adds to a node once, the start node included (every ray starts there).
            if (marks_[static_cast<size_t>(node)] != serial_) reach(node, first ? 1.0 : F);
            first = false;
            A += ray.u;
            B += ray.v;
            const int ra = Round(A), rb = Round(B);
            node = NodeAt(ra, rb);
            if (node < 0) break;
            // Strength drops to 0.8 at the first occluded cell, then by 0.4 for each node after
            // it. The ray ends once strength reaches zero.
            if (J < 1.0) {
                J -= kOccludedLoss;
                if (J <= 0) break;
            } else if (Occluded(ra, rb)) {
                J = kOccludedStrength;
            }
            const double dA = ra - A0, dB = rb - B0;
            // The cutoff is square: each axis is compared with the radius on its own.
            if (std::fabs(dA) > r || std::fabs(dB) > r) break;
            // A node another ray already lit is passed through without adding light again.
            if (marks_[static_cast<size_t>(node)] == serial_) {
                first = false;
                continue;
            }
            // The falloff is the product of the linear falloffs on the two axes. For example, r 4,
            // dA 2, dB 1 and J 1 give 0.5 × 0.75 = 0.375, which reach turns into weight 96 on the
            // next pass through the loop.
            F = (1 - std::fabs(dB) / r) * (1 - std::fabs(dA) / r) * J;
            if (directional) {
                // The projection onto the direction is divided by |dirX| + |dirY|. Nodes at or
                // behind the light are marked, so no other ray lights them either. In front, the
                // occlusion strength is applied a second time.
                const double facing = (dirX * dA + dirY * dB) / spread;
                // Nothing behind the wall; in front the light keeps at most its own colour.
                if (facing <= 0) {
                    marks_[static_cast<size_t>(node)] = serial_;
                    continue;
                }
                F *= J * std::min(facing, 1.0);
            }
        }
    }
}

bool LightLattice::PlaceDirectional(const Light& light, int dirX, int dirY) {
    const bool directional = dirX != 0 || dirY != 0;
    if (!Accepts(light)) return false;
    // Directional lights always go to the base buffer, whatever their kind.
    std::vector<uint32_t>* buffer = BufferFor(directional ? kLightBase : light.kind);
    if (buffer == nullptr) return false;
    const auto add = [&](int node, int weight) { AddTo(*buffer, node, weight, light); };
    if (!cacheFootprints_) {
        Walk(light, dirX, dirY, add);
        return true;
    }
    // The radius is compared by its bits. Colour and kind are not in the key, because they are
    // applied when a footprint is replayed through add.
    const FootprintKey key{light.a, light.b, light.dx, light.dy, dirX, dirY, std::bit_cast<uint64_t>(light.radius)};
    auto found = footprints_.find(key);
    if (found == footprints_.end()) {
        // A frame of very many different lights walks the ones past the limit every time rather
        // than keeping them all.
        if (footprints_.size() >= kMostFootprints) {
            Walk(light, dirX, dirY, add);
            return true;
        }
        Footprint footprint;
        Walk(light, dirX, dirY, [&](int node, int weight) {
            // Each entry packs the node in the high 16 bits and the weight (at most 256) in the
            // low 16.
            footprint.entries.push_back(static_cast<uint32_t>(node) << 16 | static_cast<uint32_t>(weight));
        });
        found = footprints_.emplace(key, std::move(footprint)).first;
    }
    // Recording the frame keeps this footprint through the next pruning.
    found->second.lastFrame = frame_;
    for (const uint32_t entry : found->second.entries) add(static_cast<int>(entry >> 16), static_cast<int>(entry & 0xFFFF));
    return true;
}

size_t LightLattice::FootprintHash::operator()(const FootprintKey& k) const {
    uint64_t h = k.radiusBits;
    // Each field is mixed in with an xor and a multiply, then the high bits are folded down.
    for (const int v : {k.a, k.b, k.dx, k.dy, k.dirX, k.dirY}) h = (h ^ static_cast<uint32_t>(v)) * 0x100000001B3ull;
    return static_cast<size_t>(h ^ (h >> 29));
}

void LightLattice::ForgetFootprints() { footprints_.clear(); }

void LightLattice::SetFootprintCache(bool on) {
    cacheFootprints_ = on;
    if (!on) ForgetFootprints();
}

void LightLattice::ClearOcclusion() {
    // The footprints are forgotten only if some cell was occluded before.
    if (std::any_of(occlusion_.begin(), occlusion_.end(), [](uint8_t c) { return c != 0; })) ForgetFootprints();
    occlusion_.fill(0);
}

void LightLattice::SetOccluded(int i, int j, bool on) {
    if (i < 0 || j < 0 || i >= kOcclusionSide || j >= kOcclusionSide) return;
    uint8_t& cell = occlusion_[static_cast<size_t>(i * kOcclusionSide + j)];
    // Out-of-range cells and unchanged cells leave the cache intact.
    if (cell == (on ? 1 : 0)) return;
    cell = on ? 1 : 0;
    ForgetFootprints();
}

void LightLattice::Filter(std::vector<uint32_t>& buffer) {
    for (const drivers::LightGridNode& n : nodes_) {
        const int a = n.column, b = n.row;
        const int self = NodeAt(a, b);
        if (self < 0) continue;
        // A 3×3 average over the neighbours that exist. count is at least 1, since the node itself
        // counts. Results go to scratch_, so every node reads unfiltered values.
        int sum[4] = {0, 0, 0, 0}, count = 0;
        for (int da = -1; da <= 1; ++da)
            for (int db = -1; db <= 1; ++db) {
                const int other = NodeAt(a + da, b + db);
                if (other < 0) continue;
                const uint32_t c = buffer[static_cast<size_t>(other)];
                sum[0] += RedOf(c), sum[1] += GreenOf(c), sum[2] += BlueOf(c), sum[3] += AlphaOf(c);
                ++count;
            }
        scratch_[static_cast<size_t>(self)] = PackColour(sum[0] / count, sum[1] / count, sum[2] / count, sum[3] / count);
    }
    buffer.swap(scratch_);
}

void LightLattice::Finish(bool filter, bool dead) {
    if (filter) {
        Filter(base_);
        if (translucentUsed_) Filter(translucent_);
        if (additiveUsed_) Filter(additive_);
    }
    if (dead)
        for (uint32_t& c : base_) c = PackColour(RedOf(c) / 2, GreenOf(c) / 2, BlueOf(c) * 7 / 8, AlphaOf(c));
}

void LightLattice::Hand(const Output& out) const {
    // Nothing is handed out until Build has been given nodes.
    if (nodeCount_ == 0) return;
    if (out.assignColors != nullptr) out.assignColors(base_.data());
    if (out.additive != nullptr) {
        // The additive layer is handed before the translucent one, and layers unused this frame
        // are skipped.
        if (additiveUsed_) out.additive(drivers::kLightLayerAdditive, additive_.data(), 0, 0, 0, 0, 0, 0);
        if (translucentUsed_) out.additive(drivers::kLightLayerTranslucent, translucent_.data(), 0, 0, 0, 0, 0, 0);
    }
}

}  // namespace world::lighting
