/*
 * Opens an OpenAL Soft output, either the default device or a loopback device that renders float
 * stereo into memory, and closes it again. OpenOutput fills an OpenAlOutput, makes its context
 * current and sets the world scale. ResetListener and RenderOutput then work on that current
 * context and device, and CloseOutput undoes it all. Each failure inside OpenOutput after the
 * device opens closes what was opened, so the struct is left at its defaults apart from its
 * loopback flag.
 */
#include "openal_output.h"

#include <AL/alext.h>

namespace audio {
namespace {

// Listener orientation in game coordinates: facing (0, -0.707, -0.707) with (0, 0, 1) up.
constexpr float kFront[3] = {0.0f, -0.707f, -0.707f};
constexpr float kTop[3] = {0.0f, 0.0f, 1.0f};

LPALCLOOPBACKOPENDEVICESOFT LoopbackOpen() {
    // The loopback opener is an extension entry, so it is found at run time; the result is nullptr
    // when the library lacks it.
    return reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
}

}  // namespace

OutputError OpenOutput(OpenAlOutput* output, bool loopback, bool virtualize) {
    *output = OpenAlOutput{};
    output->loopback = loopback;
    if (loopback) {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return OutputError::kNoDevice;
        LPALCLOOPBACKOPENDEVICESOFT open = LoopbackOpen();
        // A missing opener leaves the device null, which is reported as kNoDevice just below.
        output->device = open != nullptr ? open(nullptr) : nullptr;
    } else {
        output->device = alcOpenDevice(nullptr);
    }
    if (output->device == nullptr) return OutputError::kNoDevice;

    const bool hrtfKnown = alcIsExtensionPresent(output->device, "ALC_SOFT_HRTF");
    // At most eleven slots are used: six format entries, two for the sends, two for HRTF and the
    // terminating zero.
    ALCint attributes[20];
    int count = 0;
    if (loopback) {
        auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
            alcGetProcAddress(output->device, "alcIsRenderFormatSupportedSOFT"));
        // A device that cannot render float stereo at kOutputRate is closed again and reported as
        // kFormat before any context is made.
        if (supported == nullptr || !supported(output->device, kOutputRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
            CloseOutput(output);
            return OutputError::kFormat;
        }
        attributes[count++] = ALC_FORMAT_CHANNELS_SOFT;
        attributes[count++] = ALC_STEREO_SOFT;
        attributes[count++] = ALC_FORMAT_TYPE_SOFT;
        attributes[count++] = ALC_FLOAT_SOFT;
        attributes[count++] = ALC_FREQUENCY;
        attributes[count++] = kOutputRate;
    }
    // No effect sends: the driver uses no environmental effects, and each of the context's voices
    // would otherwise carry mixing state for them (about a megabyte in all).
    attributes[count++] = ALC_MAX_AUXILIARY_SENDS;
    attributes[count++] = 0;
    if (hrtfKnown) {
        attributes[count++] = ALC_HRTF_SOFT;
        attributes[count++] = virtualize ? ALC_TRUE : ALC_FALSE;
    }
    attributes[count] = 0;
    output->context = alcCreateContext(output->device, attributes);
    if (output->context == nullptr || !alcMakeContextCurrent(output->context)) {
        CloseOutput(output);
        return OutputError::kNoContext;
    }
    if (hrtfKnown) {
        ALCint hrtf = ALC_FALSE;
        // Reads back what the device settled on, so virtualized is true only when HRTF is really
        // on, not merely asked for.
        alcGetIntegerv(output->device, ALC_HRTF_SOFT, 1, &hrtf);
        output->virtualized = hrtf == ALC_TRUE;
    }
    // Clears any earlier error so the check below sees only these two calls.
    alGetError();
    // 343.3 / 0.3048 gives about 1126.3, the speed of sound in feet per second.
    alSpeedOfSound(kSpeedOfSoundMetres / kMetresPerUnit);
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    if (alGetError() != AL_NO_ERROR) {
        CloseOutput(output);
        return OutputError::kListenerScale;
    }
    return OutputError::kNone;
}

void CloseOutput(OpenAlOutput* output) {
    if (output->context != nullptr) {
        // Releases the context from being current before destroying it.
        if (alcGetCurrentContext() == output->context) alcMakeContextCurrent(nullptr);
        alcDestroyContext(output->context);
    }
    if (output->device != nullptr) alcCloseDevice(output->device);
    const bool loopback = output->loopback;
    *output = OpenAlOutput{};
    output->loopback = loopback;
}

ListenerError ResetListener() {
    alGetError();
    ALfloat velocity[3];
    // The read only probes the listener: if it fails, kGet is returned before anything is set.
    alGetListenerfv(AL_VELOCITY, velocity);
    if (alGetError() != AL_NO_ERROR) return ListenerError::kGet;
    float at[3], up[3];
    // kFront (0, -0.707, -0.707) becomes (0, -0.707, 0.707) and kTop (0, 0, 1) becomes (0, 0, -1)
    // in OpenAL's coordinates.
    ToOpenAlPosition(kFront[0], kFront[1], kFront[2], at);
    ToOpenAlPosition(kTop[0], kTop[1], kTop[2], up);
    const ALfloat orientation[6] = {at[0], at[1], at[2], up[0], up[1], up[2]};
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    alListenerfv(AL_ORIENTATION, orientation);
    alDopplerFactor(1.0f);
    return alGetError() == AL_NO_ERROR ? ListenerError::kNone : ListenerError::kSet;
}

void RenderOutput(const OpenAlOutput& output, float* stereo, int32_t frames) {
    // Looked up on the first call that finds it null and reused by all later calls.
    static LPALCRENDERSAMPLESSOFT render = nullptr;
    if (render == nullptr)
        render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(output.device, "alcRenderSamplesSOFT"));
    // For a non-loopback output or a null device nothing is written to stereo.
    if (render != nullptr && output.loopback && output.device != nullptr) render(output.device, stereo, frames);
}

}  // namespace audio
