/*
 * Runs a failed load again after a growing wait.
 */
#include "ads/formats/AdRetry.h"

#include <algorithm>

namespace yt {

void AdRetry::schedule(Component& owner, std::function<void()> load) {
    if (waiting_) return;
    waiting_ = true;
    owner.startSequence(retryAfter(wait_, std::move(load)));
    wait_ = std::min(wait_ * 2, kLongestWait);
}

void AdRetry::loaded() { wait_ = kFirstWait; }

Sequence AdRetry::retryAfter(double seconds, std::function<void()> load) {
    co_await WaitRealSeconds{seconds};
    // Cleared before the load runs, so a load that fails at once can schedule the next retry.
    waiting_ = false;
    if (load) load();
}

}  // namespace yt
