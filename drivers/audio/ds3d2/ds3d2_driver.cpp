// Q_ds3d2 ("DirectAudio"): positional sound effects and faded, looping music on OpenAL Soft.
//
// Effects: 32 slots, each an OpenAL source; an effect's file is decoded once into a buffer that
// every slot playing the same effect shares. Music: MP3 (libmpg123) or MIDI (FluidSynth) streamed
// through one more source whose gain follows the fade. Every failure reaches the player through the
// text callback as "Q_DS3D2: <operation>: <text>".
#include <AL/al.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "driver_support.h"
#include "drivers/audio_driver.h"
#include "effect_slots.h"
#include "music_fade.h"
#include "music_source.h"
#include "music_stream.h"
#include "openal_output.h"
#include "platform/exports.h"
#include "platform/paths.h"
#include "render_entry.h"
#include "settings_dialog.h"
#include "wave_file.h"

namespace audio {
namespace {

// Report builds every message from this pattern, for example "Q_DS3D2: LoadWAVBuffer: Could not
// open sound file.", and cuts it to fit its 512-byte buffer.
constexpr char kMessageFormat[] = "Q_DS3D2: %s: %s";
// Effect numbers become paths relative to the installation, for example effect 7 gives
// "SFXDIR\SND7.WAV"; InstallationPath resolves them.
constexpr char kEffectPathFormat[] = "SFXDIR\\SND%d.WAV";
// This pattern has no extension: OpenTrack tries ".mp3" first and then ".mid", so track 3 is
// looked for as "musdir\M3.mp3", then "musdir\M3.mid".
constexpr char kMusicPathFormat[] = "musdir\\M%d";

// Operation names and texts of the messages.
constexpr char kOpInit[] = "InitAudioEngine";
constexpr char kOpPlay[] = "PlayAudioWave";
constexpr char kOpUnload[] = "UnloadAudioEngine";
constexpr char kOpLoad[] = "LoadWAVBuffer";
// PlayAudioMidi never reports anything itself; OpenTrack uses this name when it runs from
// UpdateAudioView.
constexpr char kOpMusic[] = "PlayAudioMidi";

constexpr char kAlreadyInitialised[] = "Already initialized.";
constexpr char kNotInitialised[] = "Not initialized.";
// InitAudioEngine maps each OutputError to one of these four texts; kNoPrimary also covers a slot
// source or a music stream that cannot be created.
constexpr char kNoDevice[] = "Could not create DirectSound device.";
constexpr char kNoPrimary[] = "Could not create primary sound buffer.";
constexpr char kNoWaveFormat[] = "Could not set wave format.";
constexpr char kNoListenerScale[] = "Could not set 3D listener scale from meters to feet.";
// Used for effect numbers outside 0 to kEffectCount - 1 that are neither of the two control
// numbers.
constexpr char kInvalidEffect[] = "Invalid audio file requested.";
constexpr char kListenerGet[] = "Couldn't get listener wave parameters.";
constexpr char kListenerSet[] = "Couldn't set listener wave parameters.";
constexpr char kCannotOpen[] = "Could not open sound file.";
constexpr char kNoRiff[] = "Could not locate WAVE RIFF chunk inside sound file.";
constexpr char kNoFormat[] = "Could not locate wave format information inside sound file.";
constexpr char kFormatShort[] = "Wave format information inside sound file not extensive enough.";
constexpr char kNoData[] = "Could not located waveform data inside sound file.";
// Also the text for a kUnsupported parse result, because that case has no text of its own.
constexpr char kNoBuffer[] = "Could not create 2D sound buffer.";
// Reported when stopping, binding or placing a slot's source fails in PlayEffect.
constexpr char kNo3dBuffer[] = "Could not create 3D sound buffer.";
// Reported at most once per initialisation, because soundFontReported is only cleared in
// InitAudioEngine.
constexpr char kNoSoundFont[] = "No General MIDI sound font is installed; MIDI music stays silent.";

// Effects far away fade with distance like this (inverse distance from one unit).
constexpr float kReferenceDistance = 1.0f;
// Both values are set once on each slot's source during initialisation; the music source uses a
// rolloff of 0 instead.
constexpr float kRolloffFactor = 1.0f;
// Rendering goes in stretches this long, the music queue refilled before each.
constexpr int32_t kRenderChunkFrames = 1024;

// The driver's whole state, a single instance reached through State(); every entry except the
// name, type, setup and callback entries does nothing until initialised is true.
struct DirectAudio {
    // Set only after the output and all 32 slot sources exist; ReleaseEverything clears it.
    bool initialised = false;
    // While false, PlayAudioWave returns 0 before it looks at the effect number, so fade-speed and
    // listener-reset requests are ignored too.
    bool soundEnabled = true;
    // While false, PlayAudioMidi ignores requests, but StopAudioMidi still fades out what is
    // playing.
    bool musicEnabled = true;
    bool virtualize = false;
    // Read from "MusicReverb" and passed to each MIDI track when it is opened.
    bool reverb = false;
    OpenAlOutput output;
    EffectSlots slots;
    MusicStream music;
    // False when CreateMusicStream failed; UpdateAudioView then skips the fade and RenderAudio
    // skips the refill.
    bool musicAvailable = false;
    MusicFade fade;
    // An empty path means MIDI tracks cannot be opened; only MP3 tracks play.
    std::string soundFont;
    bool soundFontReported = false;
    // Breaks ties between equally old slots in ChooseTargetSlot.
    std::mt19937 random{std::random_device{}()};
    // May be null, in which case Report drops the message.
    drivers::DriverTextCallback callback = nullptr;
};

// Never destroyed: the unload guard below may still need it while the library goes away.
DirectAudio& State() {
    static DirectAudio* state = new DirectAudio;
    return *state;
}

void Report(const char* operation, const char* text) {
    DirectAudio& audio = State();
    if (audio.callback == nullptr) return;
    char message[512];
    std::snprintf(message, sizeof message, kMessageFormat, operation, text);
    audio.callback(message);
}

// Runs in three passes so that no source still holds a buffer when that buffer is deleted, and so
// that each shared buffer is deleted exactly once.
void ReleaseSlots(DirectAudio& audio) {
    for (EffectSlot& slot : audio.slots) {
        if (slot.source != 0) {
            alSourceStop(slot.source);
            alSourcei(slot.source, AL_BUFFER, 0);
        }
    }
    for (int i = 0; i < kEffectSlotCount; ++i) {
        EffectSlot& slot = audio.slots[i];
        // Only the last slot holding a buffer deletes it: if slots 2 and 5 share buffer B, slot 2
        // just clears its field (slot 5 still holds B), and then slot 5 finds no other holder and
        // deletes B.
        if (slot.buffer != 0 && BufferUnusedElsewhere(audio.slots, slot.buffer, i)) alDeleteBuffers(1, &slot.buffer);
        slot.buffer = 0;
    }
    for (EffectSlot& slot : audio.slots) {
        if (slot.source != 0) alDeleteSources(1, &slot.source);
        // This also resets effect to kNoEffect and age to 0, so after a new initialisation every
        // slot is equally eligible.
        slot = EffectSlot{};
    }
}

// Music and slot objects are deleted while the output is still open; CloseOutput comes last.
void ReleaseEverything(DirectAudio& audio) {
    DestroyMusicStream(&audio.music);
    audio.musicAvailable = false;
    ReleaseSlots(audio);
    CloseOutput(&audio.output);
    audio.fade = MusicFade{};
    audio.initialised = false;
}

// Decodes an effect's file into a new buffer; 0 after reporting why not.
ALuint LoadEffectBuffer(int32_t effect) {
    char relative[64];
    std::snprintf(relative, sizeof relative, kEffectPathFormat, effect);
    std::vector<uint8_t> bytes;
    // A file over kMaximumWaveFileSize is treated like an unreadable one and reported as
    // kCannotOpen.
    if (!ReadWholeFile(InstallationPath(relative), &bytes, kMaximumWaveFileSize)) {
        Report(kOpLoad, kCannotOpen);
        return 0;
    }
    WaveSound sound;
    switch (ParseWave(bytes, &sound)) {
        case WaveError::kNone: break;
        case WaveError::kNotRiffWave: Report(kOpLoad, kNoRiff); return 0;
        case WaveError::kNoFormat: Report(kOpLoad, kNoFormat); return 0;
        case WaveError::kFormatTooShort: Report(kOpLoad, kFormatShort); return 0;
        case WaveError::kNoData: Report(kOpLoad, kNoData); return 0;
        case WaveError::kUnsupported: Report(kOpLoad, kNoBuffer); return 0;
    }
    // OpenAL places only single-channel sounds; stereo effects are folded to mono.
    const std::vector<int16_t> mono = MixToMono(sound);
    // Clears any earlier error, so the next check sees only alGenBuffers.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) {
        Report(kOpLoad, kNoBuffer);
        return 0;
    }
    // Mono samples at the file's own rate; the size is in bytes, so 22050 samples give 44100.
    alBufferData(buffer, AL_FORMAT_MONO16, mono.data(), static_cast<ALsizei>(mono.size() * sizeof(int16_t)),
                 sound.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        // The buffer that failed is deleted here, and the caller receives 0 and plays nothing.
        alDeleteBuffers(1, &buffer);
        Report(kOpLoad, kNoBuffer);
        return 0;
    }
    return buffer;
}

// Returns 1 when a sound starts. A buffer already held by any slot is reused, so an effect is
// decoded again only after no slot holds it.
int32_t PlayEffect(DirectAudio& audio, int32_t effect, float x, float y, float z) {
    const int target = ChooseTargetSlot(audio.slots, audio.random);
    if (target < 0) return 0;  // every slot just started: keep what is playing
    const int holder = FindSlotHolding(audio.slots, effect);
    // The holder may be the target slot itself; its buffer then matches, and the rebinding below
    // is skipped.
    const ALuint buffer = holder >= 0 ? audio.slots[holder].buffer : LoadEffectBuffer(effect);
    if (buffer == 0) return 0;

    EffectSlot& slot = audio.slots[target];
    alGetError();
    alSourceStop(slot.source);
    // The source is detached before the old buffer can be deleted, and that buffer is deleted only
    // if no other slot shares it.
    if (slot.buffer != buffer) {
        alSourcei(slot.source, AL_BUFFER, 0);
        if (slot.buffer != 0 && BufferUnusedElsewhere(audio.slots, slot.buffer, target))
            alDeleteBuffers(1, &slot.buffer);
        slot.buffer = buffer;
        alSourcei(slot.source, AL_BUFFER, static_cast<ALint>(buffer));
    }
    slot.effect = effect;
    float position[3];
    ToOpenAlPosition(x, y, z, position);
    // Positions are absolute in the world, unlike the music source, which follows the listener.
    alSourcei(slot.source, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcefv(slot.source, AL_POSITION, position);
    // The error was cleared at the start, so this one check covers stopping, binding and
    // positioning.
    if (alGetError() != AL_NO_ERROR) {
        Report(kOpPlay, kNo3dBuffer);
        return 0;
    }
    // The age is refreshed only once a sound plays, so a failed request does not shield this slot
    // from reuse.
    slot.age = kFreshAge;
    // Rewinding makes a slot that is replaying the same buffer start from the beginning.
    alSourceRewind(slot.source);
    alSourcePlay(slot.source);
    return 1;
}

// Prefers MP3 when both files exist. Returns null when neither exists or a MIDI file has no sound
// font; PlayMusic treats null as silence.
std::unique_ptr<MusicSource> OpenTrack(DirectAudio& audio, int32_t track) {
    char relative[64];
    std::snprintf(relative, sizeof relative, kMusicPathFormat, track);
    const std::string mp3 = InstallationPath(std::string(relative) + ".mp3");
    if (platform::FileExists(mp3)) return OpenMp3Music(mp3);
    const std::string midi = InstallationPath(std::string(relative) + ".mid");
    if (!platform::FileExists(midi)) return nullptr;
    if (audio.soundFont.empty()) {
        if (!audio.soundFontReported) Report(kOpMusic, kNoSoundFont);
        audio.soundFontReported = true;
        return nullptr;
    }
    return OpenMidiMusic(midi, audio.soundFont, audio.reverb);
}

// --- entries ---------------------------------------------------------------------------------------

int32_t GetDriverType() { return drivers::kKindAudio; }

const char* GetDriverName() { return drivers::kDirectAudioDriverName; }

// The window handle and the second argument are not used.
int32_t InitAudioEngine(platform::WindowHandle, int32_t) {
    DirectAudio& audio = State();
    if (audio.initialised) {
        Report(kOpInit, kAlreadyInitialised);
        return 0;
    }
    // Read before the output opens because it changes how OpenOutput sets up the output; the other
    // settings are read afterwards.
    audio.virtualize = ReadSetting("HQAudio", 0) != 0;
    switch (OpenOutput(&audio.output, RenderIntoMemoryRequested(), audio.virtualize)) {
        case OutputError::kNone: break;
        case OutputError::kNoDevice: Report(kOpInit, kNoDevice); return 0;
        case OutputError::kNoContext: Report(kOpInit, kNoPrimary); return 0;
        case OutputError::kFormat: Report(kOpInit, kNoWaveFormat); return 0;
        case OutputError::kListenerScale: Report(kOpInit, kNoListenerScale); return 0;
    }
    alGetError();
    // One source per slot. If any source fails, everything made so far is released, the output
    // included.
    for (EffectSlot& slot : audio.slots) {
        alGenSources(1, &slot.source);
        if (alGetError() != AL_NO_ERROR) {
            // Zeroed so that ReleaseSlots does not delete an id that was never generated.
            slot.source = 0;
            ReleaseEverything(audio);
            Report(kOpInit, kNoPrimary);
            return 0;
        }
        alSourcef(slot.source, AL_REFERENCE_DISTANCE, kReferenceDistance);
        alSourcef(slot.source, AL_ROLLOFF_FACTOR, kRolloffFactor);
    }
    audio.musicEnabled = ReadSetting("MusicEnable", 1) != 0;
    audio.soundEnabled = ReadSetting("SoundEnable", 1) != 0;
    audio.reverb = ReadSetting("MusicReverb", 0) != 0;
    audio.soundFont = FindSoundFont();
    audio.soundFontReported = false;
    audio.fade = MusicFade{};
    // Failing here is not fatal: effects still play and music stays off.
    audio.musicAvailable = CreateMusicStream(&audio.music);
    // With loopback output no worker runs, because RenderAudio refills the queue between its
    // stretches.
    if (audio.musicAvailable && !audio.output.loopback) StartMusicWorker(&audio.music);
    audio.initialised = true;
    return 1;
}

int32_t UnloadAudioEngine() {
    DirectAudio& audio = State();
    if (!audio.initialised) {
        Report(kOpUnload, kNotInitialised);
        return 0;
    }
    ReleaseEverything(audio);
    return 1;
}

int32_t PlayAudioWave(int32_t effect, float x, float y, float z) {
    DirectAudio& audio = State();
    if (!audio.initialised) {
        Report(kOpPlay, kNotInitialised);
        return 0;
    }
    if (!audio.soundEnabled) return 0;
    // The two control numbers are checked before the range check, so their values need not lie
    // inside it.
    if (effect == drivers::kEffectFadeSpeed) {
        // x carries the speed; y and z are ignored. An invalid speed keeps the old one and still
        // returns 1.
        SetFadeSpeed(audio.fade, x);
        return 1;
    }
    if (effect == drivers::kEffectResetListener) {
        switch (ResetListener()) {
            case ListenerError::kNone: return 1;
            case ListenerError::kGet: Report(kOpPlay, kListenerGet); return 0;
            case ListenerError::kSet: Report(kOpPlay, kListenerSet); return 0;
        }
    }
    if (effect < 0 || effect >= drivers::kEffectCount) {
        Report(kOpPlay, kInvalidEffect);
        return 0;
    }
    return PlayEffect(audio, effect, x, y, z);
}

int32_t PlayAudioMidi(int32_t track) {
    DirectAudio& audio = State();
    // This only records the request; UpdateAudioView switches tracks once the fade reaches
    // silence. Requesting the current track just fades it back in. The result is always 0.
    if (audio.initialised && audio.musicEnabled) audio.fade.requested = track;
    return 0;
}

int32_t StopAudioMidi() {
    DirectAudio& audio = State();
    if (audio.initialised) audio.fade.requested = kNoTrack;
    return 0;
}

// Call once per frame: it ages the slots, advances the fade, sets the gain, then swaps the track.
void UpdateAudioView() {
    DirectAudio& audio = State();
    if (!audio.initialised) return;
    AgeSlots(audio.slots);
    if (!audio.musicAvailable) return;
    const FadeResult result = AdvanceFade(audio.fade);
    // The gain also follows a track change. The level is then 0, which gives -10000, a gain of
    // 0.00001, so the new piece starts inaudible; full level gives -750, a gain of about 0.42.
    if (result.levelChanged || result.trackChanged)
        SetMusicGain(&audio.music, VolumeToGain(MusicVolume(audio.fade.level)));
    if (result.trackChanged) {
        // The piece that faded out goes before the next is opened: each MIDI piece holds its own
        // synthesizer with the sound font's whole instrument table (megabytes), and opening the
        // next one first would hold both at once.
        PlayMusic(&audio.music, nullptr);
        // kNoTrack, or a track that cannot be opened, leaves silence.
        if (audio.fade.current != kNoTrack) PlayMusic(&audio.music, OpenTrack(audio, audio.fade.current));
    }
}

int32_t RunSetupProgram() { return RunAudioSettingsDialog(); }

void SetTextCallback(drivers::DriverTextCallback callback) { State().callback = callback; }

// Loopback only. For example, 2500 frames render as 1024, 1024 and 452, writing at float offsets
// 0, 2048 and 4096, with the music refilled before each stretch.
int32_t RenderAudio(float* stereo, int32_t frames) {
    DirectAudio& audio = State();
    if (!audio.initialised || !audio.output.loopback || stereo == nullptr || frames <= 0) return 0;
    for (int32_t done = 0; done < frames;) {
        const int32_t chunk = std::min(kRenderChunkFrames, frames - done);
        if (audio.musicAvailable) ServiceMusic(&audio.music);
        RenderOutput(audio.output, stereo + 2 * done, chunk);
        done += chunk;
    }
    return frames;
}

// Unloading the library while started releases everything, as the unload entry would.
struct UnloadGuard {
    // Runs during static destruction; State() is still valid because it is never destroyed.
    ~UnloadGuard() {
        if (State().initialised) ReleaseEverything(State());
    }
} unloadGuard;

// The typed constants make the compiler check each entry against its interface signature before
// the cast to void* discards the type.
constexpr drivers::InfxGetDriverTypeFn kTypeEntry = &GetDriverType;
constexpr drivers::InfxGetDriverNameFn kNameEntry = &GetDriverName;
constexpr drivers::InitAudioEngineFn kInitEntry = &InitAudioEngine;
constexpr drivers::UnloadAudioEngineFn kUnloadEntry = &UnloadAudioEngine;
constexpr drivers::PlayAudioWaveFn kWaveEntry = &PlayAudioWave;
constexpr drivers::PlayAudioMidiFn kMidiEntry = &PlayAudioMidi;
constexpr drivers::StopAudioMidiFn kStopEntry = &StopAudioMidi;
constexpr drivers::UpdateAudioViewFn kUpdateEntry = &UpdateAudioView;
constexpr drivers::RunSetupProgramFn kSetupEntry = &RunSetupProgram;
constexpr drivers::ChatFn kChatEntry = &SetTextCallback;
constexpr RenderAudioFn kRenderEntry = &RenderAudio;

}  // namespace
}  // namespace audio

