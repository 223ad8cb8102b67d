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
#include <utility>

#include "platform/core/SmallObjectPool.h"

namespace yt {

class Component;
class SequenceScheduler;
class Time;

enum class WaitClock : std::uint8_t { None, Game, Real, Frame, Until };

class Sequence {
public:
    // Kept small: a scene may have thousands of sequences waiting, and each
    // frame touches every one of them.
    struct promise_type {
        SequenceScheduler* scheduler = nullptr;
        const Time* time = nullptr;  // the clocks the waits read
        Component* owner = nullptr;  // stopped before its owner goes, so never dangling
        double wakeAt = 0;           // game or real time, or the frame number
        std::exception_ptr error;
        const bool* flag = nullptr;  // WaitUntil
        std::uint32_t id = 0;
        std::uint32_t index = 0;     // position in the scheduler's list
        std::uint32_t ownerSlot = 0; // position in the owner's list of running ids
        WaitClock clock = WaitClock::None;
        bool running = false;
        bool cancelled = false;

        static void* operator new(std::size_t size) { return SmallObjectPool::allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { SmallObjectPool::release(frame, size); }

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
    inline void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits `seconds` of real time, whatever the time scale.
struct WaitRealSeconds {
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    inline void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits until the next frame's sequence pass.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    inline void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits until `*flag` is true, tested once a frame from the next frame on: for
// answers of platform services that arrive later. The flag must outlive the
// wait; keep it in an object the sequence holds (a shared answer record).
//
//     auto answer = std::make_shared<Answer>();
//     service.request([answer](...) { ...; answer->arrived = true; });
//     co_await WaitUntil{&answer->arrived};
//
// Awaiters are kept trivially destructible on purpose: g++ 12 destroys a
// non-trivial temporary of a co_await expression twice, so a co_await operand
// must not hold a lambda or std::function that owns anything.
struct WaitUntil {
    const bool* flag = nullptr;
    bool await_ready() const noexcept { return false; }
    inline void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

}  // namespace yt

#include "platform/time/Time.h"

namespace yt {

// Inline: resuming a waiting sequence should cost little more than the resume.
inline void WaitSeconds::await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    p.clock = WaitClock::Game;
    p.wakeAt = p.time->time() + seconds;
}

inline void WaitRealSeconds::await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    p.clock = WaitClock::Real;
    p.wakeAt = p.time->realTime() + seconds;
}

inline void NextFrame::await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    p.clock = WaitClock::Frame;
    p.wakeAt = static_cast<double>(p.time->frameCount() + 1);
}

inline void WaitUntil::await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    p.clock = WaitClock::Until;
    p.wakeAt = static_cast<double>(p.time->frameCount() + 1);
    p.flag = flag;
}

}  // namespace yt
