// Time: the engine's clocks. The game clock runs at the time scale (0 stops
// it) and stands still while the application is in the background; the real
// clock does neither. Headless runs advance both by a fixed step, so they are
// deterministic; the desktop advances them by measured time.
#pragma once

#include <chrono>
#include <cstdint>

namespace yt {

class Time {
public:
    using UtcTime = std::chrono::system_clock::time_point;

    // Clock comparisons allow for the rounding of summed frame times, so a wait
    // of exactly n frames' worth of time ends on the n-th frame.
    static constexpr double kEpsilon = 1e-6;
    static bool reached(double clock, double due) { return clock + kEpsilon >= due; }

    // Scaled time of this frame (0 in the background); inside fixed-step hooks,
    // the fixed step.
    double deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    double unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double time() const { return gameTime_; }           // game clock, seconds since start
    double realTime() const { return realTime_; }       // real clock, seconds since start
    double timeScale() const { return timeScale_; }
    void setTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }
    double fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(double step);
    std::uint64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    // Wall-clock UTC, moving with the real clock. Tests may set it anywhere,
    // backwards included.
    UtcTime utcNow() const;
    void setUtcNow(UtcTime now);

private:
    friend class Engine;
    void beginFrame(double realDelta, double maximumDelta, bool background);
    // The application went to the background during this frame's first steps:
    // its game clock does not move in this frame either.
    void holdGameClock();

    double deltaTime_ = 0;
    double unscaledDeltaTime_ = 0;
    double gameTime_ = 0;
    double frameStartGameTime_ = 0;
    double realTime_ = 0;
    double timeScale_ = 1;
    double fixedDeltaTime_ = 0.02;
    std::uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
    UtcTime utcBase_ = std::chrono::system_clock::now();
    double utcBaseRealTime_ = 0;
};

}  // namespace yt
