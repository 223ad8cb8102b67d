/*
 * Holds answers until their due time and runs them on the main thread. Delayed posts go straight
 * into the entry list, while answers from other threads wait in a locked inbox. Each delivery
 * first drains the inbox into the list, then splits off what is due, sorts it and runs it.
 */
#include "platform/core/MainThreadQueue.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace yt {

void MainThreadQueue::post(double latencySeconds, Answer answer) {
    entries_.push_back({time_.realTime() + std::max(0.0, latencySeconds), nextOrder_++, std::move(answer)});
}

void MainThreadQueue::Inbox::post(Answer answer) {
    std::lock_guard lock(mutex_);
    answers_.push_back(std::move(answer));
}

void MainThreadQueue::deliverDue() {
    {
        // The lock covers only the move out of the inbox, so an answer can itself post to the
        // inbox without deadlocking.
        std::lock_guard lock(inbox_->mutex_);
        for (Answer& a : inbox_->answers_) entries_.push_back({time_.realTime(), nextOrder_++, std::move(a)});
        inbox_->answers_.clear();
    }
    if (entries_.empty()) return;
    const std::uint64_t limit = nextOrder_;
    std::vector<Entry> due;
    std::vector<Entry> keep;
    for (Entry& e : entries_) {
        // An answer posted during this frame is delivered in a later one.
        if (e.order < limit && Time::reached(time_.realTime(), e.due))
            due.push_back(std::move(e));
        else
            keep.push_back(std::move(e));
    }
    // Stored before any answer runs, so new posts join the waiting entries and leave the due list
    // alone.
    entries_ = std::move(keep);
    std::sort(due.begin(), due.end(),
              [](const Entry& a, const Entry& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (Entry& e : due) {
        try {
            e.answer();
        } catch (const std::exception& ex) {
            log_.error(std::string("Exception in a platform service answer: ") + ex.what());
        }
    }
}

std::size_t MainThreadQueue::pendingCount() const {
    std::lock_guard lock(inbox_->mutex_);
    return entries_.size() + inbox_->answers_.size();
}

}  // namespace yt
