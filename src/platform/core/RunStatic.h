// RunStatic<T>: a class-wide value that belongs to one run of the application,
// such as the selected mode that every scene reads. It starts from its initial
// value whenever a new engine is made, so each scripted run, and each test,
// starts like a fresh launch of the game.
#pragma once

#include <cstdint>
#include <utility>

namespace yt {

class RunGeneration {
public:
    static std::uint64_t current() noexcept { return value(); }
    // Called by the engine's constructor: a new run begins.
    static void advance() noexcept { ++value(); }

private:
    static std::uint64_t& value() noexcept {
        static std::uint64_t v = 1;
        return v;
    }
};

template <class T>
class RunStatic {
public:
    explicit RunStatic(T initial = T{}) : initial_(std::move(initial)), value_(initial_) {}

    T& get() {
        if (generation_ != RunGeneration::current()) {
            value_ = initial_;
            generation_ = RunGeneration::current();
        }
        return value_;
    }
    RunStatic& operator=(T v) {
        get() = std::move(v);
        return *this;
    }
    operator T&() { return get(); }

private:
    T initial_;
    T value_;
    std::uint64_t generation_ = 0;
};

}  // namespace yt
