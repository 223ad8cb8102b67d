// SequenceScheduler: runs the timed sequences of one engine. Sequences resume
// in the order they were started; one that starts or waits again during a pass
// is looked at in the next frame's pass, never twice in one frame.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/time/Sequence.h"

namespace yt {

class Log;
class Time;

class SequenceScheduler {
public:
    SequenceScheduler(const Time& time, Log& log);
    ~SequenceScheduler();
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    // Runs the sequence up to its first wait. Returns 0 when it ended at once.
    std::uint32_t start(Component& owner, Sequence sequence);
    // Ends a sequence; one that is running now ends at its next wait.
    void stop(std::uint32_t id);
    bool isRunning(std::uint32_t id) const { return byId_.count(id) != 0; }
    std::size_t runningCount() const { return byId_.size(); }

    // One pass: resume every sequence whose wait is over; in the background,
    // only those of components that run there.
    void resumeDue(bool background = false);

    const Time& time() const { return time_; }

private:
    using Promise = Sequence::promise_type;
    bool due(Promise& p);
    void resume(Promise& p);
    void afterRun(Promise& p);  // the rare outcomes: an error, a stop, the end
    void finish(Promise& p);
    void compact();

    const Time& time_;
    Log& log_;
    std::vector<Promise*> list_;  // start order; nullptr where one ended
    std::unordered_map<std::uint32_t, Promise*> byId_;
    std::uint32_t nextId_ = 1;
    bool holes_ = false;
};

}  // namespace yt
