#include "platform/time/Time.h"

#include <algorithm>

namespace yt {

void Time::setFixedDeltaTime(double step) {
    // Steps below a tenth of a millisecond would spin the physics loop.
    fixedDeltaTime_ = std::max(step, 1e-4);
}

Time::UtcTime Time::utcNow() const {
    const auto offset = std::chrono::duration<double>(realTime_ - utcBaseRealTime_);
    // Rounded, not cut: 0.2 s of frames reads back as 0.2 s.
    return utcBase_ + std::chrono::round<std::chrono::system_clock::duration>(offset);
}

void Time::setUtcNow(UtcTime now) {
    utcBase_ = now;
    utcBaseRealTime_ = realTime_;
}

void Time::beginFrame(double realDelta, double maximumDelta, bool background) {
    // A stall (a breakpoint, a slow disk) must not jump the game forward.
    const double step = std::clamp(realDelta, 0.0, maximumDelta);
    ++frameCount_;
    unscaledDeltaTime_ = step;
    deltaTime_ = background ? 0 : step * timeScale_;
    realTime_ += step;
    frameStartGameTime_ = gameTime_;
    gameTime_ += deltaTime_;
}

void Time::holdGameClock() {
    deltaTime_ = 0;
    gameTime_ = frameStartGameTime_;
}

}  // namespace yt
