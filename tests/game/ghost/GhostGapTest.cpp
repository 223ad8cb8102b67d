#include <gtest/gtest.h>

#include "game/ghost/GhostGap.h"

namespace yt {
namespace {

// A ghost that stands `still` steps at the start, then goes along z at a metre a step.
GhostTrack straight(int still, int moving) {
    GhostTrack t;
    t.stepMicros = 20000;
    for (int i = 0; i < still; ++i) t.poses.push_back(GhostPose::of({0, 0, 0}, Quaternion::identity()));
    for (int i = 1; i <= moving; ++i)
        t.poses.push_back(GhostPose::of({0, 0, static_cast<float>(i)}, Quaternion::identity()));
    return t;
}

TEST(GhostGap, APlayerWhereTheGhostWasEarlierIsBehindByTheTimeBetween) {
    const GhostTrack track = straight(0, 400);
    struct Case {
        std::size_t step;
        float z;
        double gap;
    };
    // Step 100 is where the ghost passed z 101.
    const Case cases[] = {{100, 101, 0}, {100, 51, 1.0}, {100, 151, -1.0}, {100, 100.4f, 0.02}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        GhostGap gap(track);
        for (std::size_t s = 0; s < c.step; s += 10) gap.at(s, {0, 0, static_cast<float>(s) * c.z / static_cast<float>(c.step)});
        EXPECT_NEAR(gap.at(c.step, {0, 0, c.z}), c.gap, 1e-9);
    }
}

TEST(GhostGap, BothStandingAtTheStartAsLongIsLevelAndWaitingLongerFallsBehind) {
    const GhostTrack track = straight(200, 200);
    GhostGap level(track);
    for (std::size_t s = 0; s < 150; ++s) EXPECT_EQ(level.at(s, {0, 0, 0}), 0) << s;
    GhostGap late(track);
    for (std::size_t s = 0; s < 250; ++s) late.at(s, {0, 0, 0});
    EXPECT_NEAR(late.at(250, {0, 0, 0}), (250 - 199) * 0.02, 1e-9);  // the ghost left at step 199
}

TEST(GhostGap, ALineThatComesBackPastTheSamePlaceIsFollowedAlongNotJumpedAcross) {
    // Out 300 m along z and back a metre to the side: the way back passes
    // every place of the way out.
    GhostTrack track;
    for (int i = 0; i <= 300; ++i) track.poses.push_back(GhostPose::of({0, 0, static_cast<float>(i)}, {}));
    for (int i = 299; i >= 0; --i) track.poses.push_back(GhostPose::of({1, 0, static_cast<float>(i)}, {}));
    // The player keeps to the ghost's pace but comes back on the line he
    // went out on, nearer the ghost's way out than its way back.
    GhostGap gap(track);
    for (std::size_t s = 0; s < track.poses.size(); ++s) {
        Vector3 at = track.poses[s].position();
        at.x = 0;
        EXPECT_NEAR(gap.at(s, at), 0, 0.021) << s;
    }
}

}  // namespace
}  // namespace yt
