// Streams one music track through an OpenAL source: a short queue of buffers refilled from the
// decoder, the track started over when it ends. Playing to a device, a worker thread keeps the
// queue filled so that a slow frame of the game never starves the music; rendering into memory,
// the renderer refills it before each stretch, so the output does not depend on timing.
#pragma once

#include <AL/al.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "music_source.h"

namespace audio {

inline constexpr int kMusicBufferCount = 4;
inline constexpr size_t kMusicBufferFrames = 4096;

struct MusicStream {
    ALuint source = 0;
    ALuint buffers[kMusicBufferCount] = {};
    std::unique_ptr<MusicSource> track;
    bool framesSinceRewind = false;  // a track that yields nothing after a rewind cannot be played
    std::vector<float> scratch;

    std::mutex lock;  // everything above, between the driver's thread and the worker
    std::thread worker;
    std::condition_variable wake;
    bool stopWorker = false;
};

// Creates the source and buffers; false when OpenAL has none to give.
bool CreateMusicStream(MusicStream* stream);
// Stops the worker, the source and releases both.
void DestroyMusicStream(MusicStream* stream);

// Starts the worker that keeps the queue filled (device output only).
void StartMusicWorker(MusicStream* stream);

// Replaces the playing track (nullptr: silence).
void PlayMusic(MusicStream* stream, std::unique_ptr<MusicSource> track);

// Sets the music's gain (linear).
void SetMusicGain(MusicStream* stream, float gain);

// Refills processed buffers; restarts the source after an underrun.
void ServiceMusic(MusicStream* stream);

}  // namespace audio
