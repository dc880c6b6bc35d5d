/*
 * Queues image rectangles by blend type during a frame and draws them in one pass. BlitSuper3D
 * puts each call into one of four lists held in the file-level `lists`. DrawQueuedQuads draws the
 * lists in enum order, each sorted by image, through DrawQuad, which blends each non-black source
 * pixel into the back buffer by the list's rule, and then empties every list. The lists are
 * emptied even when the engine lacks the 3D and depth features or there is no back buffer, so
 * quads queued then are dropped; QueuedQuadCount reports what is waiting.
 */
#include "textured_quads.h"

#include <algorithm>
#include <array>
#include <vector>

#include "drivers/display_driver.h"
#include "engine.h"
#include "image_cache.h"

namespace display {
namespace {

// The blends of the four lists, drawn in this order.
enum QuadList : size_t { kOpaque, kAdditive, kTranslucent, kInverseColour, kListCount };

constexpr int32_t kNotQueued = 0;
constexpr int32_t kMissing = -1;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int32_t kChannelMax = 255;
// A frame never holds this many; a caller that queues without ever ending a frame stops here
// instead of growing without bound.
constexpr size_t kMostQueuedPerList = 1 << 16;

struct Quad {
    int32_t x, y, width, height, sourceX, sourceY, group, number;
    uint32_t colour;  // 0x00RRGGBB modulating the texture (opaque list)
    int32_t alpha;    // 0-255 (translucent list)
};

std::array<std::vector<Quad>, kListCount> lists;

// Channel 0 is red (bits 16-23), 1 green and 2 blue, matching the 0x00RRGGBB tint.
int32_t Channel(uint32_t colour, int c) { return static_cast<int32_t>((colour >> (16 - 8 * c)) & 0xFF); }

// One quad, pixel for pixel from the image (the texture coordinates map it 1:1), black keyed out.
void DrawQuad(const PixelView& view, const Quad& quad, QuadList list) {
    const ImageEntry* image = ImageAt(quad.group, quad.number);
    // Only images with a positive state and pixel bytes are drawn; a source of another pixel kind
    // is skipped below.
    if (image == nullptr || image->state <= 0 || image->surface.bytes.empty()) return;
    PixelView source = const_cast<MemorySurface&>(image->surface).View();
    if (source.kind != view.kind) return;
    // Columns and rows are cut to where the quad, the view and the source image all exist: a
    // quad.x of -3 starts at column 3, both on screen and in the source.
    const int64_t firstCol = std::max<int64_t>({0, -int64_t{quad.x}, -int64_t{quad.sourceX}});
    const int64_t lastCol = std::min<int64_t>({quad.width, view.width - int64_t{quad.x}, source.width - int64_t{quad.sourceX}});
    const int64_t firstRow = std::max<int64_t>({0, -int64_t{quad.y}, -int64_t{quad.sourceY}});
    const int64_t lastRow = std::min<int64_t>({quad.height, view.height - int64_t{quad.y}, source.height - int64_t{quad.sourceY}});
    for (int64_t row = firstRow; row < lastRow; ++row) {
        for (int64_t col = firstCol; col < lastCol; ++col) {
            const uint32_t s = source.Get(static_cast<int32_t>(quad.sourceX + col), static_cast<int32_t>(quad.sourceY + row));
            if (s == 0) continue;
            const auto dx = static_cast<int32_t>(quad.x + col), dy = static_cast<int32_t>(quad.y + row);
            const Channels sc = ExpandNative(s, view.kind), dc = ExpandNative(view.Get(dx, dy), view.kind);
            const int32_t sv[3] = {sc.red, sc.green, sc.blue}, dv[3] = {dc.red, dc.green, dc.blue};
            int32_t out[3];
            for (int c = 0; c < 3; ++c) {
                switch (list) {
                    // The tint scales each channel: a source of 200 under a tint channel of 128
                    // gives 100, and white leaves the source unchanged.
                    case kOpaque: out[c] = sv[c] * Channel(quad.colour, c) / kChannelMax; break;
                    case kAdditive: out[c] = std::min(kChannelMax, sv[c] + dv[c]); break;
                    case kTranslucent:
                        // An alpha of 255 writes the source, 0 keeps the destination.
                        out[c] = (sv[c] * quad.alpha + dv[c] * (kChannelMax - quad.alpha)) / kChannelMax;
                        break;
                    // The source channel is its own opacity: 255 replaces the destination, 64
                    // keeps about three quarters of it.
                    case kInverseColour: out[c] = (sv[c] * sv[c] + dv[c] * (kChannelMax - sv[c])) / kChannelMax; break;
                    case kListCount: out[c] = dv[c]; break;
                }
            }
            view.Set(dx, dy, PackNative({out[0], out[1], out[2]}, view.kind));
        }
    }
}

}  // namespace

int32_t BlitSuper3D(int32_t x, int32_t y, int32_t, int32_t width, int32_t height, int32_t sourceX, int32_t sourceY,
                    int32_t group, int32_t number, int32_t type, int32_t parameter) {
    // An image that cannot be used is the only case returning -1; every other case, queued or not,
    // returns 0.
    if (UseImage(group, number) == nullptr) return kMissing;
    // Defaults are a white tint and full alpha, so only the type chosen below changes how the quad
    // blends.
    Quad quad{x, y, width, height, sourceX, sourceY, group, number, kWhite, kChannelMax};
    QuadList list = kOpaque;
    switch (type) {
        case drivers::kBlitOpaque:
        // Opaque and keyed quads are alike here, since DrawQuad keys out black pixels in every
        // list.
        case drivers::kBlitKeyed: break;
        case drivers::kBlitTranslucent:
            list = kTranslucent;
            quad.alpha = std::clamp(parameter, 0, kChannelMax);
            break;
        case drivers::kBlitTinted: quad.colour = static_cast<uint32_t>(parameter) & kWhite; break;
        case drivers::kBlitAdditive: list = kAdditive; break;
        // Brightness quads go to the list whose source channels weight themselves.
        case drivers::kBlitBrightness: list = kInverseColour; break;
        default: return kNotQueued;
    }
    if (width <= 0 || height <= 0 || lists[list].size() >= kMostQueuedPerList) return kNotQueued;
    lists[list].push_back(quad);
    return kNotQueued;
}

void DrawQueuedQuads() {
    const Engine& engine = TheEngine();
    const PixelView view = DrawingView();
    if (engine.features3D && engine.depthFeatures && !view.Empty()) {
        for (size_t list = 0; list < kListCount; ++list) {
            // Image by image, as a device binds each texture once; equal images keep their order.
            std::stable_sort(lists[list].begin(), lists[list].end(), [](const Quad& a, const Quad& b) {
                return a.group != b.group ? a.group < b.group : a.number < b.number;
            });
            for (const Quad& quad : lists[list]) DrawQuad(view, quad, static_cast<QuadList>(list));
        }
    }
    // Cleared on every call, drawn or not, so one frame's quads never carry into the next.
    for (auto& list : lists) list.clear();
}

size_t QueuedQuadCount() {
    size_t count = 0;
    for (const auto& list : lists) count += list.size();
    return count;
}

}  // namespace display
