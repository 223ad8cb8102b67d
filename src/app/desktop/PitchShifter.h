// PitchShifter: plays a looping clip on one SDL_mixer channel faster or
// slower than it was recorded, so an engine can rev. SDL_mixer has no pitch
// control of its own; this registers an effect on the channel that ignores
// the channel's samples and writes the clip read at the pitch's rate
// instead (linear interpolation between samples), from a position of its
// own that runs round the loop. The pitch may change at any time: it is
// handed to the audio thread atomically and glides to the new value over
// one buffer, so a step in the throttle does not click.
//
// The clip is in the mixer's format, 16-bit samples of `channels`
// interleaved; it must outlive the shifter, and the shifter its channel's
// playing (detach() before it goes).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace yt {

class PitchShifter {
public:
    PitchShifter(const std::int16_t* samples, std::size_t frames, int channels);
    ~PitchShifter();
    PitchShifter(const PitchShifter&) = delete;
    PitchShifter& operator=(const PitchShifter&) = delete;

    static constexpr float kLowest = 0.25f, kHighest = 4.0f;
    void setPitch(float pitch);
    float pitch() const { return pitch_.load(std::memory_order_relaxed); }

    // Takes over what `channel` plays; false when SDL_mixer refuses.
    bool attach(int channel);
    void detach();

    // Fills `frames` frames of `out` with the clip from where the last call
    // stopped; the audio thread calls it through the effect, tests directly.
    void process(std::int16_t* out, std::size_t frames);
    // Where in the clip the next frame is read, in frames.
    double position() const { return position_; }

private:
    static void effect(int channel, void* stream, int length, void* self);

    const std::int16_t* samples_;
    std::size_t frames_;
    int channels_;
    int channel_ = -1;
    double position_ = 0;  // touched on the audio thread only once attached
    float playing_ = 1;    // the pitch reached at the end of the last buffer
    std::atomic<float> pitch_{1};
};

}  // namespace yt
