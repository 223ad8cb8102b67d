/*
 * Keeps waiting actions in an unsorted vector, which runDue() splits into the due, run from a
 * sorted local list, and the rest, which go back. Ties between equal due times are broken by the
 * rising number that schedule() gives each entry.
 */
#include "platform/time/TimerQueue.h"

#include <algorithm>

#include "platform/time/Time.h"

namespace yt {

void TimerQueue::schedule(ObjectId owner, double dueGameTime, std::string tag, Action action) {
    entries_.push_back({owner, dueGameTime, nextOrder_++, std::move(tag), std::move(action)});
}

void TimerQueue::cancel(ObjectId owner, const std::string& tag) {
    std::erase_if(entries_, [&](const Entry& e) { return e.owner == owner && e.tag == tag; });
}

bool TimerQueue::pending(ObjectId owner, const std::string& tag) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.owner == owner && e.tag == tag; });
}

void TimerQueue::runDue(double gameTime) {
    if (entries_.empty()) return;
    const std::uint64_t limit = nextOrder_;
    std::vector<Entry> due;
    std::vector<Entry> keep;
    // At game time 2.0 an entry due at 2.0000005 already counts as due through the tolerance in
    // Time::reached(); one due at 2.1 stays, provided its owner still exists.
    for (Entry& e : entries_) {
        if (e.order < limit && Time::reached(gameTime, e.due))
            due.push_back(std::move(e));
        else if (ObjectTable::resolve(e.owner))
            keep.push_back(std::move(e));
    }
    // Stored back before the first action runs, so an action can call schedule() without
    // disturbing the loop over due.
    entries_ = std::move(keep);
    std::sort(due.begin(), due.end(),
              [](const Entry& a, const Entry& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (Entry& e : due) {
        // An earlier action may have destroyed this one's owner.
        if (ObjectTable::resolve(e.owner)) e.action();
    }
}

}  // namespace yt
