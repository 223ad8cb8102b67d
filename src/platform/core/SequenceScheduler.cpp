/*
 * Runs coroutines in step with the frame loop. start() takes over the frame and runs it to its
 * first wait; each await_suspend writes a wake condition into the promise, and resumeDue() later
 * tests it and resumes the sequences that are due. A running sequence is reachable through list_,
 * byId_ and its owner's sequences_, and finish() removes it from all three before destroying the
 * frame. Finished entries leave null holes in list_, so indexes stay valid during a pass, and
 * compact() closes them afterwards.
 */
#include "platform/core/SequenceScheduler.h"

#include <algorithm>
#include <fmt/format.h>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace yt {

namespace {
Sequence::Handle handleOf(Sequence::promise_type& p) { return Sequence::Handle::from_promise(p); }

// Rethrowing is the way to get at the exception's type. The pointer must not be null.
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

// Stores an absolute time: at game time 10, a wait of 1.5 is due at 11.5.
void WaitSeconds::await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    p.clock = WaitClock::Game;
    p.wakeAt = p.scheduler->time().time() + seconds;
}

void WaitRealSeconds::await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    p.clock = WaitClock::Real;
    p.wakeAt = p.scheduler->time().realTime() + seconds;
}

void NextFrame::await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    p.clock = WaitClock::Frame;
    // Waiting in frame 7 sets 8, so the sequence cannot resume twice in one frame, even if the
    // pass reaches it later in frame 7.
    p.wakeFrame = p.scheduler->time().frameCount() + 1;
}

void WaitUntil::await_suspend(Sequence::Handle h) const {
    auto& p = h.promise();
    p.clock = WaitClock::Until;
    p.wakeFrame = p.scheduler->time().frameCount() + 1;
    // The condition is copied into the promise, where due() can reach it; resume() clears it.
    p.until = condition;
}

SequenceScheduler::SequenceScheduler(const Time& time, Log& log) : time_(time), log_(log) {}

SequenceScheduler::~SequenceScheduler() {
    // Frames are destroyed directly, without finish(), so the owners' lists are not touched here.
    for (Promise* p : list_)
        if (p) handleOf(*p).destroy();
}

// Runs the first stretch at once, before returning. The result is 0 for an empty sequence or one
// that ended without ever having to wait.
std::uint32_t SequenceScheduler::start(Component& owner, Sequence sequence) {
    Sequence::Handle h = sequence.release();
    if (!h) return 0;
    Promise& p = h.promise();
    p.scheduler = this;
    p.owner = &owner;
    p.id = nextId_++;
    // 0 means "no sequence", so the counter skips it on wrapping.
    if (nextId_ == 0) nextId_ = 1;
    p.index = static_cast<std::uint32_t>(list_.size());
    list_.push_back(&p);
    byId_.emplace(p.id, &p);
    owner.sequences_.push_back(p.id);
    // Copied because resume() may destroy the frame that holds p.
    const std::uint32_t id = p.id;
    resume(p);
    return isRunning(id) ? id : 0;
}

// An unknown or finished id is ignored. A sequence that stops itself is marked, and resume()
// finishes it once it next suspends.
void SequenceScheduler::stop(std::uint32_t id) {
    auto it = byId_.find(id);
    if (it == byId_.end()) return;
    Promise& p = *it->second;
    if (p.running) {
        p.cancelled = true;  // cannot destroy a frame that is executing
        return;
    }
    finish(p);
}

bool SequenceScheduler::due(Promise& p) const {
    switch (p.clock) {
        case WaitClock::Game: return Time::reached(time_.time(), p.wakeAt);
        case WaitClock::Real: return Time::reached(time_.realTime(), p.wakeAt);
        case WaitClock::Frame: return time_.frameCount() >= p.wakeFrame;
        case WaitClock::Until:
            // The condition is first tested in the frame after the wait began.
            if (time_.frameCount() < p.wakeFrame) return false;
            try {
                return p.until && p.until();
            } catch (const std::exception& e) {
                log_.error(fmt::format("Exception in the wait condition of a {} sequence on '{}': {}",
                                       p.owner->typeName(), p.owner->object().path(), e.what()));
                return true;  // let the sequence go on rather than test a broken condition forever
            }
        case WaitClock::None: return true;
    }
    return true;
}

void SequenceScheduler::resume(Promise& p) {
    Sequence::Handle h = handleOf(p);
    p.running = true;
    // The old wait is cleared before resuming, since the body sets the next one while it runs.
    p.clock = WaitClock::None;
    p.until = nullptr;
    h.resume();
    p.running = false;
    // An exception that escaped the body was stored in the promise and left the coroutine at its
    // final suspend point, so it is logged here and the sequence then finishes as done.
    if (p.error) {
        log_.error(fmt::format("Exception in a {} sequence on '{}': {}", p.owner->typeName(), p.owner->object().path(),
                               describeError(p.error)));
    }
    if (h.done() || p.cancelled) finish(p);
}

// p is invalid after this call. The slot is nulled rather than erased, because erasing would shift
// the entries a pass is walking over.
void SequenceScheduler::finish(Promise& p) {
    Component* owner = p.owner;
    std::erase(owner->sequences_, p.id);
    byId_.erase(p.id);
    list_[p.index] = nullptr;
    holes_ = true;
    handleOf(p).destroy();
}

void SequenceScheduler::resumeDue() {
    // The count is fixed up front: a sequence started during the pass has already run its first
    // stretch and waits for the next pass. Access by index also survives list_ reallocating.
    const std::size_t n = list_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Promise* p = list_[i];
        if (p && !p->running && due(*p)) resume(*p);
    }
    if (holes_) compact();
}

// Keeps the order and renumbers: [A, null, C] becomes [A, C], with C's index going from 2 to 1.
// finish() relies on that index.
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
