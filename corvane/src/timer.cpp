#include "corvane/timer.h"

#include "platform/clock.h"

namespace corvane {

Timer::Timer() : start_(platform::CounterNow()) {}

void Timer::Reset() {
    start_ = platform::CounterNow();
    seconds_ = 0.0;
}

void Timer::Update() {
    uint64_t frequency = platform::CounterFrequency();
    uint64_t ticks = platform::CounterNow() - start_;
    // Whole seconds and the remainder apart, so long runs keep their sub-second precision.
    seconds_ = frequency == 0 ? 0.0
                              : static_cast<double>(ticks / frequency) +
                                    static_cast<double>(ticks % frequency) / static_cast<double>(frequency);
}

}  // namespace corvane
