// The scene's payloads from the server: time of day, weather, ambience, the wave, doors, area
// effects and projectiles. The first byte picks the channel; the rest is its payload. After each
// message the scene runs a frame of doors, area effects, particles and projectiles, so values the
// messages set are used as well as read.
#include <cstddef>
#include <cstdint>

#include "data/game_data.h"
#include "world/lighting/map_effects.h"
#include "world/lighting/particles.h"
#include "world/lighting/projectiles.h"
#include "world/lighting/sky.h"

namespace {

struct Scene {
    world::lighting::Sky sky;
    world::lighting::DoorBook doors;
    world::lighting::AreaEffects areas;
    world::lighting::ParticleSystem particles{512};
    world::lighting::Projectiles flying;
    uint32_t now = 0;
    Scene() {
        client::data::Projectile bolt;
        bolt.tempo = 7;
        bolt.impactFrame = 3;
        for (size_t f = 0; f < client::data::kFramesPerSequence; ++f) {
            bolt.speedFactor[f] = static_cast<uint8_t>(f);
            bolt.nextRule[f] = static_cast<uint8_t>(f % 4);  // next, jump, stay, switch type
            bolt.jumpTarget[f] = static_cast<uint8_t>(f * 37);
        }
        client::data::Projectile stalled;  // tempo 0
        client::data::g_gameData.projectiles = {bolt, stalled, bolt};
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Scene scene;
    if (size < 1) return 0;
    const uint8_t* payload = data + 1;
    const size_t length = size - 1;
    switch (data[0] % 7) {
        case 0: scene.sky.TheDarkness().OnTimeByte(payload, length); break;
        case 1: scene.sky.TheWeather().OnWeather(payload, length); break;
        case 2: scene.sky.OnAmbience(payload, length); break;
        case 3: scene.sky.OnWave(payload, length); break;
        case 4: scene.doors.OnDoorState(payload, length, 3); break;
        case 5: scene.areas.OnAreaEffects(payload, length, 3, scene.now); break;
        default: scene.flying.OnMessage(payload, length); break;
    }
    scene.now += 45;
    scene.doors.Step(1.0);
    scene.sky.TheDarkness().BeginFrame();
    scene.sky.TheDarkness().Smooth(1.0);
    scene.sky.StepWeather(1.0, scene.now, 256, 256, scene.particles);
    scene.sky.Ambient(scene.now);
    float phase = 0;
    scene.sky.StepWave(1.0, false, &phase);
    scene.areas.Step(256, 256, scene.now, [](int effect, int x, int y, int level) {
        scene.particles.Trigger(effect, x, y, level, 0, 0, true);
    });
    scene.particles.Step(1.0, {256, 256, 0, 0, 0, 0}, nullptr);
    scene.flying.Step(1.0, nullptr, 256, 256);
    return 0;
}
