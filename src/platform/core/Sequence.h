// Timed sequences: C++20 coroutines owned by a component. A sequence is a
// member function returning Sequence that co_awaits waits:
//
//     Sequence GameManager::AnimWait() {
//         co_await WaitSeconds{1};        // game time: holds while the time scale is 0
//         Rcc_Camera->setActive(false);
//         co_await WaitRealSeconds{5};    // real time: goes on at time scale 0
//     }
//
// Started with Component::startSequence; resumed by the engine's frame loop.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace yt {

class Component;
class SequenceScheduler;

enum class WaitClock : std::uint8_t { None, Game, Real, Frame, Until };

class Sequence {
public:
    struct promise_type {
        SequenceScheduler* scheduler = nullptr;
        Component* owner = nullptr;  // stopped before its owner goes, so never dangling
        std::uint32_t id = 0;
        std::uint32_t index = 0;     // position in the scheduler's list
        WaitClock clock = WaitClock::None;
        double wakeAt = 0;
        std::uint64_t wakeFrame = 0;
        std::function<bool()> until;
        bool running = false;
        bool cancelled = false;
        std::exception_ptr error;

        Sequence get_return_object() noexcept {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine frame over (to the scheduler).
    Handle release() noexcept { return std::exchange(handle_, {}); }

private:
    explicit Sequence(Handle h) noexcept : handle_(h) {}
    Handle handle_;
};

// Names a running sequence so that it can be stopped; harmless once it ended.
struct SequenceHandle {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// Waits `seconds` of game time (scaled by the time scale).
struct WaitSeconds {
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits `seconds` of real time, whatever the time scale.
struct WaitRealSeconds {
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits until the next frame's sequence pass.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits until `condition` holds, tested once a frame from the next frame on
// (for answers of platform services that arrive later).
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace yt
