// Frame timing: every movement, fade and countdown of the client advances by the frame time factor,
// the length of the last frame in units of 45 ms, so motion does not depend on the frame rate.
#pragma once

#include <cstdint>

namespace client {

inline constexpr double kFrameUnitMs = 45.0;
// A game frame may raise the factor by half or lower it by a third at most (speed multiplier 1)...
inline constexpr float kFactorRiseLimit = 1.5f;
inline constexpr float kFactorFallLimit = 0.667f;
// ... and the factor stays within these bounds.
inline constexpr float kFactorMaximum = 5.0f;
inline constexpr float kFactorMinimum = 0.01f;
inline constexpr float kNormalSpeed = 1.0f;
inline constexpr float kLuckySpeed = 4.0f;

// The pulse of blinking and glowing effects swings between these values.
inline constexpr float kPulseLow = 48.0f;
inline constexpr float kPulseHigh = 208.0f;
inline constexpr float kPulseDivisor = 56.0f;

inline constexpr float kZoomMinimum = 0.1f;
inline constexpr float kZoomMaximum = 1.0f;

struct FrameTiming {
    float factor = 1.0f;
    float speedMultiplier = kNormalSpeed;
    float pulse = 0.0f;
    float pulseDirection = 1.0f;
    float zoom = 1.0f;
    float screenShake = 0.0f;         // counts down by the factor; the world sets it
    float interfaceCountdown = 0.0f;  // counts down by the factor; the interface sets it
    int32_t screenshotsPending = 0;
    // Since the last frame-rate query.
    uint32_t framesCounted = 0;
    double millisecondsCounted = 0.0;
};

FrameTiming& Frames();
void ResetFrameTiming();

// The clock frames are measured with, in milliseconds. By default the high-resolution counter
// (g_client.millisecondsPerCount) or, without one, the millisecond timer in whole milliseconds; a
// test puts in a clock it drives.
struct FrameClock {
    double (*nowMs)() = nullptr;
};
FrameClock& FrameClockSlot();
double FrameNowMs();

// The main menu takes the frame length as it is.
float MenuFrameFactor(double frameMs);

// The game loop's factor after a frame of `frameMs`, from the previous factor: smoothed while the
// speed multiplier is normal, bounded always, and held at 1 at most while screenshots are pending
// (so a slow screenshot frame does not make the next frame jump).
float GameFrameFactor(double frameMs, float previous, float speedMultiplier, bool screenshotsPending);

// A countdown after one frame: decreased by the factor, never below 0.
float CountDown(float value, float factor);

// The pulse after one frame.
void AdvancePulse(FrameTiming* timing);

// The view's zoom after one frame: while the zoom key is held it moves by (1.1 - zoom) x factor / 10,
// up with Shift and down without, so it slows as it nears full size; always within 0.1 to 1.0.
inline constexpr float kZoomStepBase = 1.1f;
inline constexpr float kZoomStepScale = 0.1f;
float ZoomAfterFrame(float zoom, float factor, bool zoomKeyHeld, bool shiftHeld);

// Counts a frame into the statistics.
void CountFrame(FrameTiming* timing, double frameMs);

}  // namespace client
