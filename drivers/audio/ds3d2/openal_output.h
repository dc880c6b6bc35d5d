// The positional driver's output on OpenAL Soft: the device and context, the listener, and the
// in-memory rendering used when the driver is asked to render instead of playing (tests, tools).
#pragma once

#include <cstdint>

#include <AL/al.h>
#include <AL/alc.h>

namespace audio {

inline constexpr int32_t kOutputRate = 44100;
// Our world units are feet; OpenAL's speed of sound is in metres per second.
inline constexpr float kMetresPerUnit = 0.3048f;
inline constexpr float kSpeedOfSoundMetres = 343.3f;

struct OpenAlOutput {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;    // rendering into memory on request instead of to a device
    bool virtualized = false; // HRTF in use
};

enum class OutputError { kNone, kNoDevice, kNoContext, kFormat, kListenerScale };

// Opens the default device, or a loopback device rendering float stereo at kOutputRate when
// `loopback`. `virtualize` asks for HRTF; a device that cannot do it plays without.
OutputError OpenOutput(OpenAlOutput* output, bool loopback, bool virtualize);
void CloseOutput(OpenAlOutput* output);

// Puts the listener at the origin looking down and forward, as the game's view sees the world;
// keeps velocity and distance settings. False when OpenAL refused.
enum class ListenerError { kNone, kGet, kSet };
ListenerError ResetListener();

// Renders `frames` interleaved float stereo frames (loopback output only).
void RenderOutput(const OpenAlOutput& output, float* stereo, int32_t frames);

// A position in the game's (left-handed, DirectSound-style) coordinates in OpenAL's right-handed
// ones: z changes sign, which keeps +x on the listener's right.
inline void ToOpenAlPosition(float x, float y, float z, float out[3]) {
    out[0] = x;
    out[1] = y;
    out[2] = -z;
}

}  // namespace audio
