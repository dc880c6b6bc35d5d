// The audio driver's entries (kind kKindAudio): sound effects by number, music by track number,
// and the once-per-frame update.
#pragma once

#include <cstdint>

#include "drivers/driver_common.h"
#include "platform/window.h"

namespace drivers {

// Second argument of _InitAudioEngine@8 as the client passes it; drivers ignore it.
inline constexpr int32_t kAudioInitValue = 4;

// Effect numbers of _PlayAudioWave@16 other than the effects 0 to kEffectCount - 1.
inline constexpr int32_t kEffectCount = 256;
inline constexpr int32_t kEffectResetListener = -1;  // resets the 3D listener; coordinates ignored
inline constexpr int32_t kEffectFadeSpeed = -2;      // x is the music fade speed (the frame time factor)

// "_InitAudioEngine@8": starts audio for the main window; 1 on success, 0 on failure.
using InitAudioEngineFn = int32_t (*)(platform::WindowHandle window, int32_t ignored);
// "_UnloadAudioEngine@0": releases everything; 1, or 0 when not started.
using UnloadAudioEngineFn = int32_t (*)();
// "_PlayAudioWave@16": plays effect `effect` at (x, y, z), or one of the kEffect* requests.
// 1 when accepted, 0 otherwise.
using PlayAudioWaveFn = int32_t (*)(int32_t effect, float x, float y, float z);
// "_PlayAudioMidi@4": requests music track `track`; the simple driver stops on 0.
using PlayAudioMidiFn = int32_t (*)(int32_t track);
// "_StopAudioMidi@0": stops the music.
using StopAudioMidiFn = int32_t (*)();
// "_UpdateAudioView@0": once per frame: ages effects, advances music fades, loops ended tracks.
using UpdateAudioViewFn = void (*)();

inline constexpr DriverExport<InitAudioEngineFn> kInitAudioEngine{"_InitAudioEngine@8"};
inline constexpr DriverExport<UnloadAudioEngineFn> kUnloadAudioEngine{"_UnloadAudioEngine@0"};
inline constexpr DriverExport<PlayAudioWaveFn> kPlayAudioWave{"_PlayAudioWave@16"};
inline constexpr DriverExport<PlayAudioMidiFn> kPlayAudioMidi{"_PlayAudioMidi@4"};
inline constexpr DriverExport<StopAudioMidiFn> kStopAudioMidi{"_StopAudioMidi@0"};
inline constexpr DriverExport<UpdateAudioViewFn> kUpdateAudioView{"_UpdateAudioView@0"};

// The entries the client binds from the audio library, in binding order.
inline constexpr DriverEntry kAudioEntries[] = {
    Entry(kInitAudioEngine, EntryUse::kTested),
    Entry(kUnloadAudioEngine, EntryUse::kTested),
    Entry(kPlayAudioWave, EntryUse::kPartlyTested),  // every call tests but the game-start sound
    Entry(kPlayAudioMidi, EntryUse::kRequired),
    Entry(kStopAudioMidi, EntryUse::kRequired),
    Entry(kUpdateAudioView, EntryUse::kRequired),
};

}  // namespace drivers
