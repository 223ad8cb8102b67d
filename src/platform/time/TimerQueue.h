// TimerQueue: one-shot actions due at a moment of game time, each tied to an
// owner object: operations scheduled by name and delayed destruction. An action
// whose owner is gone by then is dropped. Due actions run in the order of their
// due time, then of scheduling.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace yt {

class TimerQueue {
public:
    using Action = std::function<void()>;

    // `tag` names the action for cancelling (an operation name, say).
    void schedule(ObjectId owner, double dueGameTime, std::string tag, Action action);
    void cancel(ObjectId owner, const std::string& tag);
    bool pending(ObjectId owner, const std::string& tag) const;

    // Runs every action due at `gameTime`. Actions scheduled while this runs wait
    // for the next call even when already due.
    void runDue(double gameTime);
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        ObjectId owner;
        double due;
        std::uint64_t order;
        std::string tag;
        Action action;
    };
    std::vector<Entry> entries_;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace yt
