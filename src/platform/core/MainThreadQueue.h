// MainThreadQueue: the way every platform service answers. A service posts its
// answer with a latency of real time; the engine delivers due answers at the
// start of a frame, on the main thread, in the order they fall due (then in
// the order posted). Headless runs use the virtual real clock, so latencies
// are exact and runs repeat.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace yt {

class Log;
class Time;

class MainThreadQueue {
public:
    using Answer = std::function<void()>;

    // Where other threads leave answers. A worker keeps it alive, so a worker
    // that finishes after its engine has gone posts into it harmlessly.
    class Inbox {
    public:
        void post(Answer answer);

    private:
        friend class MainThreadQueue;
        std::mutex mutex_;
        std::vector<Answer> answers_;
    };

    MainThreadQueue(const Time& time, Log& log) : time_(time), log_(log) {}

    // Main thread: deliver `answer` once `latencySeconds` of real time have passed
    // (at the earliest at the start of the next frame).
    void post(double latencySeconds, Answer answer);
    // Any thread: deliver at the start of the next frame.
    void postFromAnyThread(Answer answer) { inbox_->post(std::move(answer)); }
    std::shared_ptr<Inbox> inbox() const { return inbox_; }

    // Main thread, start of frame. Answers posted while this runs wait for the
    // next frame.
    void deliverDue();
    std::size_t pendingCount() const;

private:
    struct Entry {
        double due;
        std::uint64_t order;
        Answer answer;
    };
    const Time& time_;
    Log& log_;
    std::vector<Entry> entries_;
    std::uint64_t nextOrder_ = 0;
    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
};

}  // namespace yt
