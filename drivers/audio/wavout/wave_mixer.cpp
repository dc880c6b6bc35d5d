/*
 * Mixes up to kVoiceCount effect voices and one music track into float stereo. StartVoice,
 * StopVoices and SwapMusic change the WaveMixer, and MixInto consumes it, advancing each voice and
 * clearing it once its sound runs out.
 */
#include "wave_mixer.h"

#include <algorithm>

namespace audio {

void StartVoice(WaveMixer& mixer, MixSound sound) {
    // The first free voice wins; with all busy, the one furthest into its sound (largest frame) is
    // replaced.
    Voice* chosen = &mixer.voices[0];
    for (Voice& voice : mixer.voices) {
        if (voice.sound == nullptr) {
            chosen = &voice;
            break;
        }
        if (voice.frame > chosen->frame) chosen = &voice;
    }
    chosen->sound = std::move(sound);
    chosen->frame = 0;
}

void StopVoices(WaveMixer& mixer) {
    for (Voice& voice : mixer.voices) voice = Voice{};
}

std::unique_ptr<MusicSource> SwapMusic(WaveMixer& mixer, std::unique_ptr<MusicSource> music) {
    std::swap(mixer.music, music);
    mixer.musicEnded = false;
    return music;
}

void MixInto(WaveMixer& mixer, float* stereo, size_t frames) {
    std::fill(stereo, stereo + 2 * frames, 0.0f);
    for (Voice& voice : mixer.voices) {
        if (voice.sound == nullptr) continue;
        const size_t total = voice.sound->size() / 2;
        // frame never passes total, since a voice is cleared once it reaches it; an empty sound
        // gives count 0 and is cleared at once.
        const size_t count = std::min(frames, total - voice.frame);
        const float* from = voice.sound->data() + 2 * voice.frame;
        for (size_t i = 0; i < 2 * count; ++i) stereo[i] += from[i];
        voice.frame += count;
        if (voice.frame >= total) voice = Voice{};
    }
    if (mixer.music != nullptr && !mixer.musicEnded) {
        mixer.scratch.resize(2 * frames);
        // MIDI renders at kMixRate; a track at another rate is not one this driver plays.
        const size_t got = mixer.music->Rate() == kMixRate ? mixer.music->Read(mixer.scratch.data(), frames) : 0;
        for (size_t i = 0; i < 2 * got; ++i) stereo[i] += mixer.scratch[i];
        if (got < frames) mixer.musicEnded = true;
    }
    for (size_t i = 0; i < 2 * frames; ++i) stereo[i] = std::clamp(stereo[i], -1.0f, 1.0f);
}

}  // namespace audio
