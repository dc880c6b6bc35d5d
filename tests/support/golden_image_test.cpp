// The golden-image harness on small frames in both pixel formats: a frame equal to its golden
// passes, a one-pixel change beyond the tolerance fails and leaves the actual and difference
// images, a change within the tolerance passes, and the update switch writes the golden.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "golden_image.h"
#include "temp_folder.h"

namespace {

using testing_support::CompareWithGolden;
using testing_support::FrameView;
using testing_support::GoldenOptions;
using testing_support::PixelFormat;
using testing_support::RgbImage;

constexpr int kWidth = 5;
constexpr int kHeight = 3;

// A pattern with every channel in use, so a widening mistake shows as a difference.
uint32_t PatternColour(int x, int y) {
    return static_cast<uint32_t>((x * 60) << 16 | (y * 120) << 8 | (255 - x * 50));
}

struct Frame {
    std::vector<uint16_t> words565;
    std::vector<uint32_t> words8888;
    PixelFormat format;

    explicit Frame(PixelFormat f) : format(f) {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint32_t c = PatternColour(x, y);
                words565.push_back(static_cast<uint16_t>(((c >> 19) & 0x1F) << 11 | ((c >> 10) & 0x3F) << 5 | ((c >> 3) & 0x1F)));
                words8888.push_back(c);
            }
    }
    FrameView View() const {
        if (format == PixelFormat::Rgb565) return {words565.data(), kWidth, kHeight, kWidth * 2, format};
        return {words8888.data(), kWidth, kHeight, kWidth * 4, format};
    }
    // Raises the blue channel of one pixel by about `amount` in 8-bit terms.
    void NudgeBlue(int x, int y, int amount) {
        const size_t at = static_cast<size_t>(y) * kWidth + x;
        if (format == PixelFormat::Rgb565) {
            words565[at] = static_cast<uint16_t>((words565[at] & ~0x1F) | std::max(0, (words565[at] & 0x1F) - amount / 8));
        } else {
            words8888[at] = (words8888[at] & ~0xFFu) | static_cast<uint32_t>((words8888[at] & 0xFF) - amount);
        }
    }
};

class GoldenImageTest : public testing::TestWithParam<PixelFormat> {
protected:
    GoldenOptions Options(int tolerance) const {
        return GoldenOptions{tolerance, goldens_.String(), output_.String()};
    }
    // Writes the untouched pattern as the golden through the update switch.
    void WriteGolden(const std::string& name) {
        testing_support::ScopedEnvironment update("QUORIN_UPDATE_GOLDENS", "1");
        const auto result = CompareWithGolden(Frame(GetParam()).View(), name, Options(0));
        ASSERT_TRUE(result.rewritten) << result.message;
    }

    testing_support::TempFolder goldens_;
    testing_support::TempFolder output_;
    testing_support::ScopedEnvironment noUpdate_{"QUORIN_UPDATE_GOLDENS", "0"};
};

TEST_P(GoldenImageTest, UpdateSwitchWritesTheGoldenAsTheFrameLooks) {
    WriteGolden("pattern");
    RgbImage written;
    std::string error;
    ASSERT_TRUE(testing_support::ReadRgbPng(goldens_.String() + "/pattern.png", &written, &error)) << error;
    const RgbImage expected = testing_support::FrameToRgb(Frame(GetParam()).View());
    EXPECT_EQ(written.width, kWidth);
    EXPECT_EQ(written.height, kHeight);
    EXPECT_EQ(written.rgb, expected.rgb);
    // Within the 8-bit format the widening is exact; in 5-6-5 white stays white.
    if (GetParam() == PixelFormat::Xrgb8888) {
        EXPECT_EQ(written.rgb[0 * 3 + 2], 255);
    }
}

// The 8-bit difference a nudge of `amount` makes to the pixel at (3, 1) in this format.
int NudgeDifference(PixelFormat format, int amount) {
    Frame nudged(format);
    nudged.NudgeBlue(3, 1, amount);
    const RgbImage before = testing_support::FrameToRgb(Frame(format).View());
    const RgbImage after = testing_support::FrameToRgb(nudged.View());
    const size_t blue = (1 * kWidth + 3) * 3 + 2;
    return std::abs(before.rgb[blue] - after.rgb[blue]);
}

