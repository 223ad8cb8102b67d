// MainThreadQueue: the way every platform service answers. A service posts its
// answer with a latency of real time; the engine delivers due answers at the
// start of a frame, on the main thread, in the order they fall due (then in
// the order posted). Headless runs use the virtual real clock, so latencies
// are exact and runs repeat.
//
// An answer that another thread prepares (a network fetch) is awaited with a
// ticket. It falls due at its latency like any other answer and is delivered
// once it is both due and ready. Where real time is virtual (headless runs,
// the default), a frame that reaches the due moment of an answer that is not
// ready waits for it in real time, up to the ticket's bound, so the answer
// comes at the same virtual moment in every run however long the network
// took. The window's loop does not wait: such an answer comes at the first
// frame after it is ready. When the bound runs out first, the ticket's
// fallback is delivered in its place.
#pragma once

#include <chrono>
#include <condition_variable>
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

    // What a worker holds while it prepares an awaited answer. It carries no
    // part of the answer, so a worker that outlives its engine drops nothing
    // that belongs to the main thread.
    class Ticket {
    public:
        // Any thread: the work is done (its result stored where the answer
        // reads it); the answer may be delivered once it is due.
        void ready();

    private:
        friend class MainThreadQueue;
        bool isReady();
        bool waitReady(std::chrono::steady_clock::time_point until);
        std::mutex mutex_;
        std::condition_variable changed_;
        bool ready_ = false;
    };

    MainThreadQueue(const Time& time, Log& log) : time_(time), log_(log) {}

    // Main thread: deliver `answer` once `latencySeconds` of real time have passed
    // (at the earliest at the start of the next frame).
    void post(double latencySeconds, Answer answer);
    // Any thread: deliver at the start of the next frame.
    void postFromAnyThread(Answer answer) { inbox_->post(std::move(answer)); }
    std::shared_ptr<Inbox> inbox() const { return inbox_; }

    // Main thread: `answer` is delivered `latencySeconds` of real time from now,
    // or later, once the returned ticket is ready. When the ticket is not ready
    // within `boundSeconds` of wall-clock time from now, `noAnswer` is
    // delivered instead (no earlier than the due moment either).
    std::shared_ptr<Ticket> expect(double latencySeconds, double boundSeconds, Answer answer, Answer noAnswer);
    // Whether a frame that reaches the due moment of an awaited answer waits
    // for it (true, the default: headless runs with virtual real time) or goes
    // on without it (the window, whose frames must keep coming).
    void setWaitsForWorkers(bool wait) { waitsForWorkers_ = wait; }
    bool waitsForWorkers() const { return waitsForWorkers_; }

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
    struct Awaited {
        double due;
        std::uint64_t order;
        std::chrono::steady_clock::time_point deadline;
        std::shared_ptr<Ticket> ticket;
        Answer answer;
        Answer noAnswer;
    };
    // Moves the awaited answers that are due, and ready or past their bound,
    // among the entries.
    void settleAwaited();

    const Time& time_;
    Log& log_;
    std::vector<Entry> entries_;
    std::vector<Awaited> awaited_;
    std::uint64_t nextOrder_ = 0;
    bool waitsForWorkers_ = true;
    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
};

}  // namespace yt
