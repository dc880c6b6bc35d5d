// The frame time factor, the countdowns and the pulse, frame by frame.
#include <gtest/gtest.h>

#include <vector>

#include "core/client_state.h"
#include "core/frame_timing.h"
#include "platform/clock.h"

namespace {

using client::GameFrameFactor;

// Runs frames of the given lengths through the game loop's factor and returns each factor.
std::vector<float> GameFactors(const std::vector<double>& frames, float speed, float start = 1.0f) {
    // Each call is given the factor the previous frame returned, so the list shows the smoothing
    // as it builds up. Screenshots are never pending here.
    std::vector<float> factors;
    float factor = start;
    for (double ms : frames) {
        factor = GameFrameFactor(ms, factor, speed, false);
        factors.push_back(factor);
    }
    return factors;
}

// At normal speed a 45 ms frame gives factor 1. Each 450 ms frame would want 10, but the factor
// may rise only by half per frame: 1.5, then 2.25, then 3.375, then 5.0625, which is capped to 5.
TEST(GameFrameFactor, ASlowFrameRaisesTheFactorByHalfAtMostUpToFive) {
    std::vector<float> f = GameFactors({45, 45, 450, 450, 450, 450, 450}, client::kNormalSpeed);
    EXPECT_FLOAT_EQ(f[0], 1.0f);
    EXPECT_FLOAT_EQ(f[1], 1.0f);
    EXPECT_FLOAT_EQ(f[2], 1.5f);
    EXPECT_FLOAT_EQ(f[3], 2.25f);
    EXPECT_FLOAT_EQ(f[4], 3.375f);
    EXPECT_FLOAT_EQ(f[5], 5.0f);
    EXPECT_FLOAT_EQ(f[6], 5.0f);
}

TEST(GameFrameFactor, AFastFrameLowersTheFactorByAThirdAtMostDownToTheFloor) {
    // A 0 ms frame wants a factor near zero, so the factor is only multiplied by 0.667 on each
    // frame.
    std::vector<float> f = GameFactors({0, 0, 0}, client::kNormalSpeed);
    EXPECT_FLOAT_EQ(f[0], 0.667f);
    EXPECT_FLOAT_EQ(f[1], 0.667f * 0.667f);
    EXPECT_FLOAT_EQ(f[2], 0.667f * 0.667f * 0.667f);
    // Forty such frames shrink the factor past the floor, and from then on the floor holds.
    f = GameFactors(std::vector<double>(40, 0.0), client::kNormalSpeed);
    EXPECT_FLOAT_EQ(f.back(), client::kFactorMinimum);
}

struct FactorCase {
    const char* name;
    double frameMs;
    float previous;
    float speed;
    bool screenshots;
    float expected;
};

void PrintTo(const FactorCase& c, std::ostream* out) { *out << c.name; }

class FactorTable : public testing::TestWithParam<FactorCase> {};

TEST_P(FactorTable, GivesTheFactor) {
    const FactorCase& c = GetParam();
    // Each row gives one call its own previous factor, so no row depends on the rows before it.
    EXPECT_FLOAT_EQ(GameFrameFactor(c.frameMs, c.previous, c.speed, c.screenshots), c.expected);
}

// At speed 1 the factor is smoothed against the previous one. Speed 4 skips smoothing but keeps
// the cap of 5 and the floor of 0.01. A previous factor of zero or below counts as 1, so 450 ms
// still gives 1.5 and 0 ms gives 0.667. With screenshots pending, a 90 ms frame is held at 1,
// while a 40 ms frame still gives 40/45.
INSTANTIATE_TEST_SUITE_P(
    Frames, FactorTable,
    testing::Values(
        FactorCase{"SteadyFrame", 45, 1.0f, 1.0f, false, 1.0f},
        FactorCase{"WithinTheBand", 60, 1.0f, 1.0f, false, 60.0f / 45.0f},
        FactorCase{"LuckyHasNoSmoothing", 45, 1.0f, 4.0f, false, 4.0f},
        FactorCase{"LuckySlowFrameStillCapped", 450, 1.0f, 4.0f, false, 5.0f},
        FactorCase{"LuckyTinyFrameFloored", 0, 1.0f, 4.0f, false, 0.01f},
        FactorCase{"NoPreviousTakenAsOne", 450, 0.0f, 1.0f, false, 1.5f},
        FactorCase{"NegativePreviousTakenAsOne", 0, -3.0f, 1.0f, false, 0.667f},
        FactorCase{"ScreenshotHoldsAtOne", 90, 1.0f, 1.0f, true, 1.0f},
        FactorCase{"ScreenshotLeavesSmallFactors", 40, 1.0f, 1.0f, true, 40.0f / 45.0f}),
    [](const testing::TestParamInfo<FactorCase>& info) { return std::string(info.param.name); });

// The menu factor is the frame length over 45 ms, with no smoothing, cap or floor: 900 ms gives 20
// and 5 ms gives 5/45.
TEST(MenuFrameFactor, TakesTheFrameLengthAsItIs) {
    EXPECT_FLOAT_EQ(client::MenuFrameFactor(90), 2.0f);
    EXPECT_FLOAT_EQ(client::MenuFrameFactor(45), 1.0f);
    EXPECT_FLOAT_EQ(client::MenuFrameFactor(900), 20.0f);
    EXPECT_FLOAT_EQ(client::MenuFrameFactor(5), 5.0f / 45.0f);
}

TEST(Countdowns, DecreaseByTheFactorAndStopAtZero) {
    // 20 - 1.5 leaves 18.5. Taking 1.5 from 1 would go below zero, so the result stops at 0, and
    // zero stays zero.
    EXPECT_FLOAT_EQ(client::CountDown(20.0f, 1.5f), 18.5f);
    EXPECT_FLOAT_EQ(client::CountDown(1.0f, 1.5f), 0.0f);
    EXPECT_FLOAT_EQ(client::CountDown(0.0f, 1.0f), 0.0f);
}

TEST(Pulse, JumpsToTheLowEndThenRisesAndTurnsAtTheHighEnd) {
    client::FrameTiming timing;
    timing.factor = 1.0f;
    // From a fresh timing the first call puts the pulse at the low end of 48 and adds factor/56.
    // Each later call adds factor/56 again.
    client::AdvancePulse(&timing);
    EXPECT_FLOAT_EQ(timing.pulse, 48.0f + 1.0f / 56.0f);
    client::AdvancePulse(&timing);
    EXPECT_FLOAT_EQ(timing.pulse, 48.0f + 2.0f / 56.0f);
    // A pulse above 208 is put back to 208 and its direction turns to -1. It then falls by
    // factor/56, which is 2/56 per call at factor 2.
    timing.pulse = 210.0f;
    timing.factor = 2.0f;
    client::AdvancePulse(&timing);
    EXPECT_FLOAT_EQ(timing.pulse, 208.0f - 2.0f / 56.0f);
    EXPECT_FLOAT_EQ(timing.pulseDirection, -1.0f);
    client::AdvancePulse(&timing);
    EXPECT_FLOAT_EQ(timing.pulse, 208.0f - 4.0f / 56.0f);
}

TEST(FrameClock, UsesTheCounterWhenThereIsOneAndWholeMillisecondsOtherwise) {
    client::ResetClientState();
    // Without a counter rate the clock gives whole milliseconds, so the value equals its own
    // truncation to an unsigned integer.
    client::g_client.millisecondsPerCount = 0.0;
    double ms = client::FrameNowMs();
    EXPECT_EQ(ms, static_cast<double>(static_cast<uint32_t>(ms)));
    client::g_client.millisecondsPerCount = 0.25;
    // At 0.25 ms per count, the result must lie between counter readings taken just before and
    // just after it.
    double before = static_cast<double>(platform::CounterNow()) * 0.25;
    double counted = client::FrameNowMs();
    double after = static_cast<double>(platform::CounterNow()) * 0.25;
    EXPECT_GE(counted, before);
    EXPECT_LE(counted, after);
    // A function in the clock slot overrides both sources. The slot and the client state are reset
    // afterwards so that later tests see the real clock.
    client::FrameClockSlot().nowMs = [] { return 1234.5; };
    EXPECT_EQ(client::FrameNowMs(), 1234.5);
    client::FrameClockSlot() = {};
    client::ResetClientState();
}

TEST(FrameStatistics, CountFramesAndTheirMilliseconds) {
    client::FrameTiming timing;
    // Each CountFrame adds one frame and its milliseconds: 45 + 12.5 gives 57.5 over 2 frames.
    client::CountFrame(&timing, 45.0);
    client::CountFrame(&timing, 12.5);
    EXPECT_EQ(timing.framesCounted, 2u);
    EXPECT_DOUBLE_EQ(timing.millisecondsCounted, 57.5);
}

TEST(ZoomAfterFrame, MovesWhileTheKeyIsHeldSlowingNearFullSizeAndStaysInBounds) {
    struct Case {
        float zoom, factor;
        bool held, shift;
        float expected;
    };
    // The step is (1.1 - zoom) / 10 times the factor, so it shrinks as the zoom nears full size.
    // From 0.5 at factor 2 the step is 0.12, giving 0.38. Shift adds the step instead of taking it
    // away. Every result, even with the key up, is clamped to between 0.1 and 1.
    const Case cases[] = {
        {1.0f, 1.0f, false, false, 1.0f},    // key up: nothing moves
        {1.0f, 1.0f, true, false, 0.99f},    // down by (1.1 - 1.0) / 10
        {0.5f, 2.0f, true, false, 0.38f},    // the factor scales the step
        {0.5f, 1.0f, true, true, 0.56f},     // Shift grows the view
        {0.99f, 1.0f, true, true, 1.0f},     // never beyond full size
        {0.12f, 5.0f, true, false, 0.1f},    // never below a tenth
        {3.0f, 1.0f, false, false, 1.0f},    // a stray value is brought back into bounds
    };
    for (const Case& c : cases)
        EXPECT_NEAR(client::ZoomAfterFrame(c.zoom, c.factor, c.held, c.shift), c.expected, 1e-5)
            << c.zoom << " " << c.factor << " " << c.held << " " << c.shift;
}

}  // namespace
