/*
 * Sums the parts of each frame until the time from the period's start to the latest present
 * reaches kPeriod, then formats averages per frame and starts the next period.
 */
#include "app/desktop/FrameStats.h"

#include <fmt/format.h>

namespace yt {

std::optional<std::string> FrameStats::add(const Frame& f) {
    if (!started_) {
        started_ = true;
        since_ = f.start;
        processorSince_ = f.processorTime;
    }
    ++frames_;
    game_ += f.gameDone - f.start;
    draw_ += f.drawn - f.gameDone;
    present_ += f.presented - f.drawn;
    const double span = f.presented - since_;
    if (span < kPeriod) return std::nullopt;
    const double n = frames_;
    const double busy = (f.processorTime - processorSince_) / span;
    std::string line = fmt::format(
        "{} frames in {:.1f} s: {:.1f} per second; a frame {:.2f} ms: the game {:.2f} ms, drawing {:.2f} ms, "
        "presenting {:.2f} ms; the process busy {:.0f}% of a core",
        frames_, span, n / span, 1000 * span / n, 1000 * game_ / n, 1000 * draw_ / n, 1000 * present_ / n, 100 * busy);
    *this = FrameStats();
    // The next period starts at this frame's present, not at the next frame's start, so time
    // between frames is counted too.
    started_ = true;
    since_ = f.presented;
    processorSince_ = f.processorTime;
    return line;
}

}  // namespace yt
