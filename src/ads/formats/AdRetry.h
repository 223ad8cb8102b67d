// AdRetry: a full-screen format whose loads all failed (every tier tried, or
// the one identifier outside triple mode) tries again later, as a publisher's
// layer does once the network may be back: after 2 s, then a wait that
// doubles up to 64 s, and from 2 s again once a load succeeds. One retry is
// waiting at a time.
#pragma once

#include <functional>

#include "platform/core/Component.h"

namespace yt {

class AdRetry {
public:
    static constexpr double kFirstWait = 2;
    static constexpr double kLongestWait = 64;

    // Runs `load` on `owner`'s timed sequences after the current wait (real
    // time: the ad layer goes on behind a full-screen ad), then doubles the
    // wait. Nothing when a retry is already waiting.
    void schedule(Component& owner, std::function<void()> load);
    // A load succeeded: the next failure waits the first wait again.
    void loaded();

    // For inspection: whether a retry is waiting, and the wait the next one will take.
    bool waiting() const { return waiting_; }
    double nextWait() const { return wait_; }

private:
    Sequence retryAfter(double seconds, std::function<void()> load);

    double wait_ = kFirstWait;
    bool waiting_ = false;
};

}  // namespace yt
