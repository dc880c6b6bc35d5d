// The extra entry both audio drivers list beside the driver interface: with QUORIN_AUDIO_RENDER=1
// a driver opens no device, and this entry renders what a device would have played, so tests and
// tools can check exactly what a player hears. Not bound by the client.
#pragma once

#include <cstdint>

namespace audio {

inline constexpr char kRenderEntryName[] = "QuorinAudioRender";
inline constexpr int32_t kRenderRate = 44100;

// Renders `frames` interleaved float stereo frames at kRenderRate into `stereo`; returns the
// frames rendered: 0 when the driver is not started or plays to a device.
using RenderAudioFn = int32_t (*)(float* stereo, int32_t frames);

}  // namespace audio
