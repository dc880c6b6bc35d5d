// The simple driver's mixer: a few effect voices without position and one music track, summed into
// float stereo at kMixRate. The device callback calls MixInto; so do tests and the render entry.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "music_source.h"

namespace audio {

// Effects heard at once; a new one beyond this takes the voice that has played longest.
inline constexpr int kVoiceCount = 8;

// A decoded effect: float stereo frames at kMixRate.
using MixSound = std::shared_ptr<const std::vector<float>>;

struct Voice {
    MixSound sound;
    size_t frame = 0;  // next frame to play
};

struct WaveMixer {
    std::array<Voice, kVoiceCount> voices;
    std::unique_ptr<MusicSource> music;
    bool musicEnded = false;  // the track played to its end; it is not restarted here
    std::vector<float> scratch;
};

void StartVoice(WaveMixer& mixer, MixSound sound);
void StopVoices(WaveMixer& mixer);

// Replaces the track (nullptr: none) and returns the one it replaced, so the caller can free it
// outside any lock.
std::unique_ptr<MusicSource> SwapMusic(WaveMixer& mixer, std::unique_ptr<MusicSource> music);

// Writes `frames` frames of the mix, clipped to -1 … 1.
void MixInto(WaveMixer& mixer, float* stereo, size_t frames);

}  // namespace audio
