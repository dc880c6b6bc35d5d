// q_wavout ("WaveOut"): effects without position and MIDI music on SDL2 audio, mixed by our own
// mixer. A track that has ended is started again when the client asks for it again (it asks every
// frame), and only then.
#include <SDL.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "driver_support.h"
#include "drivers/audio_driver.h"
#include "music_source.h"
#include "platform/exports.h"
#include "render_entry.h"
#include "wave_file.h"
#include "wave_mixer.h"

namespace audio {
namespace {

// With effect 12 this gives SFXDIR\SND12.WAV, taken relative to the installation path.
constexpr char kEffectPathFormat[] = "SFXDIR\\SND%d.WAV";
constexpr char kMusicPathFormat[] = "MUSDIR\\M%d.MID";
constexpr char kNoSoundFont[] = "q_wavout: no General MIDI sound font is installed; MIDI music stays silent\n";
constexpr int32_t kNoTrackPlaying = 0;  // track 0 means "stop" to this driver
// Frames per device callback asked of SDL.
constexpr Uint16 kDeviceFrames = 1024;

struct WaveOut {
    bool outputOpen = false;
    bool renderIntoMemory = false;
    SDL_AudioDeviceID device = 0;
    WaveMixer mixer;  // shared with the device callback: changed only under Lock
    std::array<MixSound, drivers::kEffectCount> effects;
    int32_t track = kNoTrackPlaying;
    bool lengthKnown = false;  // the track opened; its end can be noticed
    std::string soundFont;
    bool soundFontLooked = false;
    bool soundFontReported = false;
};

WaveOut& State() {
    static WaveOut* state = new WaveOut;  // outlives the unload guard below
    return *state;
}

class Lock {
public:
    // Locks only when a real SDL device is running; with no output or with in-memory rendering,
    // device_ is 0 and the lock does nothing.
    explicit Lock(WaveOut& out) : device_(out.outputOpen && !out.renderIntoMemory ? out.device : 0) {
        if (device_ != 0) SDL_LockAudioDevice(device_);
    }
    ~Lock() {
        if (device_ != 0) SDL_UnlockAudioDevice(device_);
    }

private:
    SDL_AudioDeviceID device_;
};

void MixCallback(void* user, Uint8* stream, int bytes) {
    // Each frame is two floats, so 8192 bytes are 1024 frames; with no changes allowed when the
    // device opens, the buffer keeps the wanted float stereo format.
    MixInto(static_cast<WaveOut*>(user)->mixer, reinterpret_cast<float*>(stream),
            static_cast<size_t>(bytes) / (2 * sizeof(float)));
}

// Opens the output on first need: the platform's player needs no start either.
bool EnsureOutput(WaveOut& out) {
    if (out.outputOpen) return true;
    // In-memory mode opens no SDL device; RenderAudio then drives MixInto directly.
    out.renderIntoMemory = RenderIntoMemoryRequested();
    if (!out.renderIntoMemory) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        SDL_AudioSpec wanted{};
        wanted.freq = kMixRate;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = 2;
        wanted.samples = kDeviceFrames;
        wanted.callback = &MixCallback;
        wanted.userdata = &out;
        out.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
        if (out.device == 0) {
            // Undoes this call's subsystem init so a later call can retry from the start.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        // Unpausing the device starts the callback.
        SDL_PauseAudioDevice(out.device, 0);
    }
    out.outputOpen = true;
    return true;
}

void CloseOutput(WaveOut& out) {
    if (!out.outputOpen) return;
    if (!out.renderIntoMemory) {
        // The subsystem quit pairs with the init in EnsureOutput.
        SDL_CloseAudioDevice(out.device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    out.device = 0;
    out.outputOpen = false;
}

void StopMusic(WaveOut& out) {
    // The old track is moved out under the lock but destroyed when this function returns, after
    // the lock is released.
    std::unique_ptr<MusicSource> old;
    {
        Lock hold(out);
        old = SwapMusic(out.mixer, nullptr);
    }
    out.track = kNoTrackPlaying;
    out.lengthKnown = false;
}

MixSound LoadEffect(int32_t effect) {
    char relative[64];
    std::snprintf(relative, sizeof relative, kEffectPathFormat, effect);
    std::vector<uint8_t> bytes;
    WaveSound sound;
    if (!ReadWholeFile(InstallationPath(relative), &bytes, kMaximumWaveFileSize) ||
        ParseWave(bytes, &sound) != WaveError::kNone)
        return nullptr;
    // A failed read or parse returns nullptr, so PlayAudioWave tries loading again on the next
    // request.
    return std::make_shared<const std::vector<float>>(ToStereoFloat(sound, kMixRate));
}

// --- entries ---------------------------------------------------------------------------------------

int32_t GetDriverType() { return drivers::kKindAudio; }

const char* GetDriverName() { return drivers::kWaveOutDriverName; }

int32_t InitAudioEngine(platform::WindowHandle, int32_t) {
    WaveOut& out = State();
    StopMusic(out);
    // Its result is ignored; PlayAudioWave and PlayAudioMidi call it again when they need output.
    EnsureOutput(out);
    out.soundFontLooked = false;  // looked for again, and reported again, once per start
    out.soundFontReported = false;
    return 1;
}

int32_t UnloadAudioEngine() {
    WaveOut& out = State();
    StopMusic(out);
    {
        Lock hold(out);
        StopVoices(out.mixer);
    }
    CloseOutput(out);
    return 1;
}

// The three position arguments are ignored by this driver.
int32_t PlayAudioWave(int32_t effect, float, float, float) {
    WaveOut& out = State();
    if (effect < 0 || effect >= drivers::kEffectCount) return 0;
    if (!EnsureOutput(out)) return 0;
    // A reference into the cache, so the first successful load is kept for later requests; voices
    // share it through the shared pointer.
    MixSound& sound = out.effects[effect];
    if (sound == nullptr) sound = LoadEffect(effect);
    if (sound == nullptr) return 0;
    Lock hold(out);
    StartVoice(out.mixer, sound);
    return 1;
}

int32_t StopAudioMidi() {
    StopMusic(State());
    return 1;
}

int32_t PlayAudioMidi(int32_t track) {
    WaveOut& out = State();
    if (track == kNoTrackPlaying) return StopAudioMidi();
    // The same track asked for again: only a track that opened and has since ended is restarted.
    if (track == out.track && out.lengthKnown) {
        Lock hold(out);
        if (out.mixer.musicEnded) out.track = kNoTrackPlaying;  // played to its end: start it over below
    }
    // The same track still playing, or one that never opened, is left alone.
    if (track == out.track) return 1;
    StopMusic(out);
    // StopMusic has set track to 0, so a failed open here is retried on the next call.
    if (!EnsureOutput(out)) return 1;
    if (!out.soundFontLooked) {
        out.soundFont = FindSoundFont();
        out.soundFontLooked = true;
    }
    // A track that cannot be played is remembered all the same, so asking for it every frame does
    // not reopen it every frame; its length stays unknown, so it is never taken for ended.
    out.track = track;
    // Without a sound font the track stays remembered with lengthKnown false, so it is not retried
    // until another track is asked for; the message is printed once per start.
    if (out.soundFont.empty()) {
        if (!out.soundFontReported) std::fputs(kNoSoundFont, stderr);
        out.soundFontReported = true;
        return 1;
    }
    char relative[64];
    std::snprintf(relative, sizeof relative, kMusicPathFormat, track);
    // A null result plays silence; lengthKnown false then keeps it from being taken for ended.
    std::unique_ptr<MusicSource> music = OpenMidiMusic(InstallationPath(relative), out.soundFont, false);
    out.lengthKnown = music != nullptr;
    Lock hold(out);
    SwapMusic(out.mixer, std::move(music));
    return 1;
}

void UpdateAudioView() {}

int32_t RenderAudio(float* stereo, int32_t frames) {
    WaveOut& out = State();
    // Only an open in-memory output renders; otherwise 0 frames are reported and stereo is
    // untouched.
    if (!out.outputOpen || !out.renderIntoMemory || stereo == nullptr || frames <= 0) return 0;
    MixInto(out.mixer, stereo, static_cast<size_t>(frames));
    return frames;
}

struct UnloadGuard {
    // Runs at static destruction, unloading an output the client left open.
    ~UnloadGuard() {
        if (State().outputOpen) UnloadAudioEngine();
    }
} unloadGuard;

constexpr drivers::InfxGetDriverTypeFn kTypeEntry = &GetDriverType;
constexpr drivers::InfxGetDriverNameFn kNameEntry = &GetDriverName;
constexpr drivers::InitAudioEngineFn kInitEntry = &InitAudioEngine;
constexpr drivers::UnloadAudioEngineFn kUnloadEntry = &UnloadAudioEngine;
constexpr drivers::PlayAudioWaveFn kWaveEntry = &PlayAudioWave;
constexpr drivers::PlayAudioMidiFn kMidiEntry = &PlayAudioMidi;
constexpr drivers::StopAudioMidiFn kStopEntry = &StopAudioMidi;
constexpr drivers::UpdateAudioViewFn kUpdateEntry = &UpdateAudioView;
constexpr RenderAudioFn kRenderEntry = &RenderAudio;

}  // namespace
}  // namespace audio

// Exports each entry under its driver interface name, plus the in-memory render entry.
QUORIN_EXPORT_TABLE({drivers::kInfxGetDriverType.name, reinterpret_cast<void*>(audio::kTypeEntry)},
                    {drivers::kInfxGetDriverName.name, reinterpret_cast<void*>(audio::kNameEntry)},
                    {drivers::kInitAudioEngine.name, reinterpret_cast<void*>(audio::kInitEntry)},
                    {drivers::kUnloadAudioEngine.name, reinterpret_cast<void*>(audio::kUnloadEntry)},
                    {drivers::kPlayAudioWave.name, reinterpret_cast<void*>(audio::kWaveEntry)},
                    {drivers::kPlayAudioMidi.name, reinterpret_cast<void*>(audio::kMidiEntry)},
                    {drivers::kStopAudioMidi.name, reinterpret_cast<void*>(audio::kStopEntry)},
                    {drivers::kUpdateAudioView.name, reinterpret_cast<void*>(audio::kUpdateEntry)},
                    {audio::kRenderEntryName, reinterpret_cast<void*>(audio::kRenderEntry)})
