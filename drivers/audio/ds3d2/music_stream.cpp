/*
 * Keeps one OpenAL source fed from a MusicSource. PlayMusic primes up to four buffers;
 * ServiceLocked, run by the worker every 20 ms or by ServiceMusic from the renderer, refills the
 * buffers that have played and restarts a stalled source. One mutex guards the source, buffers,
 * track and scratch space, so changes of track or gain never interleave with a refill.
 * DestroyMusicStream stops the worker before it deletes anything.
 */
#include "music_stream.h"

#include <AL/alext.h>

#include <chrono>

#include "platform/crash.h"

namespace audio {
namespace {

// At 44100 Hz, four buffers of 4096 frames hold about 370 ms, far more than this period.
constexpr auto kWorkerPeriod = std::chrono::milliseconds(20);

// Decodes up to one buffer; loops the track at its end. Returns the frames decoded (0: nothing
// more will come, the track is unplayable or absent).
size_t Decode(MusicStream* stream) {
    // Interleaved stereo: two floats per frame.
    stream->scratch.resize(kMusicBufferFrames * 2);
    size_t filled = 0;
    while (stream->track != nullptr && filled < kMusicBufferFrames) {
        const size_t got = stream->track->Read(stream->scratch.data() + 2 * filled, kMusicBufferFrames - filled);
        filled += got;
        if (got > 0) {
            stream->framesSinceRewind = true;
            continue;
        }
        // At the end of the track, a rewind happens only if frames came since the last one. An
        // empty track returns 0 on its first read and is dropped rather than rewound forever.
        if (!stream->framesSinceRewind || !stream->track->Rewind()) {
            stream->track.reset();  // silence instead of spinning on a track that yields nothing
            break;
        }
        stream->framesSinceRewind = false;
    }
    return filled;
}

bool QueueOne(MusicStream* stream, ALuint buffer) {
    const size_t frames = Decode(stream);
    // A buffer that gets no frames stays unqueued; the queue shrinks until PlayMusic fills all
    // four again.
    if (frames == 0) return false;
    alBufferData(buffer, AL_FORMAT_STEREO_FLOAT32, stream->scratch.data(),
                 static_cast<ALsizei>(frames * 2 * sizeof(float)), stream->track->Rate());
    alSourceQueueBuffers(stream->source, 1, &buffer);
    return true;
}

void StopSource(MusicStream* stream) {
    alSourceStop(stream->source);
    alSourcei(stream->source, AL_BUFFER, 0);  // unqueues everything
}

void ServiceLocked(MusicStream* stream) {
    if (stream->source == 0 || stream->track == nullptr) return;
    ALint processed = 0;
    // Buffers the source has finished playing, ready for new frames.
    alGetSourcei(stream->source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(stream->source, 1, &buffer);
        if (!QueueOne(stream, buffer)) break;
    }
    ALint state = AL_STOPPED, queued = 0;
    alGetSourcei(stream->source, AL_SOURCE_STATE, &state);
    alGetSourcei(stream->source, AL_BUFFERS_QUEUED, &queued);
    // A source that played through its whole queue stops; once the queue has frames again, this
    // resumes it.
    if (state != AL_PLAYING && queued > 0) alSourcePlay(stream->source);
}

}  // namespace

bool CreateMusicStream(MusicStream* stream) {
    alGetError();
    alGenSources(1, &stream->source);
    if (alGetError() != AL_NO_ERROR) {
        stream->source = 0;
        return false;
    }
    alGenBuffers(kMusicBufferCount, stream->buffers);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(1, &stream->source);
        stream->source = 0;
        return false;
    }
    // Music plays at the listener, unaffected by distance.
    alSourcei(stream->source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(stream->source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(stream->source, AL_ROLLOFF_FACTOR, 0.0f);
    // Starts silent; UpdateAudioView raises the gain as the fade proceeds.
    alSourcef(stream->source, AL_GAIN, 0.0f);
    return true;
}

void DestroyMusicStream(MusicStream* stream) {
    if (stream->worker.joinable()) {
        {
            std::lock_guard<std::mutex> hold(stream->lock);
            // Set under the lock so the worker sees it; notify_all wakes the worker without
            // waiting out the 20 ms.
            stream->stopWorker = true;
        }
        stream->wake.notify_all();
        stream->worker.join();
    }
    std::lock_guard<std::mutex> hold(stream->lock);
    if (stream->source != 0) {
        StopSource(stream);
        alDeleteSources(1, &stream->source);
        alDeleteBuffers(kMusicBufferCount, stream->buffers);
    }
    stream->source = 0;
    stream->track.reset();
    // Cleared so that a worker started after a later initialisation keeps running.
    stream->stopWorker = false;
}

void StartMusicWorker(MusicStream* stream) {
    stream->worker = std::thread([stream] {
        platform::PrepareThreadForCrashes();
        // The worker holds the lock except while waiting, because wait_for releases it.
        std::unique_lock<std::mutex> hold(stream->lock);
        while (!stream->stopWorker) {
            ServiceLocked(stream);
            stream->wake.wait_for(hold, kWorkerPeriod);
        }
    });
}

void PlayMusic(MusicStream* stream, std::unique_ptr<MusicSource> track) {
    std::lock_guard<std::mutex> hold(stream->lock);
    if (stream->source == 0) return;
    // Unqueuing everything first lets all four buffers be refilled from the new track.
    StopSource(stream);
    stream->track = std::move(track);
    stream->framesSinceRewind = false;
    for (ALuint buffer : stream->buffers)
        if (!QueueOne(stream, buffer)) break;
    ALint queued = 0;
    alGetSourcei(stream->source, AL_BUFFERS_QUEUED, &queued);
    if (queued > 0) alSourcePlay(stream->source);
}

void SetMusicGain(MusicStream* stream, float gain) {
    std::lock_guard<std::mutex> hold(stream->lock);
    if (stream->source != 0) alSourcef(stream->source, AL_GAIN, gain);
}

void ServiceMusic(MusicStream* stream) {
    std::lock_guard<std::mutex> hold(stream->lock);
    ServiceLocked(stream);
}

}  // namespace audio
