/*
 * Turns the server's darkness, weather, ambience and wave messages into state that per-frame steps
 * read and advance. The On* handlers only parse a payload into Darkness, Weather or Sky fields,
 * and return false when they reject it. The Step and Ambient calls take the elapsed time t and the
 * millisecond clock from the caller and draw from the one GameRandom. They reach the rest of the
 * world only through the SkyActions callbacks, any of which may be empty. StepWeather only
 * schedules a lightning flash, and Ambient fires it when it falls due, so both must run each
 * frame.
 */
#include "world/lighting/sky.h"

#include <algorithm>
#include <cmath>

#include "drivers/display_driver.h"
#include "world/lighting/light_lattice.h"

namespace world::lighting {
namespace {

// Bytes below the first dark byte mean full light. From the first night byte on it is night, and
// the darkest byte or any higher byte gives kMaxDarkness.
constexpr uint8_t kFirstDarkByte = 0x80, kFirstNightByte = 0x84, kDarkestByte = 0x87;
constexpr double kSmoothingRate = 0.05;
constexpr double kWeatherTick = 0.3;
constexpr int kSplashReach = 25, kRainReach = 26;
constexpr int kFirstSplash = 13, kLastSplash = 15;
constexpr int kRainPerTick = 6, kRainMode = 2, kRainLife = 40, kRainLevel = 8;
constexpr double kWavePhaseRate = 0.18;

// Little-endian signed 16-bit read: the bytes 0x34 0xFF give -204.
int16_t I16(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

}  // namespace

bool Darkness::OnTimeByte(const uint8_t* payload, size_t length) {
    if (length < 1) return false;
    const uint8_t t = payload[0];
    if (t < kFirstDarkByte) {
        level = -1;
        night = false;
    } else if (t == kFirstDarkByte) {
        // The first dark byte itself gives level 1, the same level as the byte after it, rather
        // than 0.
        level = 1;
        night = false;
    } else if (t < kFirstNightByte) {
        level = t - kFirstDarkByte;
        night = false;
    } else {
        // Example: 0x85 gives level 5 at night, and 0x87 or above gives kMaxDarkness (6).
        level = t >= kDarkestByte ? kMaxDarkness : t - kFirstDarkByte;
        night = true;
    }
    return true;
}

void Darkness::Smooth(double t) {
    // A negative frame level means full light, so it smooths towards 0.
    const double target = frameLevel < 0 ? 0 : frameLevel;
    // Moves by at most one step and never overshoots: smoothed 3.0, target 4 and t 2 give a step
    // of 0.1, so smoothed becomes 3.1.
    const double step = kSmoothingRate * t;
    if (smoothed < target)
        smoothed = std::min(target, smoothed + step);
    else
        smoothed = std::max(target, smoothed - step);
}

bool Weather::OnWeather(const uint8_t* payload, size_t length) {
    if (length < 3) return false;
    flags = payload[0];
    // A negative intensity in the payload is stored as 0.
    intensity = std::max<int>(0, I16(payload + 1));
    return true;
}

void Sky::StepWeather(double t, uint32_t nowMs, int vx, int vy, ParticleSystem& particles) {
    weather_.accumulator += t;
    // Each pass is one weather tick. The loop runs while at least 1 unit is banked and takes
    // kWeatherTick off per pass, so 1.2 banked gives one pass and leaves 0.9 for the next frame.
    while (weather_.accumulator >= 1) {
        // A splash needs the splash flag, a won roll against the intensity and a splash callback;
        // it lands within kSplashReach tiles of the view origin on each axis.
        if ((weather_.flags & kWeatherSplashes) && random_.Chance(weather_.intensity) && actions_.splash)
            actions_.splash(vx + random_.Between(-kSplashReach, kSplashReach), vy + random_.Between(-kSplashReach, kSplashReach),
                            random_.Between(kFirstSplash, kLastSplash), random_.Between(100, 400));
        if ((weather_.flags & kWeatherRain) && random_.Chance(weather_.intensity)) {
            // One won roll adds kRainPerTick particles at once, spread around the view origin,
            // each with a negative z velocity.
            for (int i = 0; i < kRainPerTick; ++i) {
                Particle p;
                p.mode = kRainMode;
                p.life = kRainLife;
                p.colour = 0xFFFFFF;
                p.tx = vx + random_.Between(-kRainReach, kRainReach);
                p.ty = vy + random_.Between(-kRainReach, kRainReach);
                p.level = kRainLevel;
                p.ox = random_.Real(-16, 16);
                p.oy = random_.Real(-8, 8);
                p.oz = random_.Real(0, 100);
                p.vx = random_.Real(1.5, 3.5);
                p.vy = random_.Real(1.5, 3.5);
                p.vz = random_.Real(-32, -24);
                particles.Add(p);
            }
        }
        // Lightning rolls only at night and only while no flash is waiting, so at most one flash
        // is ever pending; it falls due kLightningDelayMs after the roll.
        if ((weather_.flags & kWeatherLightning) && darkness_.night && !flashPending_ && random_.Chance(kLightningChance)) {
            flashPending_ = true;
            flashAt_ = nowMs + kLightningDelayMs;
        }
        weather_.accumulator -= kWeatherTick;
    }
}

int Sky::Ambient(uint32_t nowMs) {
    // Cleared on every call, so Flashing() is true only for the frame in which the flash fires.
    flashThisFrame_ = false;
    // The signed difference keeps this due test correct across a wrap of the 32-bit millisecond
    // clock.
    if (flashPending_ && static_cast<int32_t>(nowMs - flashAt_) >= 0) {
        flashPending_ = false;
        flashThisFrame_ = true;
        if (actions_.sound) actions_.sound(kThunderSound, random_.Between(-25, 25), random_.Between(-25, 25));
        // Less darkness gives a brighter flash: level 6 gives 269 - 84 = 185, and level -1 gives
        // 283, which is clamped to 255.
        return std::clamp(269 - 14 * darkness_.frameLevel, 0, 255);
    }
    return AmbientGrey(darkness_.smoothed);
}

bool Sky::OnAmbience(const uint8_t* payload, size_t length) {
    // A payload of any other length is rejected, and the previous values are kept.
    if (length != kAmbienceBytes) return false;
    music_ = I16(payload);
    soundA_ = I16(payload + 2);
    soundB_ = I16(payload + 4);
    ambienceKnown_ = true;
    return true;
}

void Sky::StepAmbience(uint32_t nowMs, bool musicOn) {
    if (!ambienceKnown_) return;
    // The first call after an ambience message runs at once; after that it runs at most once per
    // kAmbiencePeriodMs, and the unsigned difference survives a clock wrap.
    if (ambienceStarted_ && nowMs - lastAmbience_ < kAmbiencePeriodMs) return;
    ambienceStarted_ = true;
    lastAmbience_ = nowMs;
    // The music callback is called every period, with -1 while music is off.
    if (actions_.music) actions_.music(musicOn ? music_ : -1);
    if (!random_.Chance(kAmbientSoundChance)) return;
    const int dx = random_.Between(-50, 50), dy = random_.Between(-50, 50);
    int sound;
    // Half of the rolls (16384 of 32768) pick the second sound. Those also reseed the generator
    // from the clock, which changes every later draw from it, the weather's included.
    if (random_.Chance(16384)) {
        sound = soundB_;
        random_.Seed(nowMs);
    } else {
        sound = soundA_;
    }
    // A sound id of zero or below plays nothing.
    if (sound > 0 && actions_.sound) actions_.sound(sound, dx, dy);
}

bool Sky::OnWave(const uint8_t* payload, size_t length) {
    if (length < 2 || payload[0] != ':') return false;
    // Counts add up, so a second message lengthens a wave that is still running.
    waveCounter_ += payload[1];
    return true;
}

int Sky::StepWave(double t, bool frozen, float* phase) {
    // The phase advances on every call, even when the screen is frozen or no wave is running.
    wavePhase_ += kWavePhaseRate * t;
    *phase = static_cast<float>(wavePhase_);
    // While frozen, the small wave is returned and the counter is left untouched.
    if (frozen) return drivers::kBlitWaveSmall;
    if (waveCounter_ > 0) {
        // The counter falls by t and stops at 0. With a counter of 1.5 and t of 1, two frames
        // return the large wave, and the third returns 0.
        waveCounter_ = std::max(0.0, waveCounter_ - t);
        return drivers::kBlitWaveLarge;
    }
    return 0;
}

}  // namespace world::lighting