// Maps each interface name to its entry; the name of the render entry comes from the audio
// namespace.
QUORIN_EXPORT_TABLE({drivers::kInfxGetDriverType.name, reinterpret_cast<void*>(audio::kTypeEntry)},
                    {drivers::kInfxGetDriverName.name, reinterpret_cast<void*>(audio::kNameEntry)},
                    {drivers::kInitAudioEngine.name, reinterpret_cast<void*>(audio::kInitEntry)},
                    {drivers::kUnloadAudioEngine.name, reinterpret_cast<void*>(audio::kUnloadEntry)},
                    {drivers::kPlayAudioWave.name, reinterpret_cast<void*>(audio::kWaveEntry)},
                    {drivers::kPlayAudioMidi.name, reinterpret_cast<void*>(audio::kMidiEntry)},
                    {drivers::kStopAudioMidi.name, reinterpret_cast<void*>(audio::kStopEntry)},
                    {drivers::kUpdateAudioView.name, reinterpret_cast<void*>(audio::kUpdateEntry)},
                    {drivers::kRunSetupProgram.name, reinterpret_cast<void*>(audio::kSetupEntry)},
                    {drivers::kChat.name, reinterpret_cast<void*>(audio::kChatEntry)},
                    {audio::kRenderEntryName, reinterpret_cast<void*>(audio::kRenderEntry)})
