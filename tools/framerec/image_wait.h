// Pictures are read in the background: a blit of one still being read draws nothing, so when a
// picture first shows depends on timing. The recorder and the replay both wait for a picture
// before any call that uses it, which makes the drawn frames depend on the calls alone. A picture
// that is still not there after the wait counts as missing until it is forgotten.
#pragma once

#include <cstdint>
#include <set>
#include <utility>

#include "drivers/display_driver.h"
#include "platform/clock.h"

namespace framerec {

class ImageWaiter {
public:
    static constexpr int kWaitMs = 100;

    void Bind(drivers::EnsureFn ensure) { ensure_ = ensure; }

    void Wait(int32_t group, int32_t number) {
        if (ensure_ == nullptr) return;
        const std::pair<int32_t, int32_t> key{group, number};
        if (missing_.count(key) != 0) return;
        for (int waited = 0; waited <= kWaitMs; ++waited) {
            if (ensure_(group, number) == 1) return;
            platform::SleepFor(1, false);
        }
        missing_.insert(key);
    }
    void Forget(int32_t group, int32_t number) { missing_.erase({group, number}); }
    void ForgetAll() { missing_.clear(); }

private:
    drivers::EnsureFn ensure_ = nullptr;
    std::set<std::pair<int32_t, int32_t>> missing_;
};

// The particle textures: image group 0, numbers 150 + texture.
inline constexpr int32_t kParticleTextureGroup = 0;
inline constexpr int32_t kParticleTextureFirst = 150;

}  // namespace framerec
