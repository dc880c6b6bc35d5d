/*
 * Keeps the client's single FrameTiming and FrameClock in file-local objects reached through
 * Frames and FrameClockSlot. FrameNowMs uses a test clock when one is set, otherwise the scaled
 * counter, otherwise the millisecond timer. The remaining functions compute one frame's factor,
 * countdown, pulse and zoom, and the caller stores the results.
 */
#include "core/frame_timing.h"

#include <algorithm>
#include <cmath>

#include "core/client_state.h"
#include "platform/clock.h"

namespace client {
namespace {

FrameTiming frames;
FrameClock frameClock;

}  // namespace

FrameTiming& Frames() { return frames; }
// Restores every member default: factor 1, pulse 0 and zoom 1.
void ResetFrameTiming() { frames = FrameTiming(); }

FrameClock& FrameClockSlot() { return frameClock; }

double FrameNowMs() {
    if (frameClock.nowMs != nullptr) return frameClock.nowMs();
    if (g_client.millisecondsPerCount > 0.0)
        return static_cast<double>(platform::CounterNow()) * g_client.millisecondsPerCount;
    return static_cast<double>(platform::MillisecondTimer());
}

float MenuFrameFactor(double frameMs) {
    // Unsmoothed: the menu has nothing that a single long frame could throw far. Only a measure
    // that makes no sense (a clock that stepped back) is not taken.
    const float factor = static_cast<float>(frameMs / kFrameUnitMs);
    // A NaN or infinite factor becomes 1 and a negative one becomes 0, so 90 ms gives 2.0 and -5
    // ms gives 0.
    if (!std::isfinite(factor)) return 1.0f;
    return factor > 0.0f ? factor : 0.0f;
}

float GameFrameFactor(double frameMs, float previous, float speedMultiplier, bool screenshotsPending) {
    // The negated test also catches NaN, so the limits below always scale from a positive factor.
    if (!(previous > 0.0f)) previous = 1.0f;
    const float measured = static_cast<float>(frameMs / kFrameUnitMs);
    const bool smoothed = speedMultiplier == kNormalSpeed;
    float factor;
    // With previous 1, a 135 ms frame (3.0) is held to 1.5 and a 20 ms frame (0.44) is raised to
    // 0.667. At speed 4, 45 ms gives 4 unsmoothed.
    if (smoothed && measured > kFactorRiseLimit * previous)
        factor = kFactorRiseLimit * previous;
    else if (smoothed && measured < kFactorFallLimit * previous)
        factor = kFactorFallLimit * previous;
    else
        factor = speedMultiplier * measured;
    if (!std::isfinite(factor)) factor = previous;
    factor = std::clamp(factor, kFactorMinimum, kFactorMaximum);
    // The screenshot cap applies after the clamp, so a pending screenshot keeps the factor between
    // 0.01 and 1.
    if (screenshotsPending && factor > 1.0f) factor = 1.0f;
    return factor;
}

float CountDown(float value, float factor) { return value - factor > 0.0f ? value - factor : 0.0f; }

void AdvancePulse(FrameTiming* timing) {
    // A pulse starting at 0 snaps to 48 and rises. Direction flips only once a bound is reached or
    // crossed, and the pulse is pulled back to it.
    if (timing->pulse <= kPulseLow) {
        timing->pulse = kPulseLow;
        timing->pulseDirection = 1.0f;
    } else if (timing->pulse >= kPulseHigh) {
        timing->pulse = kPulseHigh;
        timing->pulseDirection = -1.0f;
    }
    timing->pulse += timing->pulseDirection * timing->factor / kPulseDivisor;
}

void CountFrame(FrameTiming* timing, double frameMs) {
    ++timing->framesCounted;
    timing->millisecondsCounted += frameMs;
}

float ZoomAfterFrame(float zoom, float factor, bool zoomKeyHeld, bool shiftHeld) {
    if (zoomKeyHeld) {
        // At zoom 0.5 and factor 1 the step is 0.06, so Shift gives 0.56, while near zoom 1.0 the
        // step is about 0.01.
        const float step = (kZoomStepBase - zoom) * factor * kZoomStepScale;
        zoom += shiftHeld ? step : -step;
    }
    return std::clamp(zoom, kZoomMinimum, kZoomMaximum);
}

}  // namespace client
