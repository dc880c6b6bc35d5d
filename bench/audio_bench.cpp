// Mixing cost of the audio drivers, as CPU time per second of audio (each iteration renders one
// second): Q_ds3d2 with 32 positional effects through OpenAL Soft (with and without HRTF), the
// simple driver's own mixer with its eight voices, and beside them the limit of the work, 32 mono
// streams summed into stereo with fixed gains.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "drivers/audio_driver.h"
#include "drivers/export_binding.h"
#include "platform/library.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "render_entry.h"
#include "sound_file_writer.h"
#include "wave_file.h"
#include "wave_mixer.h"

namespace {

// One second of output is kRate stereo frames, so every output buffer below holds 2 * kRate
// floats.
constexpr int32_t kRate = audio::kRenderRate;
constexpr int kEffects = 32;
// The effect is written as 22,050 Hz mono; the simple driver's benchmark converts it to stereo
// float at kRate before mixing.
constexpr int32_t kEffectRate = 22050;

// Returns seconds * kEffectRate samples, for example 3.0 s gives 66,150. The frequency term (200 +
// i % 97) changes from sample to sample, so the signal is not one steady tone, and the 12000
// amplitude stays inside the int16_t range.
std::vector<int16_t> Tone(double seconds) {
    std::vector<int16_t> samples(static_cast<size_t>(seconds * kEffectRate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(12000 * std::sin(2 * std::numbers::pi * (200 + i % 97) * i / kEffectRate));
    return samples;
}

// An installation in a temporary folder with one long effect, made current for the benchmark.
struct Installation {
    std::filesystem::path folder;
    std::filesystem::path previous;
    // The effect file and QUORIN.INI are written before the current folder changes, and the old
    // folder is saved so the destructor can return to it; `virtualize` sets HQAudio to 1 for the
    // HRTF run and 0 otherwise.
    explicit Installation(bool virtualize) {
        folder = std::filesystem::temp_directory_path() / ("quorin-audio-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder / "SFXDIR");
        audio::WriteFileBytes((folder / "SFXDIR" / "SND1.WAV").string(), audio::EncodeWave(Tone(3.0), kEffectRate, 1));
        platform::ProfileWriteInt("Audio", "HQAudio", virtualize ? 1 : 0, (folder / "QUORIN.INI").string());
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
    }
    // The old folder is restored before the scratch folder is removed, and the error_code form of
    // remove_all reports failure without throwing.
    ~Installation() {
        std::filesystem::current_path(previous);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

void PositionalMix(benchmark::State& state, bool virtualize) {
    // Overwrite 0 keeps any OpenAL Soft setting already in the environment, while
    // QUORIN_AUDIO_RENDER is always forced to 1.
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    setenv("QUORIN_AUDIO_RENDER", "1", 1);
    // The installation is current before the library is loaded and started, and its destructor
    // still runs on the early returns below.
    Installation installation(virtualize);
    platform::Library* library = platform::LoadLibrary(platform::ProgramDirectory() + "/../game/Q_ds3d2.so");
    if (library == nullptr) {
        state.SkipWithError(("Q_ds3d2.so: " + platform::LibraryError()).c_str());
        return;
    }
    auto init = drivers::BindExport(library, drivers::kInitAudioEngine);
    auto unload = drivers::BindExport(library, drivers::kUnloadAudioEngine);
    auto wave = drivers::BindExport(library, drivers::kPlayAudioWave);
    auto update = drivers::BindExport(library, drivers::kUpdateAudioView);
    auto render = platform::BindEntryAs<audio::RenderAudioFn>(library, audio::kRenderEntryName);
    if (init(nullptr, drivers::kAudioInitValue) != 1) {
        state.SkipWithError("the driver did not start");
        return;
    }
    std::vector<float> out(2 * kRate);
    // Timing is paused for the view updates and the effect starts, so only the render of one
    // second is measured.
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 10; ++i) update();
        for (int i = 0; i < kEffects; ++i) {  // all 32 around the listener, restarted each second
            // The effects sit on a circle of radius 4 around the listener; for example i = 8 gives
            // an angle of pi/2 and the position (0, 4).
            const double angle = 2 * std::numbers::pi * i / kEffects;
            wave(1, static_cast<float>(4 * std::cos(angle)), static_cast<float>(4 * std::sin(angle)), 0.0f);
        }
        state.ResumeTiming();
        render(out.data(), kRate);
        benchmark::DoNotOptimize(out.data());
    }
    // Each iteration renders one second, so the iteration count is the number of audio seconds.
    state.counters["audio_seconds"] = benchmark::Counter(static_cast<double>(state.iterations()));
    // The engine is unloaded before its library is freed.
    unload();
    platform::FreeLibrary(library);
}

void BM_PositionalMix32Effects(benchmark::State& state) { PositionalMix(state, false); }
void BM_PositionalMix32EffectsHrtf(benchmark::State& state) { PositionalMix(state, true); }

// The simple driver's mixer, its eight voices busy.
void BM_WaveOutMix8Effects(benchmark::State& state) {
    // The sound is converted once, outside the loop, and the same const buffer is shared by every
    // voice started in each iteration.
    audio::WaveSound sound{kEffectRate, 1, Tone(3.0)};
    auto converted = std::make_shared<const std::vector<float>>(audio::ToStereoFloat(sound, kRate));
    audio::WaveMixer mixer;
    std::vector<float> out(2 * kRate);
    for (auto _ : state) {
        // kVoiceCount voices are started on every iteration, then one second of kRate frames is
        // mixed.
        for (int i = 0; i < audio::kVoiceCount; ++i) audio::StartVoice(mixer, converted);
        audio::MixInto(mixer, out.data(), kRate);
        benchmark::DoNotOptimize(out.data());
    }
}

// The limit: 32 mono streams into stereo with one gain per side, nothing else.
void BM_PlainSum32Streams(benchmark::State& state) {
    const std::vector<int16_t> tone = Tone(3.0);
    std::vector<float> mono(kRate);
    // This builds one second of mono by wrapping the tone if it is shorter, scaled by 1/32768 into
    // [-1, 1).
    for (int32_t i = 0; i < kRate; ++i) mono[i] = tone[i % tone.size()] / 32768.0f;
    std::vector<float> out(2 * kRate);
    for (auto _ : state) {
        // The sums accumulate, so the output is zeroed on every iteration.
        std::fill(out.begin(), out.end(), 0.0f);
        for (int s = 0; s < kEffects; ++s) {
            // The two gains always sum to 1; for example s = 0 gives left 1 and right 0.
            const float left = 0.5f + 0.5f * std::cos(s), right = 1.0f - left;
            for (int32_t i = 0; i < kRate; ++i) {
                // Stream s reads the same mono signal offset by s samples, wrapping at kRate.
                out[2 * i] += mono[(i + s) % kRate] * left;
                out[2 * i + 1] += mono[(i + s) % kRate] * right;
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
}

BENCHMARK(BM_PositionalMix32Effects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PositionalMix32EffectsHrtf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveOutMix8Effects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSum32Streams)->Unit(benchmark::kMillisecond);

}  // namespace
