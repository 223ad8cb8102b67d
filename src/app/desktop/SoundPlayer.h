// SoundPlayer: makes the game's audio heard through SDL: the sources that
// play (looping music, the level audio) at their volume while they are on and
// enabled, the one-shot sounds (the click), and the global pause, which also
// holds while the application is in the background. Clips are
// WAV files in the content's sounds folder, named as the scene files name them.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace yt {

class Engine;

class SoundPlayer {
public:
    explicit SoundPlayer(std::filesystem::path soundsFolder);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    bool open() const { return device_ != 0; }
    // After each frame: follows the sources and plays the sounds started.
    void update(Engine& engine);

    static constexpr int kRate = 22050;

    // For tests: the sources sounding now (object path and clip), and the
    // one-shot sounds not yet played out.
    std::vector<std::string> sounding() const;
    std::size_t oneShotsPending() const;
    bool paused() const { return paused_; }

private:
    struct Voice {
        const std::vector<std::int16_t>* samples = nullptr;
        std::size_t position = 0;
        float volume = 1;
        bool loop = false;
        bool seen = false;  // still wanted at the last update
    };
    const std::vector<std::int16_t>* clip(const std::string& name);
    static void mix(void* self, Uint8* stream, int length);

    std::filesystem::path folder_;
    SDL_AudioDeviceID device_ = 0;
    std::map<std::string, std::vector<std::int16_t>> clips_;  // mono, kRate, loaded on first use
    std::map<std::string, Voice> loops_;                      // by source object
    std::vector<Voice> oneShots_;
    bool paused_ = false;
};

}  // namespace yt
