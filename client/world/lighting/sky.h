// The sky over the map: the server's darkness and its smoothing towards the ambient grey, the
// weather (splashes, falling rain, lightning with thunder), the ambience of music and sounds, and
// the full-screen wave. Times are in the frame time unit (45 ms); the caller hands in the clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "world/lighting/game_random.h"
#include "world/lighting/particles.h"

namespace world::lighting {

inline constexpr int kMaxDarkness = 6;
inline constexpr uint8_t kWeatherSplashes = 0x01, kWeatherRain = 0x02, kWeatherLightning = 0x04;
inline constexpr int kLightningChance = 327;      // of 32768, per weather tick
inline constexpr uint32_t kLightningDelayMs = 250;
inline constexpr int kThunderSound = 29;
inline constexpr uint32_t kAmbiencePeriodMs = 126;
inline constexpr int kAmbientSoundChance = 3276;  // of 32768
inline constexpr size_t kAmbienceBytes = 6;

struct Darkness {
    int level = 0;         // from the server; negative: full light
    bool night = false;
    int frameLevel = 0;    // this frame's, which a map script may override
    double smoothed = 0;
    // The time byte of the server: false when the payload is empty (nothing changes).
    bool OnTimeByte(const uint8_t* payload, size_t length);
    // Start of a frame: the frame's level from the server's, the smoothing by 0.05 per unit.
    void BeginFrame() { frameLevel = level; }
    void Smooth(double t);
    void Snap() { smoothed = level < 0 ? 0 : level; }
};

// What the weather asks the rest of the world to do.
struct SkyActions {
    // A splash (scripted animation `animation`, starting after `delay`) at the tile.
    std::function<void(int x, int y, int animation, int delay)> splash;
    // Sound `sound` at an offset from the listener.
    std::function<void(int sound, int dx, int dy)> sound;
    // The music track to play, -1 for none.
    std::function<void(int track)> music;
};

struct Weather {
    uint8_t flags = 0;
    int intensity = 0;  // 0-32767
    double accumulator = 0;
    // false (and nothing changes) when the payload is shorter than 3 bytes; a negative intensity is none.
    bool OnWeather(const uint8_t* payload, size_t length);
};

class Sky {
public:
    Darkness& TheDarkness() { return darkness_; }
    const Darkness& TheDarkness() const { return darkness_; }
    Weather& TheWeather() { return weather_; }
    GameRandom& Random() { return random_; }
    void SetActions(SkyActions actions) { actions_ = std::move(actions); }

    // Weather step: splashes and rain around the view origin, lightning scheduling.
    void StepWeather(double t, uint32_t nowMs, int vx, int vy, ParticleSystem& particles);
    // The ambient grey of this frame (the lightning flash overrides it for one frame).
    int Ambient(uint32_t nowMs);
    bool Flashing() const { return flashThisFrame_; }

    // Channel 85: exactly six bytes, else ignored.
    bool OnAmbience(const uint8_t* payload, size_t length);
    void StepAmbience(uint32_t nowMs, bool musicOn);

    // Channel 34: ':' then a count of time units.
    bool OnWave(const uint8_t* payload, size_t length);
    // The wave of this frame: 0 none, else the blit mode, with the phase.
    int StepWave(double t, bool frozen, float* phase);
    double WaveCounter() const { return waveCounter_; }

private:
    Darkness darkness_;
    Weather weather_;
    GameRandom random_{12345};
    SkyActions actions_;
    bool flashPending_ = false, flashThisFrame_ = false;
    uint32_t flashAt_ = 0;
    int music_ = 0, soundA_ = 0, soundB_ = 0;
    bool ambienceKnown_ = false;
    uint32_t lastAmbience_ = 0;
    bool ambienceStarted_ = false;
    double waveCounter_ = 0, wavePhase_ = 0;
};

}  // namespace world::lighting
