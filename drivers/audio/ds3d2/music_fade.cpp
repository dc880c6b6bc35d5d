#include "music_fade.h"

#include <algorithm>
#include <cmath>

namespace audio {

FadeResult AdvanceFade(MusicFade& fade) {
    FadeResult result;
    const double step = std::clamp(fade.speed * kFadeStepPerUpdate, 0.0, 1.0);
    const double before = fade.level;
    if (fade.requested == fade.current) {
        // Silence has nothing to fade in; holding the level at 0 lets the next track start at once
        // instead of first fading out a track that is not there.
        if (fade.current == kNoTrack) fade.level = 0.0;
        else if (fade.level + step >= 1.0 - step * 1e-6) fade.level = 1.0;
        else fade.level += step;
    } else {
        fade.level -= step;
        // Steps of 0.0125 do not add up exactly in binary; the eightieth must reach silence (and
        // likewise full level above).
        if (fade.level <= step * 1e-6) {
            fade.level = 0.0;
            fade.current = fade.requested;
            result.trackChanged = true;
        }
    }
    result.levelChanged = fade.level != before;
    return result;
}

void SetFadeSpeed(MusicFade& fade, float speed) {
    if (std::isfinite(speed) && speed >= 0.0f) fade.speed = speed;
}

int32_t MusicVolume(double level) {
    return kSilentVolume + static_cast<int32_t>(std::trunc(kVolumeRange * std::clamp(level, 0.0, 1.0)));
}

float VolumeToGain(int32_t hundredthsOfDecibel) {
    return static_cast<float>(std::pow(10.0, hundredthsOfDecibel / 2000.0));
}

}  // namespace audio
