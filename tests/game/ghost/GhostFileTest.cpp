/*
 * Checks that a recorded track comes through GhostFile unchanged, that spoiled bytes are refused
 * with the right reason, and that a file on disk is replaced whole or left alone. The tests that
 * need a whole track take one made-up minute of driving, computed with no random input, so a
 * second call gives an equal track to compare against. Failures are told through a `why` string,
 * which the tests hold to an exact text or to a fragment of it. The disk tests work in a temporary
 * folder of their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "game/ghost/GhostFile.h"
#include "support/TempDir.h"

namespace yt {
namespace {

// A minute of a vehicle driving round the town at 50 steps a second: off
// from standing, along a road, round a corner (its heading past 360), over
// a bump.
GhostTrack aMinuteOfDriving() {
    GhostTrack t;
    t.stepMicros = 20000;
    Vector3 at{10, 0, -40};
    float heading = 300, speed = 0;
    for (int i = 0; i < 3000; ++i) {
        // Gaining 0.3 a step, the speed reaches its cap of 28 at the 94th step, a little under two
        // seconds in.
        speed = std::min(speed + 0.3f, 28.0f);
        // 399 steps of 0.25 degrees turn the heading from 300 to 399.75, so the track crosses 360
        // on the way.
        if (i > 1000 && i < 1400) heading += 0.25f;  // a long right-hander
        const float rad = heading * 3.14159265f / 180.0f;
        at.x += std::sin(rad) * speed * 0.02f;
        at.z += std::cos(rad) * speed * 0.02f;
        // Half a sine wave over 100 steps: the height rises from 0 to 1 at step 2050 and is back
        // near 0 by step 2099.
        at.y = (i > 2000 && i < 2100) ? std::sin(static_cast<float>(i - 2000) / 100.0f * 3.14159265f) : 0.0f;
        t.poses.push_back(GhostPose::of(at, Quaternion::euler({0, heading, 0})));
    }
    return t;
}

TEST(GhostFile, ATrackReadsBackPoseForPoseAndAMinuteTakesAFewKilobytes) {
    const GhostTrack track = aMinuteOfDriving();
    const std::vector<std::uint8_t> bytes = GhostFile::encode(track);
    EXPECT_LT(bytes.size(), 6u * 1024) << "a minute of driving";
    std::string why;
    const std::optional<GhostTrack> back = GhostFile::decode(bytes, why);
    ASSERT_TRUE(back) << why;
    // Equality is exact because the track already holds poses in the form GhostPose keeps, so
    // encoding must not round them any further.
    EXPECT_EQ(*back, track);
    EXPECT_DOUBLE_EQ(back->seconds(), 60.0);
}

TEST(GhostFile, APoseKeepsItsPlaceToTheCentimetreAndItsHeading) {
    const GhostPose p = GhostPose::of({12.345f, 0.5f, -7.891f}, Quaternion::euler({0, 271.5f, 0}));
    // The tolerance is a hundredth of a centimetre: 12.345 has to have become 12.35, not merely
    // stayed close to it.
    EXPECT_NEAR(p.position().x, 12.35f, 1e-4f);
    EXPECT_NEAR(p.position().z, -7.89f, 1e-4f);
    EXPECT_NEAR(p.rotation().eulerAngles().y, 271.5f, 0.02f);
}

// Each way of spoiling a good file, and the reason it is refused with.
TEST(GhostFile, ASpoiledFileIsRefusedWithItsReason) {
    const std::vector<std::uint8_t> good = GhostFile::encode(aMinuteOfDriving());
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> spoil;
        const char* why;
    };
    // The edits rely on the header's layout: the version at byte 8, the step at 12 to 15 and the
    // pose count at 16 to 19, low byte first. The count of 3000 is 0x0BB8, so byte 16 goes from
    // 0xB8 to 0xB7 or 0xB9 and claims 2999 or 3001 with no carry.
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }, "not a ghost recording"},
        {"another kind of file", [](auto& b) { b[0] = 'P'; }, "not a ghost recording"},
        {"an older version", [](auto& b) { b[8] = 0; }, "version 0, this game reads version 1"},
        {"a later version", [](auto& b) { b[8] = 2; }, "version 2, this game reads version 1"},
        {"no step", [](auto& b) { b[12] = b[13] = b[14] = b[15] = 0; }, "a step of 0 microseconds"},
        {"no poses", [](auto& b) { b[16] = b[17] = b[18] = b[19] = 0; }, "0 poses (1 to 120000 are kept)"},
        {"too many poses", [](auto& b) { b[19] = 0x7F; }, "poses (1 to 120000 are kept)"},
        {"cut short", [](auto& b) { b.resize(b.size() - 10); }, "bytes of poses where the header says"},
        {"a byte changed", [](auto& b) { b[b.size() / 2] ^= 0x55; }, "damaged (its checksum does not match)"},
        {"fewer poses than the header says", [](auto& b) { b[16] = static_cast<std::uint8_t>(b[16] - 1); },
         "damaged (more poses than its header says)"},
        {"more poses than the header says", [](auto& b) { b[16] = static_cast<std::uint8_t>(b[16] + 1); },
         "damaged (its poses run short or out of range)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = good;
        c.spoil(bytes);
        std::string why;
        EXPECT_FALSE(GhostFile::decode(bytes, why));
        // A fragment is enough, since some reasons also carry numbers that depend on the file's
        // size.
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

TEST(GhostFile, AMissingFileIsNoGhostAndAFolderOrAHugeFileIsRefused) {
    test::TempDir folder;
    std::string why;
    EXPECT_FALSE(GhostFile::read(folder.path() / "none.ghost", why));
    // An empty reason is what tells a ghost that was never recorded from a file that was refused.
    EXPECT_EQ(why, "");

    std::filesystem::create_directory(folder.path() / "folder.ghost");
    EXPECT_FALSE(GhostFile::read(folder.path() / "folder.ghost", why));
    EXPECT_EQ(why, "not a regular file");

    std::ofstream(folder.path() / "huge.ghost").close();
    std::filesystem::resize_file(folder.path() / "huge.ghost", GhostFile::kMostBytes + 1);
    EXPECT_FALSE(GhostFile::read(folder.path() / "huge.ghost", why));
    EXPECT_NE(why.find("more than the"), std::string::npos) << why;
}

TEST(GhostFile, AWrittenTrackReplacesTheOldOneWholeAndLeavesNothingBeside) {
    test::TempDir folder;
    const std::filesystem::path file = folder.path() / "ghosts" / "RacingLevel2.ghost";
    GhostTrack first = aMinuteOfDriving();
    GhostTrack second = first;
    // The second track is shorter, so any tail left over from the first would show when the file
    // is read back.
    second.poses.resize(100);
    std::string why;
    ASSERT_TRUE(GhostFile::write(file, first, why)) << why;
    ASSERT_TRUE(GhostFile::write(file, second, why)) << why;
    EXPECT_EQ(GhostFile::read(file, why), second) << why;
    // Exactly one entry in the folder means no temporary file stayed behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1);
}

TEST(GhostFile, AFolderThatCannotBeWrittenSaysWhyAndKeepsTheOldFile) {
    test::TempDir folder;
    const std::filesystem::path file = folder.path() / "RacingLevel2.ghost";
    std::string why;
    ASSERT_TRUE(GhostFile::write(file, aMinuteOfDriving(), why));
    // Where the new file would go is taken by a folder: the write fails before the rename.
    std::filesystem::create_directory(folder.path() / "RacingLevel2.ghost.new");
    GhostTrack shorter = aMinuteOfDriving();
    shorter.poses.resize(10);
    EXPECT_FALSE(GhostFile::write(file, shorter, why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(GhostFile::read(file, why), aMinuteOfDriving());
}

}  // namespace
}  // namespace yt
