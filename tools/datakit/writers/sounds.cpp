// The installation's sounds and music: the effects the demo's world plays, drawn from simple
// synthesis (a struck bell, a hit, a swing, a short fanfare for entering the game, crickets, an owl,
// thunder) as RIFF WAVE files in SFXDIR, and two short tunes as standard MIDI files in MUSDIR:
// track 7 plays at the main menu, track 1 in the world.
// Both audio drivers find MUSDIR under either spelling, since names are matched without regard to
// case.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "datakit.h"
#include "platform/paths.h"
#include "sound_file_writer.h"

namespace {

constexpr int32_t kRate = 22050;
constexpr double kTwoPi = 2 * std::numbers::pi;

// Effect numbers the client plays: 20 on entering the world, 90 … 92 with attack actions (a female
// figure's are 18 higher), 29 with lightning; 5 and 6 are the village's night sounds the test peer
// names in its ambience.
constexpr int kGameStartEffect = 20;
constexpr int kSwingEffect = 90;
constexpr int kHitEffect = 91;
constexpr int kBellEffect = 92;
constexpr int kFemaleActionOffset = 18;
constexpr int kThunderEffect = 29;
constexpr int kCricketEffect = 5;
constexpr int kOwlEffect = 6;
constexpr int kMenuTrack = 7;
constexpr int kWorldTrack = 1;

std::vector<int16_t> ToSamples(const std::vector<double>& wave) {
    std::vector<int16_t> samples(wave.size());
    for (size_t i = 0; i < wave.size(); ++i)
        samples[i] = static_cast<int16_t>(std::lround(std::clamp(wave[i], -1.0, 1.0) * 32767));
    return samples;
}

// A bell: inharmonic partials, each dying away at its own rate.
std::vector<double> Bell(double fundamental, double seconds) {
    constexpr double kPartials[][3] = {{1.0, 0.6, 3.0}, {2.76, 0.3, 5.0}, {5.4, 0.15, 8.0}, {8.93, 0.08, 12.0}};
    std::vector<double> wave(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < wave.size(); ++i) {
        const double t = double(i) / kRate;
        for (const auto& p : kPartials) wave[i] += p[1] * std::exp(-p[2] * t) * std::sin(kTwoPi * fundamental * p[0] * t);
    }
    return wave;
}

// A hit: a noise burst through a falling low-pass, over a short thump.
std::vector<double> Hit() {
    std::mt19937 random(91);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    std::vector<double> wave(static_cast<size_t>(0.25 * kRate));
    double filtered = 0;
    for (size_t i = 0; i < wave.size(); ++i) {
        const double t = double(i) / kRate;
        const double cutoff = 0.05 + 0.6 * std::exp(-30 * t);
        filtered += cutoff * (noise(random) - filtered);
        wave[i] = 0.8 * std::exp(-18 * t) * filtered + 0.5 * std::exp(-25 * t) * std::sin(kTwoPi * 70 * t);
    }
    return wave;
}

// A swing: noise whose brightness rises and falls, in stereo drifting from left to right.
std::vector<int16_t> SwingStereo() {
    std::mt19937 random(90);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    const size_t frames = static_cast<size_t>(0.35 * kRate);
    std::vector<double> wave(frames * 2);
    double filtered = 0;
    for (size_t i = 0; i < frames; ++i) {
        const double phase = double(i) / frames;
        const double envelope = std::sin(std::numbers::pi * phase);
        filtered += (0.05 + 0.3 * envelope) * (noise(random) - filtered);
        wave[2 * i] = 0.7 * envelope * filtered * (1 - phase);
        wave[2 * i + 1] = 0.7 * envelope * filtered * phase;
    }
    return ToSamples(wave);
}

// Crickets: three quick chirps of a high tone, twice.
std::vector<double> Crickets() {
    std::vector<double> wave(static_cast<size_t>(1.2 * kRate));
    for (size_t i = 0; i < wave.size(); ++i) {
        const double t = double(i) / kRate;
        const double inGroup = std::fmod(t, 0.6), inChirp = std::fmod(inGroup, 0.07);
        if (inGroup >= 0.21 || inChirp >= 0.045) continue;
        wave[i] = 0.3 * std::sin(std::numbers::pi * inChirp / 0.045) * std::sin(kTwoPi * 4400 * t);
    }
    return wave;
}

// An owl: two soft low hoots, the second longer and falling.
std::vector<double> Owl() {
    std::vector<double> wave(static_cast<size_t>(1.4 * kRate));
    const double hoots[][3] = {{0.0, 0.35, 420}, {0.5, 0.8, 400}};  // start, length, pitch
    for (const auto& h : hoots) {
        for (size_t i = 0; i < static_cast<size_t>(h[1] * kRate); ++i) {
            const double t = double(i) / kRate, phase = t / h[1];
            const double pitch = h[2] * (1 - 0.08 * phase);
            wave[static_cast<size_t>(h[0] * kRate) + i] += 0.5 * std::sin(std::numbers::pi * phase) * std::sin(kTwoPi * pitch * t);
        }
    }
    return wave;
}

// Thunder: a sharp crack into a long low rumble of filtered noise.
std::vector<double> Thunder() {
    std::mt19937 random(29);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    std::vector<double> wave(static_cast<size_t>(2.5 * kRate));
    double low = 0, lower = 0;
    for (size_t i = 0; i < wave.size(); ++i) {
        const double t = double(i) / kRate;
        const double n = noise(random);
        low += 0.02 * (n - low);
        lower += 0.05 * (low - lower);
        wave[i] = 0.6 * std::exp(-30 * t) * n + 6.0 * std::exp(-1.2 * t) * std::min(1.0, t * 20) * lower;
    }
    return wave;
}

// A rising arpeggio of soft square-ish tones.
std::vector<double> Fanfare() {
    constexpr double kNotes[] = {261.63, 329.63, 392.0, 523.25};
    constexpr double kNoteSeconds = 0.14;
    std::vector<double> wave(static_cast<size_t>((4 * kNoteSeconds + 0.4) * kRate));
    for (size_t n = 0; n < 4; ++n) {
        const size_t start = static_cast<size_t>(n * kNoteSeconds * kRate);
        const double length = n == 3 ? 0.5 : kNoteSeconds;
        for (size_t i = 0; i < static_cast<size_t>(length * kRate) && start + i < wave.size(); ++i) {
            const double t = double(i) / kRate;
            const double tone = std::sin(kTwoPi * kNotes[n] * t) + std::sin(kTwoPi * 3 * kNotes[n] * t) / 3;
            wave[start + i] += 0.35 * std::exp(-4 * t) * std::min(1.0, t * 200) * tone;
        }
    }
    return wave;
}

// A short melody in quarter and half notes (480 ticks a quarter).
std::vector<audio::MidiNote> Melody(const std::vector<uint8_t>& keys, uint8_t velocity) {
    std::vector<audio::MidiNote> notes;
    uint32_t tick = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        const uint32_t length = (i % 4 == 3) ? 960 : 480;
        if (keys[i] != 0) notes.push_back({tick, length - 20, keys[i], velocity});
        tick += length;
    }
    return notes;
}

