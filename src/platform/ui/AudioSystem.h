// AudioSystem: the engine-wide audio state: the global pause of all game audio
// and the record of sounds started, which the desktop front end plays and
// tests read.
#pragma once

#include <string>
#include <vector>

#include "platform/core/EngineModule.h"

namespace yt {

class Engine;

struct PlayedSound {
    std::string sourcePath;  // the object of the audio source
    std::string clip;
    float volume = 1;
    bool oneShot = false;
    bool loop = false;  // play() of a looping source: it sounds while it plays, not once
};

class AudioSystem final : public EngineModule {
public:
    explicit AudioSystem(Engine&) {}
    static AudioSystem& of(Engine& engine);

    bool paused() const { return paused_; }
    void setPaused(bool paused) { paused_ = paused; }

    void record(PlayedSound sound);
    // Sounds started since the last call (the front end plays them).
    std::vector<PlayedSound> takeStarted();
    std::size_t startedCount() const { return total_; }

private:
    bool paused_ = false;
    std::vector<PlayedSound> started_;
    std::size_t total_ = 0;
};

}  // namespace yt
