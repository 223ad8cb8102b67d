/*
 * Loops a borrowed clip at a variable rate in place of a channel's own samples. After attach() the
 * mixer calls effect() for each buffer, and that runs process(), which alone moves position_ and
 * playing_; setPitch() reaches it only through the atomic pitch_.
 */
#include "app/desktop/PitchShifter.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace yt {

PitchShifter::PitchShifter(const std::int16_t* samples, std::size_t frames, int channels)
    : samples_(samples), frames_(frames), channels_(std::max(1, channels)) {}

PitchShifter::~PitchShifter() { detach(); }

void PitchShifter::setPitch(float pitch) {
    pitch_.store(std::clamp(pitch, kLowest, kHighest), std::memory_order_relaxed);
}

// The old channel is let go first; if the new one is refused, the shifter stays unattached.
bool PitchShifter::attach(int channel) {
    detach();
    if (Mix_RegisterEffect(channel, &PitchShifter::effect, nullptr, this) == 0) return false;
    channel_ = channel;
    return true;
}

void PitchShifter::detach() {
    // Takes the mixer's lock: once it returns, the audio thread is done with us.
    if (channel_ >= 0) Mix_UnregisterEffect(channel_, &PitchShifter::effect);
    channel_ = -1;
}

void PitchShifter::process(std::int16_t* out, std::size_t frames) {
    if (frames_ == 0) {
        std::fill(out, out + frames * static_cast<std::size_t>(channels_), std::int16_t{0});
        return;
    }
    const float target = pitch();
    const auto length = static_cast<double>(frames_);
    const auto step = static_cast<std::size_t>(channels_);
    for (std::size_t f = 0; f < frames; ++f) {
        // From pitch 1 to 2 over 4 frames the rates are 1.25, 1.5, 1.75 and 2, so the buffer ends
        // on the target.
        const float rate = playing_ + (target - playing_) * static_cast<float>(f + 1) / static_cast<float>(frames);
        const auto i = static_cast<std::size_t>(position_);
        const std::size_t next = i + 1 < frames_ ? i + 1 : 0;  // the loop runs on into its start
        const auto t = static_cast<float>(position_ - static_cast<double>(i));
        for (std::size_t c = 0; c < step; ++c) {
            const float a = samples_[i * step + c], b = samples_[next * step + c];
            out[f * step + c] = static_cast<std::int16_t>(std::lround(a + (b - a) * t));
        }
        position_ += static_cast<double>(rate);
        // A modulo, as a step of up to 4 can pass a very short clip more than once: with 3 frames,
        // 6.5 becomes 0.5.
        if (position_ >= length) position_ = std::fmod(position_, length);
    }
    playing_ = target;
}

// On the audio thread, under the mixer's lock.
void PitchShifter::effect(int, void* stream, int length, void* self) {
    auto& shifter = *static_cast<PitchShifter*>(self);
    // 4096 bytes of stereo are 1024 frames.
    const auto frames = static_cast<std::size_t>(length) / (sizeof(std::int16_t) * static_cast<std::size_t>(shifter.channels_));
    shifter.process(static_cast<std::int16_t*>(stream), frames);
}

}  // namespace yt
