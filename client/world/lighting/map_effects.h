// Doors and timed area effects: the map's moving parts that the server announces. Both lists belong
// to the current map and are emptied when another map is entered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace world::lighting {

inline constexpr uint32_t kDoorRequestPauseMs = 5000;
inline constexpr double kDoorFadeUnits = 14.0;
inline constexpr size_t kDoorMessageBytes = 8;
inline constexpr size_t kAreaEffectRecordBytes = 7;
inline constexpr uint32_t kAreaEffectUnitMs = 50;

struct Door {
    int x = 0, y = 0, level = 0;
    int state = 0;          // 1 opens, 0 closes
    double openness = 0;    // 0 closed to 1 open
};

struct DoorRequest {
    int x = 0, y = 0, level = 0;
    uint32_t time = 0;
};

class DoorBook {
public:
    // Sends a door request (map, x, y, level).
    using Requester = std::function<void(int map, int x, int y, int level)>;
    void SetRequester(Requester r) { request_ = std::move(r); }

    // Channel 91; false when it is short or for another map.
    bool OnDoorState(const uint8_t* payload, size_t length, int currentMap);
    // Openness of the door at (x, y, level); a door not known counts as closed and is asked for, at
    // most once per pause per door.
    double Openness(int map, int x, int y, int level, uint32_t nowMs);
    void Step(double t);
    void Clear() {
        doors_.clear();
        requests_.clear();
    }
    const std::vector<Door>& Doors() const { return doors_; }
    const std::vector<DoorRequest>& Requests() const { return requests_; }

private:
    std::vector<Door> doors_;
    std::vector<DoorRequest> requests_;
    Requester request_;
};

struct AreaEffect {
    int x = 0, y = 0, level = 0;
    int radiusSquared = 0;
    int effect = 0;
    uint32_t expiry = 0;
};

class AreaEffects {
public:
    // Channel 194; records cut short at the end are ignored, the whole ones before them kept. False
    // for another map or nothing usable.
    bool OnAreaEffects(const uint8_t* payload, size_t length, int currentMap, uint32_t nowMs);
    // Every effect within its radius of (px, py) triggers; then every expired entry goes.
    void Step(int px, int py, uint32_t nowMs, const std::function<void(int effect, int x, int y, int level)>& trigger);
    void Clear() { effects_.clear(); }
    const std::vector<AreaEffect>& Effects() const { return effects_; }

private:
    std::vector<AreaEffect> effects_;
};

}  // namespace world::lighting
