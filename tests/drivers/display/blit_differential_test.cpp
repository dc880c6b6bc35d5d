// The blitters' vector routines against plain per-pixel loops (blit_reference.h): random pictures
// and back buffers of random sizes, drawn through random clips in all three pixel formats; the
// whole back buffer is compared, so a write outside the clipped rectangle fails too.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "blit_reference.h"
#include "blitters.h"
#include "pixel_view.h"

namespace {

using display::PixelKind;
using display::PixelView;

// This test covers both 16-bit formats and the 32-bit one; KindName labels each for failure
// messages.
constexpr PixelKind kKinds[] = {PixelKind::k565, PixelKind::k555, PixelKind::k8888};
// 120 rounds for each of the three formats gives 360 random scenes for each effect.
constexpr int kRounds = 120;

const char* KindName(PixelKind kind) {
    return kind == PixelKind::k565 ? "5-6-5" : kind == PixelKind::k555 ? "5-5-5" : "8-8-8";
}

// A pixel buffer with a pitch wider than its rows (the slack must stay untouched as well).
struct Buffer {
    std::vector<uint8_t> bytes;
    int32_t width = 0, height = 0, pitch = 0;
    PixelKind kind = PixelKind::k565;

    // The pitch is counted in bytes. For example, 10 pixels plus 3 slack pixels in a 2-byte format
    // give a pitch of 26.
    Buffer(int32_t w, int32_t h, int32_t slackPixels, PixelKind k) : width(w), height(h), kind(k) {
        pitch = (w + slackPixels) * static_cast<int32_t>(display::BytesPerPixel(k));
        bytes.assign(static_cast<size_t>(pitch) * static_cast<size_t>(h), 0);
    }
    // The view covers only width pixels, so the slack at the end of each row stays outside every
    // draw.
    PixelView View() { return PixelView{bytes.data(), pitch, width, height, kind}; }
};

// Mostly random values, with many transparent pixels and many at the channels' extremes; stray
// bits above the format's channels appear too, since the routines must ignore them identically.
uint32_t RandomPixel(std::mt19937& random, PixelKind kind) {
    // all has every bit of the stored pixel set, including bits that no channel uses.
    const uint32_t all = kind == PixelKind::k8888 ? 0xFFFFFFFFu : 0xFFFFu;
    // A quarter of the pixels come out 0, the key. One eighth are all ones, one eighth carry only
    // the format's colour bits, and one eighth are 1, the smallest non-key value. The other three
    // eighths are random within the pixel's width.
    switch (random() % 8) {
        case 0:
        case 1: return 0;
        case 2: return all;
        // For 5-6-5 this value equals all; for 5-5-5 it leaves the top bit clear, and for 8-8-8 it
        // leaves the top byte clear.
        case 3: return kind == PixelKind::k8888 ? 0x00FFFFFFu : kind == PixelKind::k555 ? 0x7FFFu : 0xFFFFu;
        case 4: return 1u;
        default: return static_cast<uint32_t>(random()) & all;
    }
}

void FillRandom(Buffer& buffer, std::mt19937& random) {
    // The width is taken from the pitch, so the slack pixels get random values too; since whole
    // byte buffers are compared later, any write into them shows.
    const PixelView view{buffer.bytes.data(), buffer.pitch, buffer.pitch / static_cast<int32_t>(display::BytesPerPixel(buffer.kind)),
                         buffer.height, buffer.kind};
    for (int32_t y = 0; y < view.height; ++y)
        for (int32_t x = 0; x < view.width; ++x) view.Set(x, y, RandomPixel(random, buffer.kind));
}

using Draw = std::function<void(const PixelView& destination, const PixelView& source)>;

struct Effect {
    const char* name;
    Draw fast, reference;
};

// The effects are rebuilt for each scene with that scene's weight and colour captured; each one
// pairs the driver routine with its per-pixel reference.
std::vector<Effect> Effects(int32_t weight, uint32_t colour) {
    namespace ref = display_reference;
    return {
        {"plain copy", [](auto& d, auto& s) { display::CopyOpaque(d, s); }, [](auto& d, auto& s) { ref::CopyOpaque(d, s); }},
        {"keyed copy", [](auto& d, auto& s) { display::CopyKeyed(d, s); }, [](auto& d, auto& s) { ref::CopyKeyed(d, s); }},
        {"silhouette", [](auto& d, auto& s) { display::DrawSilhouette(d, s); },
         [](auto& d, auto& s) { ref::Silhouette(d, s); }},
        {"translucent keyed", [=](auto& d, auto& s) { display::BlendTranslucent(d, s, weight, true); },
         [=](auto& d, auto& s) { ref::Translucent(d, s, weight, true); }},
        {"translucent unkeyed", [=](auto& d, auto& s) { display::BlendTranslucent(d, s, weight, false); },
         [=](auto& d, auto& s) { ref::Translucent(d, s, weight, false); }},
        {"tinted", [=](auto& d, auto& s) { display::DrawTinted(d, s, colour); },
         [=](auto& d, auto& s) { ref::Tinted(d, s, colour); }},
        {"additive", [](auto& d, auto& s) { display::DrawAdditive(d, s, false); },
         [](auto& d, auto& s) { ref::Additive(d, s, false); }},
        {"additive textured", [](auto& d, auto& s) { display::DrawAdditive(d, s, true); },
         [](auto& d, auto& s) { ref::Additive(d, s, true); }},
        {"brightness", [](auto& d, auto& s) { display::DrawBrightness(d, s); },
         [](auto& d, auto& s) { ref::Brightness(d, s); }},
        {"inverted", [](auto& d, auto& s) { display::DrawInverted(d, s); }, [](auto& d, auto& s) { ref::Inverted(d, s); }},
        {"darkened", [](auto& d, auto& s) { display::DrawDarkened(d, s); }, [](auto& d, auto& s) { ref::Darkened(d, s); }},
    };
}

// Weights at the ends of the range and around the points where the blend's rounding changes.
int32_t RandomWeight(std::mt19937& random) {
    constexpr int32_t kEdges[] = {0, 1, 2, 127, 128, 129, 254, 255, 256};
    // Half of the weights come from the edge list and the other half are uniform in 0 to 256.
    return random() % 2 == 0 ? kEdges[random() % std::size(kEdges)] : static_cast<int32_t>(random() % 257);
}

uint32_t RandomColour(std::mt19937& random) {
    constexpr uint32_t kColours[] = {0x808080, 0xFFFFFF, 0x000000, 0x7F7F7F, 0x818181, 0x408000};
    // Half of the colours come from the list and the other half are random 24-bit values.
    return random() % 2 == 0 ? kColours[random() % std::size(kColours)] : static_cast<uint32_t>(random()) & 0xFFFFFF;
}

TEST(BlitDifferentialTest, EveryVectorRoutineDrawsTheReferencePixelsThroughRandomClips) {
    // The fixed seed makes each failing scene reproducible from the round number in the message.
    std::mt19937 random(29);
    for (PixelKind kind : kKinds) {
        for (int round = 0; round < kRounds; ++round) {
            // Widths up to 80 cover every vector width and its remainder; a few wide ones too.
            const int32_t pictureWidth = 1 + static_cast<int32_t>(random() % (round % 10 == 0 ? 300 : 80));
            const int32_t pictureHeight = 1 + static_cast<int32_t>(random() % 24);
            const int32_t screenWidth = 1 + static_cast<int32_t>(random() % 120);
            const int32_t screenHeight = 1 + static_cast<int32_t>(random() % 40);
            Buffer picture(pictureWidth, pictureHeight, static_cast<int32_t>(random() % 5), kind);
            Buffer screen(screenWidth, screenHeight, static_cast<int32_t>(random() % 5), kind);
            FillRandom(picture, random);
            FillRandom(screen, random);
            // The rectangle may hang over any edge of the screen; the source starts wherever the
            // clip moved it, as the entry does.
            const int32_t x = static_cast<int32_t>(random() % (screenWidth + 40)) - 20;
            const int32_t y = static_cast<int32_t>(random() % (screenHeight + 20)) - 10;
            const int32_t w = 1 + static_cast<int32_t>(random() % pictureWidth);
            const int32_t h = 1 + static_cast<int32_t>(random() % pictureHeight);
            const PixelView destination = screen.View().Clipped(x, y, w, h);
            // The source skips whatever the clip cut off the top and left. At x = -7, the source
            // starts at column 7, while the destination starts at screen column 0.
            const PixelView source = picture.View().Clipped(std::max(0, -x), std::max(0, -y), w, h);
            const int32_t weight = RandomWeight(random);
            const uint32_t colour = RandomColour(random);
            for (const Effect& effect : Effects(weight, colour)) {
                // Each effect draws into fresh copies of the same screen, so effects cannot
                // disturb one another and only the two routines' writes can differ.
                Buffer fast = screen, reference = screen;
                // The clipped view is moved onto the copy at the same byte offset, and a null
                // base, which means nothing is visible, stays null.
                const PixelView fastView{destination.base == nullptr ? nullptr : fast.bytes.data() + (destination.base - screen.bytes.data()),
                                         destination.pitch, destination.width, destination.height, kind};
                const PixelView referenceView{
                    destination.base == nullptr ? nullptr : reference.bytes.data() + (destination.base - screen.bytes.data()),
                    destination.pitch, destination.width, destination.height, kind};
                effect.fast(fastView, source);
                // The fast routine runs even on empty views and must then write nothing; the
                // reference runs only when both views have pixels.
                if (!referenceView.Empty() && !source.Empty()) effect.reference(referenceView, source);
                // Comparing the whole buffers catches writes into the slack and outside the clip
                // as well as wrong pixels.
                ASSERT_EQ(fast.bytes, reference.bytes)
                    << effect.name << " in " << KindName(kind) << ", round " << round << ": picture " << pictureWidth
                    << " x " << pictureHeight << " at (" << x << ", " << y << ") size " << w << " x " << h
                    << ", weight " << weight << ", colour " << std::hex << colour;
            }
        }
    }
}

TEST(BlitDifferentialTest, AverageColourMatchesTheReferenceOnRandomPictures) {
    std::mt19937 random(2929);
    for (PixelKind kind : kKinds) {
        for (int round = 0; round < kRounds; ++round) {
            Buffer picture(1 + static_cast<int32_t>(random() % 90), 1 + static_cast<int32_t>(random() % 30),
                           static_cast<int32_t>(random() % 4), kind);
            FillRandom(picture, random);
            // Every seventh round, the picture is made all key pixels, so both averages must take
            // the empty case, in which the reference returns 0.
            if (round % 7 == 0) std::fill(picture.bytes.begin(), picture.bytes.end(), 0);  // nothing to average
            EXPECT_EQ(display::AverageColour(picture.View()), display_reference::Average(picture.View()))
                << KindName(kind) << ", round " << round;
        }
    }
}

}  // namespace
