// Projectiles: bolts and missiles the server launches (channels 18 and 93), flying through their
// frame sequences until they hit something, reach their impact frame's end or leave the view's reach.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>

#include "world/map_store.h"
#include "world/render/entity_view.h"

namespace world::lighting {

inline constexpr size_t kProjectileMessageMinimum = 7;
inline constexpr int kProjectileCell = 32;       // frames are 32 x 32 cells side by side
inline constexpr int kProjectileReach = 40;      // tiles from the view origin before it is dropped
inline constexpr double kProjectileTopHeight = 480;

struct Projectile {
    render::EntityView view;  // kind 4, drawn like any entity; look = the image number
    int type = 0;             // 1 to the projectile count
    double dirX = 0, dirY = 0;
    double height = 0, verticalSpeed = 0;
    double fraction = 0;
    int frame = 0;
    int lastX = 0, lastY = 0;
    bool silent = false;
    bool ended = false;
};

class Projectiles {
public:
    using Sound = std::function<void(int sound, int x, int y)>;
    void SetSound(Sound s) { sound_ = std::move(s); }

    // A message of records; false (nothing made) when shorter than 7 bytes. Records of unknown types
    // or a tempo of 0 or less are skipped; a record cut short ends the message.
    bool OnMessage(const uint8_t* payload, size_t length);
    // One frame for every projectile; `store` may be null (nothing blocks).
    void Step(double t, const MapStore* store, int viewX, int viewY);
    std::list<Projectile>& All() { return list_; }
    void Clear() { list_.clear(); }

private:
    void Advance(Projectile& p, int rule, int jump);
    void Impact(Projectile& p);
    void Dress(Projectile& p);

    std::list<Projectile> list_;
    Sound sound_;
    bool havePrevious_ = false;
    uint8_t previous_[8] = {};
    size_t previousLength_ = 0;
};

}  // namespace world::lighting
