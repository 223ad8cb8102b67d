#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/desktop/FrameStats.h"

namespace yt {
namespace {

// Frames of 10 ms whose present takes 8 (a software driver drawing there, or
// vsync waiting), the process busy 9 ms of each.
std::vector<std::string> reportsOf(int frames) {
    FrameStats stats;
    std::vector<std::string> lines;
    for (int i = 0; i < frames; ++i) {
        const double t = i * 0.010;
        const FrameStats::Frame f{
            .start = t, .gameDone = t + 0.001, .drawn = t + 0.002, .presented = t + 0.010, .processorTime = (i + 1) * 0.009};
        if (const std::optional<std::string> line = stats.add(f)) lines.push_back(*line);
    }
    return lines;
}

TEST(FrameStats, TheReportCountsTheWholeFramePresentingIncludedAndHowBusyTheProcessWas) {
    const std::vector<std::string> lines = reportsOf(1000);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "500 frames in 5.0 s: 100.0 per second; a frame 10.00 ms: the game 1.00 ms, drawing 1.00 ms, presenting "
              "8.00 ms; the process busy 90% of a core");
    // The next period starts afresh.
    EXPECT_EQ(lines[1], lines[0]);
}

TEST(FrameStats, NothingIsReportedBeforeFiveSeconds) { EXPECT_TRUE(reportsOf(499).empty()); }

}  // namespace
}  // namespace yt