bool WriteSounds(const datakit::DemoPaths& paths, std::string* error) {
    const std::string effects = platform::JoinPath(paths.installation, "SFXDIR");
    const std::string music = platform::JoinPath(paths.installation, "MUSDIR");
    if (!platform::MakeDirectories(effects) || !platform::MakeDirectories(music)) {
        *error = "cannot create the sound and music folders";
        return false;
    }
    struct File {
        std::string path;
        std::vector<uint8_t> bytes;
    };
    auto effect = [&](int number) { return platform::JoinPath(effects, "SND" + std::to_string(number) + ".WAV"); };
    auto track = [&](int number) { return platform::JoinPath(music, "M" + std::to_string(number) + ".MID"); };
    constexpr uint8_t kFlute = 73, kHarp = 46;
    const File files[] = {
        {effect(kGameStartEffect), audio::EncodeWave(ToSamples(Fanfare()), kRate, 1)},
        {effect(kSwingEffect), audio::EncodeWave(SwingStereo(), kRate, 2)},
        {effect(kHitEffect), audio::EncodeWave(ToSamples(Hit()), kRate, 1, 8)},  // 8-bit, as old effects often are
        {effect(kBellEffect), audio::EncodeWave(ToSamples(Bell(660, 1.5)), kRate, 1)},
        // The female figure's: the same, played a quarter faster and so higher.
        {effect(kSwingEffect + kFemaleActionOffset), audio::EncodeWave(SwingStereo(), kRate * 5 / 4, 2)},
        {effect(kHitEffect + kFemaleActionOffset), audio::EncodeWave(ToSamples(Hit()), kRate * 5 / 4, 1, 8)},
        {effect(kBellEffect + kFemaleActionOffset), audio::EncodeWave(ToSamples(Bell(660, 1.5)), kRate * 5 / 4, 1)},
        {effect(kThunderEffect), audio::EncodeWave(ToSamples(Thunder()), kRate, 1)},
        {effect(kCricketEffect), audio::EncodeWave(ToSamples(Crickets()), kRate, 1)},
        {effect(kOwlEffect), audio::EncodeWave(ToSamples(Owl()), kRate, 1)},
        {track(kMenuTrack), audio::EncodeMidi(Melody({60, 64, 67, 72, 71, 67, 64, 62, 60, 64, 67, 65, 64, 62, 59, 60}, 90),
                                              kFlute)},
        {track(kWorldTrack), audio::EncodeMidi(Melody({57, 60, 64, 69, 67, 64, 60, 62, 57, 0, 64, 62, 60, 59, 55, 57}, 80),
                                               kHarp)},
    };
    for (const File& file : files) {
        if (!audio::WriteFileBytes(file.path, file.bytes)) {
            *error = "cannot write " + file.path;
            return false;
        }
    }
    return true;
}

}  // namespace

QUORIN_DEMO_WRITER(sounds, 40, &WriteSounds);
