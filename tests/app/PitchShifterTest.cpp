/*
 * Plays a looping 16-bit clip through PitchShifter at various rates and judges the output by what
 * can be measured in it. Sine clips let pitch be counted as zero crossings and a bad loop join be
 * seen as a jump between samples. The glide test reads position() instead, which tells how many
 * source frames each process call consumed. Sizes passed to process are frames, so a stereo buffer
 * holds twice as many samples.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "app/desktop/PitchShifter.h"

namespace yt {
namespace {

// A mono loop of `periods` sine periods over `frames` frames.
std::vector<std::int16_t> sine(std::size_t frames, int periods) {
    std::vector<std::int16_t> out(frames);
    for (std::size_t i = 0; i < frames; ++i)
        out[i] = static_cast<std::int16_t>(std::lround(
            10000 * std::sin(2 * std::numbers::pi * periods * static_cast<double>(i) / static_cast<double>(frames))));
    return out;
}

// Each sine period rises through zero once, so this counts periods. Zero belongs to the upper
// side, so a sample of exactly 0 is not counted twice.
int upwardCrossings(const std::vector<std::int16_t>& s) {
    int n = 0;
    for (std::size_t i = 1; i < s.size(); ++i) n += s[i - 1] < 0 && s[i] >= 0;
    return n;
}

// A click at the loop's join would show up here as a step far larger than the sine's own.
int largestStep(const std::vector<std::int16_t>& s) {
    int most = 0;
    for (std::size_t i = 1; i < s.size(); ++i) most = std::max(most, std::abs(s[i] - s[i - 1]));
    return most;
}

TEST(PitchShifter, AtPitchOneItPlaysTheClipAsRecordedRoundAndRound) {
    const std::vector<std::int16_t> clip{0, 100, 200, 300, -400, -500};
    PitchShifter shifter(clip.data(), 3, 2);  // three stereo frames
    std::vector<std::int16_t> out(12);
    shifter.process(out.data(), 6);
    EXPECT_EQ(out, (std::vector<std::int16_t>{0, 100, 200, 300, -400, -500, 0, 100, 200, 300, -400, -500}));
}

TEST(PitchShifter, AHigherPitchReadsTheLoopFasterWithoutASeam) {
    const std::vector<std::int16_t> clip = sine(1000, 10);
    const int smooth = largestStep(clip);
    // The clip has 10 periods in 1000 frames. At pitch 1.5, 2000 output frames read 3000 source
    // frames, hence 30 crossings.
    const struct {
        float pitch;
        int crossings;  // over 2000 frames
    } cases[] = {{1, 20}, {2, 40}, {0.5f, 10}, {1.5f, 30}};
    for (const auto& c : cases) {
        PitchShifter shifter(clip.data(), clip.size(), 1);
        shifter.setPitch(c.pitch);
        std::vector<std::int16_t> warm(1);
        shifter.process(warm.data(), 1);  // the glide from 1 to the pitch takes this one frame
        std::vector<std::int16_t> out(2000);
        shifter.process(out.data(), out.size());
        // One crossing of slack, since the output may begin or end in the middle of a period.
        EXPECT_NEAR(upwardCrossings(out), c.crossings, 1) << c.pitch;
        // Running round the end of the loop is as smooth as the clip, scaled by the rate.
        EXPECT_LE(largestStep(out), smooth * std::max(1.0f, c.pitch) + 2) << c.pitch;
    }
}

TEST(PitchShifter, APitchChangeGlidesOverOneBuffer) {
    // Long enough that the 1152 frames read below never reach its end, so position() differences
    // need no allowance for wrapping.
    const std::vector<std::int16_t> clip = sine(100000, 1);
    PitchShifter shifter(clip.data(), clip.size(), 1);
    std::vector<std::int16_t> out(256);
    shifter.process(out.data(), out.size());
    EXPECT_DOUBLE_EQ(shifter.position(), 256);
    shifter.setPitch(2);
    // The rate averages 1.5 over the glide, and 256 times 1.5 is 384.
    shifter.process(out.data(), out.size());
    // From 1 to 2 across the buffer: about one and a half buffers read, not two.
    EXPECT_NEAR(shifter.position() - 256, 384, 2);
    const double before = shifter.position();
    shifter.process(out.data(), out.size());
    // The glide is over, so the whole buffer runs at 2: 256 times 2.
    EXPECT_DOUBLE_EQ(shifter.position() - before, 512);
}

TEST(PitchShifter, ThePitchIsKeptWithinItsRange) {
    const std::vector<std::int16_t> clip(10);
    PitchShifter shifter(clip.data(), clip.size(), 1);
    const struct {
        float asked, kept;
    } cases[] = {{1.3f, 1.3f}, {100, PitchShifter::kHighest}, {0, PitchShifter::kLowest}, {-2, PitchShifter::kLowest}};
    for (const auto& c : cases) {
        // No process call follows: pitch() reports the limited value at once, and zero or a
        // negative pitch ends at the lowest.
        shifter.setPitch(c.asked);
        EXPECT_FLOAT_EQ(shifter.pitch(), c.kept) << c.asked;
    }
}

TEST(PitchShifter, AnEmptyClipGivesSilence) {
    PitchShifter shifter(nullptr, 0, 2);
    // Filled with 7 beforehand, so the zeros prove that process wrote them.
    std::vector<std::int16_t> out(8, 7);
    shifter.process(out.data(), 4);
    EXPECT_EQ(out, std::vector<std::int16_t>(8, 0));
}

}  // namespace
}  // namespace yt
