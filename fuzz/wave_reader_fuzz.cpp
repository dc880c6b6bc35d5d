// Effect files come from the installation and from anyone who modded it. The reader must never
// read out of bounds, and what it accepts must convert without fault at any rate.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "wave_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    audio::WaveSound sound;
    if (audio::ParseWave(std::span<const uint8_t>(data, size), &sound) != audio::WaveError::kNone) return 0;
    if (sound.channels < 1 || sound.channels > audio::kMaximumChannels || sound.Frames() == 0 ||
        sound.samples.size() != sound.Frames() * static_cast<size_t>(sound.channels))
        std::abort();  // an accepted sound is always whole frames
    if (audio::MixToMono(sound).size() != sound.Frames()) std::abort();
    audio::ToStereoFloat(sound, 44100);
    return 0;
}
