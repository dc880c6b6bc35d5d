// A clock read on demand: Update takes the time, Seconds returns the time taken, so a loop compares
// one consistent value per pass.
#pragma once

#include <cstdint>

#include "corvane/api.h"

namespace corvane {

class CORVANE_API Timer {
public:
    // The timer counts from its construction (or the last Reset); Seconds() is 0 until Update.
    Timer();

    void Reset();
    void Update();
    // Seconds from the start to the last Update.
    double Seconds() const { return seconds_; }
    operator double() const { return seconds_; }

private:
    uint64_t start_ = 0;
    double seconds_ = 0.0;
};

}  // namespace corvane