struct Change {
    const char* what;
    int nudge;           // 8-bit amount taken off one pixel's blue
    int toleranceBelow;  // the tolerance is the change's own size less this
    bool matches;
};

TEST_P(GoldenImageTest, OnePixelChangeFailsOnlyBeyondTheTolerance) {
    const Change changes[] = {
        {"unchanged, no tolerance", 0, 0, true},
        {"one pixel changed, tolerance exactly its size", 16, 0, true},
        {"one pixel changed, tolerance one less than its size", 16, 1, false},
        {"one pixel changed, no tolerance", 16, -1, false},
    };
    WriteGolden("pattern");
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        std::filesystem::remove_all(output_.Path());
        Frame frame(GetParam());
        frame.NudgeBlue(3, 1, change.nudge);
        const int size = NudgeDifference(GetParam(), change.nudge);
        ASSERT_EQ(size > 0, change.nudge > 0);
        const int tolerance = change.toleranceBelow < 0 ? 0 : size - change.toleranceBelow;
        const auto result = CompareWithGolden(frame.View(), "pattern", Options(tolerance));
        EXPECT_EQ(result.matched, change.matches) << result.message;
        EXPECT_FALSE(result.rewritten);
        EXPECT_EQ(std::filesystem::exists(output_.Path() / "pattern.actual.png"), !change.matches);
        EXPECT_EQ(std::filesystem::exists(output_.Path() / "pattern.diff.png"), !change.matches);
        if (!change.matches) {
            EXPECT_NE(result.message.find("1 pixel(s)"), std::string::npos) << result.message;
            EXPECT_NE(result.message.find("first at 3,1"), std::string::npos) << result.message;
            // The difference image marks exactly the changed pixel.
            RgbImage diff;
            std::string error;
            ASSERT_TRUE(testing_support::ReadRgbPng((output_.Path() / "pattern.diff.png").string(), &diff, &error));
            for (int i = 0; i < kWidth * kHeight; ++i) {
                const bool red = diff.rgb[i * 3] == 255 && diff.rgb[i * 3 + 1] == 0 && diff.rgb[i * 3 + 2] == 0;
                EXPECT_EQ(red, i == 1 * kWidth + 3) << "pixel " << i;
            }
        }
    }
}

TEST_P(GoldenImageTest, MissingOrDifferentlySizedGoldenFails) {
    const Frame frame(GetParam());
    auto result = CompareWithGolden(frame.View(), "absent", Options(255));
    EXPECT_FALSE(result.matched);
    EXPECT_NE(result.message.find("QUORIN_UPDATE_GOLDENS=1"), std::string::npos) << result.message;
    EXPECT_FALSE(std::filesystem::exists(goldens_.Path() / "absent.png"));
    EXPECT_TRUE(std::filesystem::exists(output_.Path() / "absent.actual.png"));

    WriteGolden("pattern");
    FrameView narrower = frame.View();
    narrower.width -= 1;
    result = CompareWithGolden(narrower, "pattern", Options(255));
    EXPECT_FALSE(result.matched);
    EXPECT_NE(result.message.find("is 5x3, the frame 4x3"), std::string::npos) << result.message;
}

INSTANTIATE_TEST_SUITE_P(BothFormats, GoldenImageTest, testing::Values(PixelFormat::Rgb565, PixelFormat::Xrgb8888),
                         [](const auto& info) { return info.param == PixelFormat::Rgb565 ? "Rgb565" : "Xrgb8888"; });

// The golden committed under tests/data/golden, read from its default place (and rewritten there,
// like every golden, when QUORIN_UPDATE_GOLDENS=1).
TEST(GoldenImageRepository, CommittedPatternMatches) {
    const Frame frame(PixelFormat::Xrgb8888);
    testing_support::TempFolder output;
    const auto result = CompareWithGolden(frame.View(), "support_pattern", GoldenOptions{0, "", output.String()});
    EXPECT_TRUE(result.matched) << result.message;
}

}  // namespace
