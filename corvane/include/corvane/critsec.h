// Mutual exclusion for the few places where another thread hands data over.
#pragma once

#include <mutex>

#include "corvane/api.h"

namespace corvane {

// A recursive lock: the thread that holds it may enter again (and must leave as often).
class CORVANE_API CritSec {
public:
    CritSec() = default;
    CritSec(const CritSec&) = delete;
    CritSec& operator=(const CritSec&) = delete;

    void Enter() { mutex_.lock(); }
    bool TryEnter() { return mutex_.try_lock(); }
    void Leave() { mutex_.unlock(); }

private:
    std::recursive_mutex mutex_;
};

// Holds a CritSec for its own lifetime.
class CORVANE_API Lock {
public:
    explicit Lock(CritSec& section) : section_(section) { section_.Enter(); }
    ~Lock() { section_.Leave(); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    CritSec& section_;
};

}  // namespace corvane
