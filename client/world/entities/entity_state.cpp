/*
 * Provides the single EntityState and EntityServices instances, and wrappers that tolerate unset
 * services. An unset send reports failure, the clock reads 0 and random reads 0; set random values
 * are masked into 0..32767. Sounds are skipped when unset, and particles also for effects of 0 or
 * less.
 */
#include "world/entities/entity_state.h"

namespace world {

EntityState& TheEntityState() {
    static EntityState state;
    return state;
}

EntityServices& TheEntityServices() {
    static EntityServices services;
    return services;
}

bool EntitySend(uint8_t channel, const uint8_t* payload, size_t length) {
    const auto& send = TheEntityServices().send;
    return send && send(channel, payload, length);
}

uint32_t EntityNow() {
    const auto& now = TheEntityServices().now;
    return now ? now() : 0;
}

int32_t EntityRandom() {
    const auto& random = TheEntityServices().random;
    return random ? (random() & 0x7FFF) : 0;
}

void EntitySound(int32_t sound, float dx, float dy, float dz) {
    const auto& play = TheEntityServices().playSound;
    if (play) play(sound, dx, dy, dz);
}

void EntityParticles(int32_t effect, int x, int y, int level) {
    const auto& start = TheEntityServices().startParticles;
    if (effect > 0 && start) start(effect, x, y, level);
}

}  // namespace world
