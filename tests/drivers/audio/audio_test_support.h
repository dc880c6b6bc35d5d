// What the audio driver tests share: loading a driver from the game folder and binding its entries,
// an installation in a temporary current folder with effect and music files, and measuring
// rendered output.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "drivers/audio_driver.h"
#include "drivers/export_binding.h"
#include "platform/library.h"
#include "render_entry.h"
#include "sound_file_writer.h"

namespace audio_test {

struct AudioDriver {
    platform::Library* library = nullptr;
    drivers::InfxGetDriverTypeFn type = nullptr;
    drivers::InfxGetDriverNameFn name = nullptr;
    drivers::InitAudioEngineFn init = nullptr;
    drivers::UnloadAudioEngineFn unload = nullptr;
    drivers::PlayAudioWaveFn wave = nullptr;
    drivers::PlayAudioMidiFn midi = nullptr;
    drivers::StopAudioMidiFn stop = nullptr;
    drivers::UpdateAudioViewFn update = nullptr;
    drivers::RunSetupProgramFn setup = nullptr;
    drivers::ChatFn chat = nullptr;
    audio::RenderAudioFn render = nullptr;
};

inline AudioDriver LoadDriver(const char* fileName) {
    AudioDriver driver;
    const std::string path = std::string(std::getenv("QUORIN_GAME_DIR")) + "/" + fileName;
    driver.library = platform::LoadLibrary(path);
    if (driver.library == nullptr) {
        ADD_FAILURE() << "cannot load " << path << ": " << platform::LibraryError();
        return driver;
    }
    driver.type = drivers::BindExport(driver.library, drivers::kInfxGetDriverType);
    driver.name = drivers::BindExport(driver.library, drivers::kInfxGetDriverName);
    driver.init = drivers::BindExport(driver.library, drivers::kInitAudioEngine);
    driver.unload = drivers::BindExport(driver.library, drivers::kUnloadAudioEngine);
    driver.wave = drivers::BindExport(driver.library, drivers::kPlayAudioWave);
    driver.midi = drivers::BindExport(driver.library, drivers::kPlayAudioMidi);
    driver.stop = drivers::BindExport(driver.library, drivers::kStopAudioMidi);
    driver.update = drivers::BindExport(driver.library, drivers::kUpdateAudioView);
    driver.setup = drivers::BindExport(driver.library, drivers::kRunSetupProgram);
    driver.chat = drivers::BindExport(driver.library, drivers::kChat);
    driver.render = platform::BindEntryAs<audio::RenderAudioFn>(driver.library, audio::kRenderEntryName);
    return driver;
}

// A sine tone as 16-bit samples (all channels alike).
inline std::vector<int16_t> Tone(double frequency, double seconds, int32_t rate, int32_t channels = 1,
                                 double amplitude = 0.5) {
    const size_t frames = static_cast<size_t>(seconds * rate);
    std::vector<int16_t> samples(frames * channels);
    for (size_t i = 0; i < frames; ++i) {
        const double value = amplitude * std::sin(2 * std::numbers::pi * frequency * i / rate);
        for (int32_t c = 0; c < channels; ++c) samples[i * channels + c] = static_cast<int16_t>(value * 32767);
    }
    return samples;
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(audio::WriteFileBytes(path.string(), bytes)) << path;
}

// A steady note, long enough to outlast any test, as a standard MIDI file. The sound font's
// recorder holds its level within half a decibel once sounding (organs and leads waver far more).
inline std::vector<uint8_t> SteadyTune(uint8_t key) {
    constexpr uint8_t kRecorder = 74;
    return audio::EncodeMidi({{0, 480 * 80, key, 110}}, kRecorder);
}

inline double KeyFrequency(uint8_t key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); }

struct ChannelLevels {
    double left = 0, right = 0;
    double Total() const { return left + right; }
};

// Root mean square per channel of interleaved stereo.
inline ChannelLevels Rms(const std::vector<float>& stereo, size_t firstFrame = 0) {
    ChannelLevels levels;
    const size_t frames = stereo.size() / 2;
    if (frames <= firstFrame) return levels;
    for (size_t i = firstFrame; i < frames; ++i) {
        levels.left += double(stereo[2 * i]) * stereo[2 * i];
        levels.right += double(stereo[2 * i + 1]) * stereo[2 * i + 1];
    }
    levels.left = std::sqrt(levels.left / (frames - firstFrame));
    levels.right = std::sqrt(levels.right / (frames - firstFrame));
    return levels;
}

// Strength of one frequency in the left channel from `firstFrame` on (Goertzel over a Hann window,
// so a neighbouring tone leaks little into it).
inline double ToneStrength(const std::vector<float>& stereo, double frequency, int32_t rate, size_t firstFrame = 0) {
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * frequency / rate);
    double previous = 0, beforePrevious = 0;
    const size_t frames = stereo.size() / 2;
    const double span = double(std::max<size_t>(2, frames - firstFrame) - 1);
    for (size_t i = firstFrame; i < frames; ++i) {
        const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * (i - firstFrame) / span);
        const double current = stereo[2 * i] * window + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    const double power = previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    return std::sqrt(std::max(0.0, power)) / std::max<size_t>(1, frames - firstFrame);
}

inline std::vector<float> Render(const AudioDriver& driver, int32_t frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2, 0.0f);
    EXPECT_EQ(driver.render(out.data(), frames), frames);
    return out;
}

inline double Decibels(double ratio) { return 20 * std::log10(std::max(ratio, 1e-12)); }

}  // namespace audio_test
