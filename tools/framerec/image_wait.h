// Pictures are read in the background: a blit of one still being read draws nothing, so when a
// picture first shows depends on timing. The recorder and the replay both wait for a picture
// before any call that uses it, which makes the drawn frames depend on the calls alone. A picture
// without a file is missing at once; one whose file is there is waited for (a busy machine can
// take a while over the first reads), and counts as missing, until it is forgotten, only when it
// still cannot be used after the wait (a damaged file).
#pragma once

#include <cstdint>
#include <cstdio>
#include <set>
#include <utility>

#include "drivers/display_driver.h"
#include "platform/clock.h"
#include "platform/paths.h"

namespace framerec {

class ImageWaiter {
public:
    static constexpr int kWaitMs = 10000;

    void Bind(drivers::EnsureFn ensure) { ensure_ = ensure; }

    void Wait(int32_t group, int32_t number) {
        if (ensure_ == nullptr) return;
        const std::pair<int32_t, int32_t> key{group, number};
        if (missing_.count(key) != 0) return;
        if (ensure_(group, number) == 1) return;
        if (!HasFile(group, number)) {
            missing_.insert(key);
            return;
        }
        for (int waited = 0; waited < kWaitMs; ++waited) {
            platform::SleepFor(1, false);
            if (ensure_(group, number) == 1) return;
        }
        missing_.insert(key);
    }
    void Forget(int32_t group, int32_t number) { missing_.erase({group, number}); }
    void ForgetAll() { missing_.clear(); }

private:
    // The driver's own places for a picture, under the current folder.
    static bool HasFile(int32_t group, int32_t number) {
        for (const char* extension : {"PC1", "PIC", "BMP"}) {
            char relative[64];
            std::snprintf(relative, sizeof relative, "ARTDIR\\%d\\%d.%s", static_cast<int>(group),
                          static_cast<int>(number), extension);
            if (platform::FileExists(platform::NativePathIn(platform::CurrentDirectory(), relative))) return true;
        }
        return false;
    }

    drivers::EnsureFn ensure_ = nullptr;
    std::set<std::pair<int32_t, int32_t>> missing_;
};

// The particle textures: image group 0, numbers 150 + texture.
inline constexpr int32_t kParticleTextureGroup = 0;
inline constexpr int32_t kParticleTextureFirst = 150;

}  // namespace framerec
