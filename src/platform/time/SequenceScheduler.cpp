/*
 * Owns the coroutine frames of started sequences and resumes each when its wait is over. A
 * sequence runs at once up to its first wait; later passes test its clock and continue it, and one
 * that returns, throws or is stopped ends in finish(), which frees the frame. A promise is reached
 * through the ordered list, the id map and its owner's id list, and finish() must clear all three.
 * Ended sequences leave null holes in the ordered list, closed only after a pass, so positions
 * hold while it is walked.
 */
#include "platform/time/SequenceScheduler.h"

#include <algorithm>
#include <fmt/format.h>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/time/Time.h"

namespace yt {

namespace {
Sequence::Handle handleOf(Sequence::promise_type& p) { return Sequence::Handle::from_promise(p); }

std::string describeError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}
}  // namespace

SequenceScheduler::SequenceScheduler(const Time& time, Log& log) : time_(time), log_(log) {}

SequenceScheduler::~SequenceScheduler() {
    for (Promise* p : list_)
        if (p) handleOf(*p).destroy();
}

std::uint32_t SequenceScheduler::start(Component& owner, Sequence sequence) {
    Sequence::Handle h = sequence.release();
    if (!h) return 0;
    Promise& p = h.promise();
    p.scheduler = this;
    p.time = &time_;
    p.owner = &owner;
    p.id = nextId_++;
    // Zero means "no sequence", so the counter skips it when it wraps.
    if (nextId_ == 0) nextId_ = 1;
    p.index = static_cast<std::uint32_t>(list_.size());
    list_.push_back(&p);
    byId_.emplace(p.id, &p);
    p.ownerSlot = static_cast<std::uint32_t>(owner.sequences_.size());
    owner.sequences_.push_back(p.id);
    // Copied because resume() may run the sequence to its end and destroy the frame `p` lives in;
    // after that only the id may be used.
    const std::uint32_t id = p.id;
    resume(p);
    return isRunning(id) ? id : 0;
}

void SequenceScheduler::stop(std::uint32_t id) {
    auto it = byId_.find(id);
    if (it == byId_.end()) return;
    Promise& p = *it->second;
    // A sequence can get here by stopping itself. It then runs on to its next suspension, where
    // resume() sees the mark and ends it.
    if (p.running) {
        p.cancelled = true;  // cannot destroy a frame that is executing
        return;
    }
    finish(p);
}

bool SequenceScheduler::due(Promise& p) {
    switch (p.clock) {
        case WaitClock::Game: return Time::reached(time_.time(), p.wakeAt);
        case WaitClock::Real: return Time::reached(time_.realTime(), p.wakeAt);
        case WaitClock::Frame: return static_cast<double>(time_.frameCount()) >= p.wakeAt;
        case WaitClock::Until:
            return static_cast<double>(time_.frameCount()) >= p.wakeAt && (!p.flag || *p.flag);
        case WaitClock::None: return true;
    }
    return true;
}

void SequenceScheduler::resume(Promise& p) {
    Sequence::Handle h = handleOf(p);
    p.running = true;
    // Clears the finished wait; the next co_await sets its own clock before control comes back
    // here.
    p.clock = WaitClock::None;
    h.resume();
    p.running = false;
    // A frame stays allocated at its final suspension, so its promise can still be read here and
    // finish() does the freeing.
    if (p.error || p.cancelled || h.done()) [[unlikely]]
        afterRun(p);
}

void SequenceScheduler::afterRun(Promise& p) {
    if (p.error) {
        log_.error(fmt::format("Exception in a {} sequence on '{}': {}", p.owner->typeName(), p.owner->object().path(),
                               describeError(p.error)));
    }
    finish(p);
}

void SequenceScheduler::finish(Promise& p) {
    // The owner's list is unordered: the last id takes this one's slot, so
    // many endings in one pass cost no search. A slot can be stale only after
    // the owner stopped all its sequences and relisted the running ones.
    auto& ids = p.owner->sequences_;
    std::size_t slot = p.ownerSlot;
    if (slot >= ids.size() || ids[slot] != p.id)
        slot = static_cast<std::size_t>(std::find(ids.begin(), ids.end(), p.id) - ids.begin());
    if (slot < ids.size()) {
        // With ids 4, 7, 9 and 4 ending, 9 moves to slot 0 and the list becomes 9, 7; the moved
        // sequence must then learn its new slot. When the ending id is itself the last, it is just
        // dropped.
        const std::uint32_t moved = ids.back();
        ids[slot] = moved;
        ids.pop_back();
        if (auto m = byId_.find(moved); moved != p.id && m != byId_.end())
            m->second->ownerSlot = static_cast<std::uint32_t>(slot);
    }
    byId_.erase(p.id);
    list_[p.index] = nullptr;
    holes_ = true;
    // Comes last, since `p` is part of the frame and the lines above still read it.
    handleOf(p).destroy();
}

void SequenceScheduler::resumeDue(bool background) {
    // The common case, a wait on the game clock, is tested here without a call;
    // the other clocks and the rare outcomes go through due() and resume().
    const double gameNow = time_.time() + Time::kEpsilon;
    // Sequences started during this pass are appended past `n`; they have already run to their
    // first wait and are tested from the next pass on. Access is by index because such an append
    // may reallocate the list.
    const std::size_t n = list_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Promise* p = list_[i];
        if (!p || p->running) continue;
        if (background && !p->owner->runsInBackground_) continue;
        if (p->clock == WaitClock::Game) {
            if (gameNow < p->wakeAt) continue;
        } else if (!due(*p)) {
            continue;
        }
        resume(*p);
    }
    if (holes_) compact();
}

// Closes the holes in place and keeps the starting order: a, null, b becomes a, b, with the index
// of b going from 2 to 1. Writing never overtakes reading, as `out` is at most `i`.
void SequenceScheduler::compact() {
    std::size_t out = 0;
    for (std::size_t i = 0; i < list_.size(); ++i) {
        if (Promise* p = list_[i]) {
            p->index = static_cast<std::uint32_t>(out);
            list_[out++] = p;
        }
    }
    list_.resize(out);
    holes_ = false;
}

}  // namespace yt
