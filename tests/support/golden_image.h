// Golden images for drawing tests: a rendered frame is compared with a PNG under tests/data/golden/
// channel by channel, with a tolerance. On a mismatch the frame as drawn (<name>.actual.png) and a
// difference image (<name>.diff.png: pixels beyond the tolerance in red, the rest dimmed) are written
// under the build's tests/golden-output/, and the result says where. QUORIN_UPDATE_GOLDENS=1 in the
// environment rewrites the golden from the frame instead of comparing (and the result says so).
//
//   EXPECT_TRUE(testing_support::MatchesGolden(FrameOf565(buffer, 640, 480), "notice_window"));
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "png_io.h"

namespace testing_support {

enum class PixelFormat {
    Rgb565,    // 16-bit words: red in the top 5 bits, green 6, blue 5
    Xrgb8888,  // 32-bit words: 0x00RRGGBB (the top byte is ignored)
};

struct FrameView {
    const void* pixels = nullptr;
    int width = 0;
    int height = 0;
    size_t pitchBytes = 0;  // bytes from one row to the next
    PixelFormat format = PixelFormat::Rgb565;
};

struct GoldenOptions {
    int tolerance = 0;        // largest difference allowed in any one 8-bit channel
    std::string goldenDir;    // empty: the source tree's tests/data/golden
    std::string outputDir;    // empty: the build's tests/golden-output
};

struct GoldenResult {
    bool matched = false;
    bool rewritten = false;   // QUORIN_UPDATE_GOLDENS=1 wrote the golden
    std::string message;      // what differed and where the actual and difference images went
    explicit operator bool() const { return matched; }
};

// The frame as 8-bit RGB (5- and 6-bit channels widened by repeating their top bits, so white stays 255).
RgbImage FrameToRgb(const FrameView& frame);

// Compares the frame with <goldenDir>/<name>.png.
GoldenResult CompareWithGolden(const FrameView& frame, const std::string& name, const GoldenOptions& options = {});

}  // namespace testing_support
