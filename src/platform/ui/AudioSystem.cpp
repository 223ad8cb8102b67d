#include "platform/ui/AudioSystem.h"

#include "platform/core/Engine.h"

namespace yt {

AudioSystem& AudioSystem::of(Engine& engine) { return engine.module<AudioSystem>(); }

void AudioSystem::record(PlayedSound sound) {
    ++total_;
    // Nobody drains the list in headless runs; keep only the recent past.
    constexpr std::size_t kKeep = 256;
    if (started_.size() >= kKeep) started_.erase(started_.begin(), started_.begin() + kKeep / 2);
    started_.push_back(std::move(sound));
}

std::vector<PlayedSound> AudioSystem::takeStarted() {
    std::vector<PlayedSound> out;
    out.swap(started_);
    return out;
}

}  // namespace yt
