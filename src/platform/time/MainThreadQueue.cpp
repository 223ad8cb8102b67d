/*
 * Holds callbacks until their moment comes and runs them on the main thread. Posted answers go
 * straight into the entries, those of other threads arrive through the locked inbox, and awaited
 * ones stay apart until their ticket or deadline settles them. Each delivery pass brings the three
 * together, takes out what is due, sorts it and calls it. Only the inbox and the tickets have
 * locks; the other lists and the order counter belong to the main thread.
 */
#include "platform/time/MainThreadQueue.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/time/Time.h"

namespace yt {

void MainThreadQueue::post(double latencySeconds, Answer answer) {
    entries_.push_back({time_.realTime() + std::max(0.0, latencySeconds), nextOrder_++, std::move(answer)});
}

void MainThreadQueue::Inbox::post(Answer answer) {
    std::lock_guard lock(mutex_);
    answers_.push_back(std::move(answer));
}

void MainThreadQueue::Ticket::ready() {
    {
        std::lock_guard lock(mutex_);
        ready_ = true;
    }
    changed_.notify_all();
}

bool MainThreadQueue::Ticket::isReady() {
    std::lock_guard lock(mutex_);
    return ready_;
}

bool MainThreadQueue::Ticket::waitReady(std::chrono::steady_clock::time_point until) {
    std::unique_lock lock(mutex_);
    // The flag is tested before sleeping and after each wake-up, so a ticket already ready returns
    // true at once, even when `until` has passed.
    return changed_.wait_until(lock, until, [this] { return ready_; });
}

std::shared_ptr<MainThreadQueue::Ticket> MainThreadQueue::expect(double latencySeconds, double boundSeconds,
                                                                 Answer answer, Answer noAnswer) {
    auto ticket = std::make_shared<Ticket>();
    const auto bound = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(std::max(0.0, boundSeconds)));
    // Two clocks are used: the due moment follows the engine's real time, which may be virtual,
    // while the deadline follows the wall clock and so runs on while a frame is blocked waiting.
    awaited_.push_back({time_.realTime() + std::max(0.0, latencySeconds), nextOrder_++,
                        std::chrono::steady_clock::now() + bound, ticket, std::move(answer), std::move(noAnswer)});
    return ticket;
}

// A settled answer keeps the due moment and order number from expect(), so it sorts as if it had
// been ready all along. Readiness is tested before the deadline, so a ready answer wins over its
// fallback even when late.
void MainThreadQueue::settleAwaited() {
    std::vector<Awaited> keep;
    for (Awaited& a : awaited_) {
        if (!Time::reached(time_.realTime(), a.due)) {
            keep.push_back(std::move(a));
            continue;
        }
        // Virtual time may not pass an answer the run has not seen yet: wait
        // here, in real time, for the worker; the window only looks.
        if (waitsForWorkers_ ? a.ticket->waitReady(a.deadline) : a.ticket->isReady())
            entries_.push_back({a.due, a.order, std::move(a.answer)});
        else if (std::chrono::steady_clock::now() >= a.deadline)
            entries_.push_back({a.due, a.order, std::move(a.noAnswer)});
        else
            keep.push_back(std::move(a));
    }
    awaited_ = std::move(keep);
}

void MainThreadQueue::deliverDue() {
    {
        // The lock ends with this block, before answers run, so an answer may itself post to the
        // inbox without deadlock.
        std::lock_guard lock(inbox_->mutex_);
        for (Answer& a : inbox_->answers_) entries_.push_back({time_.realTime(), nextOrder_++, std::move(a)});
        inbox_->answers_.clear();
    }
    const std::uint64_t limit = nextOrder_;
    if (!awaited_.empty()) settleAwaited();
    if (entries_.empty()) return;
    std::vector<Entry> due;
    std::vector<Entry> keep;
    for (Entry& e : entries_) {
        // An answer posted during this frame is delivered in a later one.
        if (e.order < limit && Time::reached(time_.realTime(), e.due))
            due.push_back(std::move(e));
        else
            keep.push_back(std::move(e));
    }
    // The list is complete again before the first call, so an answer that posts another one adds
    // to it without disturbing the loop below.
    entries_ = std::move(keep);
    std::sort(due.begin(), due.end(),
              [](const Entry& a, const Entry& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (Entry& e : due) {
        try {
            if (e.answer) e.answer();
        } catch (const std::exception& ex) {
            log_.error(std::string("Exception in a platform service answer: ") + ex.what());
        }
    }
}

std::size_t MainThreadQueue::pendingCount() const {
    std::lock_guard lock(inbox_->mutex_);
    return entries_.size() + awaited_.size() + inbox_->answers_.size();
}

}  // namespace yt
