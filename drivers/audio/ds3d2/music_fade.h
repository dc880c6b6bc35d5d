// Moving between music tracks: the playing track fades to silence, the requested one starts and
// fades in. One step per update, scaled by the fade speed the client hands over each frame (its
// frame time factor), so a fade takes the same time at any frame rate.
#pragma once

#include <cstdint>

namespace audio {

inline constexpr int32_t kNoTrack = -1;
inline constexpr double kFadeStepPerUpdate = 0.0125;  // 80 updates from full to silent at speed 1
// Music volume in hundredths of a decibel: -100 dB at level 0, -7.5 dB at full level, so music sits
// below the effects.
inline constexpr int32_t kSilentVolume = -10000;
inline constexpr int32_t kVolumeRange = 9250;

struct MusicFade {
    int32_t current = kNoTrack;
    int32_t requested = kNoTrack;
    double level = 0.0;  // 0 … 1
    double speed = 1.0;
};

struct FadeResult {
    bool levelChanged = false;
    bool trackChanged = false;  // `current` now names the track to start (or kNoTrack: stop)
};

// One update.
FadeResult AdvanceFade(MusicFade& fade);

// Sets the speed; values that are not finite numbers or are negative keep the former speed.
void SetFadeSpeed(MusicFade& fade, float speed);

// The volume for a level, in hundredths of a decibel.
int32_t MusicVolume(double level);

// The same volume as a linear gain.
float VolumeToGain(int32_t hundredthsOfDecibel);

}  // namespace audio
