/*
 * Reads the server's door and area-effect messages for the current map and keeps both lists
 * moving. DoorBook stores each door's target state and eases its openness towards that state in
 * Step. Openness answers from the stored doors; for an unknown door it files a request, repeated
 * only after a pause, and OnDoorState removes that request once the door's state arrives.
 * AreaEffects decodes timed records and, on each Step, fires those whose radius covers a point
 * before dropping the expired ones.
 */
#include "world/lighting/map_effects.h"

#include <algorithm>

namespace world::lighting {
namespace {

// Little-endian: bytes {0x34, 0x12} give 0x1234.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

bool DoorBook::OnDoorState(const uint8_t* payload, size_t length, int currentMap) {
    if (length < kDoorMessageBytes || payload[0] != currentMap) return false;
    const int level = payload[1], y = U16(payload + 2), x = U16(payload + 4);
    const bool instant = payload[6] == 1;
    const int state = payload[7] != 0 ? 1 : 0;
    // A state arriving for a door answers its pending request, so Openness stops asking for it
    // again.
    std::erase_if(requests_, [&](const DoorRequest& r) { return r.x == x && r.y == y && r.level == level; });
    auto it = std::find_if(doors_.begin(), doors_.end(), [&](const Door& d) { return d.x == x && d.y == y && d.level == level; });
    if (it == doors_.end()) {
        doors_.push_back({x, y, level, state, 0.0});
        it = doors_.end() - 1;
        // A door seen for the first time stands as it is, rather than swinging into place.
        it->openness = state;
    }
    it->state = state;
    // Without the instant flag, Step moves openness gradually towards the new state.
    if (instant) it->openness = state;
    return true;
}

// Unknown doors count as closed. The first query sends a request, and later ones resend only after
// kDoorRequestPauseMs. The unsigned subtraction keeps that pause correct even when nowMs wraps.
double DoorBook::Openness(int map, int x, int y, int level, uint32_t nowMs) {
    for (const Door& d : doors_)
        if (d.x == x && d.y == y && d.level == level) return d.openness;
    auto it = std::find_if(requests_.begin(), requests_.end(),
                           [&](const DoorRequest& r) { return r.x == x && r.y == y && r.level == level; });
    if (it == requests_.end()) {
        requests_.push_back({x, y, level, nowMs});
        if (request_) request_(map, x, y, level);
    } else if (nowMs - it->time >= kDoorRequestPauseMs) {
        it->time = nowMs;
        if (request_) request_(map, x, y, level);
    }
    return 0.0;
}

void DoorBook::Step(double t) {
    for (Door& d : doors_) {
        // Openness changes by t/14 per call, so a full swing takes 14 units of t, for example 14
        // steps of t = 1.
        if (d.state == 0 && d.openness > 0) d.openness -= t / kDoorFadeUnits;
        if (d.state == 1) d.openness += t / kDoorFadeUnits;
        d.openness = std::clamp(d.openness, 0.0, 1.0);
    }
}

bool AreaEffects::OnAreaEffects(const uint8_t* payload, size_t length, int currentMap, uint32_t nowMs) {
    if (length < 1 || payload[0] != currentMap) return false;
    bool any = false;
    // The loop stops once fewer than 7 bytes remain, so a trailing partial record is ignored.
    for (size_t at = 1; at + kAreaEffectRecordBytes <= length; at += kAreaEffectRecordBytes) {
        const uint8_t* r = payload + at;
        const uint32_t a = r[0], b = r[1], c = r[2];
        // Example: a=1, b=2, c=3 gives (3 + 128) << 8 | 2 = 33538, so x = 258, y = 65 and level =
        // 0. The fields occupy bits 0-8, 9-17 and 18-20.
        const uint32_t packed = ((c + (a << 7)) << 8) | b;
        AreaEffect e;
        e.x = static_cast<int>(packed & 0x1FF);
        e.y = static_cast<int>(packed >> 9 & 0x1FF);
        e.level = static_cast<int>(packed >> 18 & 7);
        // The radius is squared so Step can compare squared distances.
        e.radiusSquared = r[3] * r[3];
        e.effect = r[4];
        // The duration is counted in 50 ms units, so 20 means 1000 ms after nowMs.
        e.expiry = nowMs + kAreaEffectUnitMs * U16(r + 5);
        effects_.push_back(e);
        any = true;
    }
    return any;
}

void AreaEffects::Step(int px, int py, uint32_t nowMs,
                       const std::function<void(int effect, int x, int y, int level)>& trigger) {
    for (const AreaEffect& e : effects_) {
        const int dx = e.x - px, dy = e.y - py;
        // The test is strict, so a radius of 0 never fires. An effect in range fires on every Step
        // until it expires.
        if (dx * dx + dy * dy < e.radiusSquared && trigger) trigger(e.effect, e.x, e.y, e.level);
    }
    // Every entry whose time is up goes, not only the oldest: a later one that expired would
    // otherwise keep firing until everything older had gone.
    std::erase_if(effects_, [&](const AreaEffect& e) { return static_cast<int32_t>(nowMs - e.expiry) > 0; });
}

}  // namespace world::lighting
