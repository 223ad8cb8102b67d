// SoundPlayer: makes the scene's audio heard through SDL_mixer, reading the
// scene each frame (SoundScape) and never writing it.
//
// - Music: one piece at a time on the mixer's music channel, streamed from
//   `music/NAME.ogg` in the sounds folder. A looping piece the scene plays
//   fades in, and fades out when no source wants it any more; a piece that
//   comes back in the same scene goes on where it stopped (after a pause, a
//   cut-scene, from the opening into the level). A piece played once (the
//   win and fail stings, the pickup fanfare) cuts in at once and, when it
//   has played, hands back to the loop the scene wants. The menu's music
//   switch off ("sound" 0) silences all music.
// - Effects: `NAME.ogg` files, each decoded once, all when the player opens
//   (never on a frame). Looping sources each hold a
//   reserved channel while they play, at the volume and pitch their shape
//   gives (pitch by PitchShifter); one-shots take any other free channel.
// - The global audio pause pauses the music and the loops where they are;
//   one-shots (the clicks of the panel that paused it) still play.
// - Two volumes of the player's own, 0 to 1, over the scene's: music and
//   effects (the settings' sliders set them).
//
// A clip without a file is silent, with one error line; so is one whose file
// is not a regular file or is past its size limit. Needs SDL's audio
// subsystem (without it the player stays closed, silent); one player at a
// time (SDL_mixer is one per process).
#pragma once

#include <SDL_mixer.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/desktop/PitchShifter.h"
#include "app/desktop/SoundScape.h"

namespace yt {

class Engine;

class SoundPlayer {
public:
    explicit SoundPlayer(std::filesystem::path soundsFolder);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Whether the audio device opened; closed, the player does nothing.
    bool open() const { return open_; }
    // After each frame: follows the scene.
    void update(Engine& engine);

    void setMusicVolume(float volume);
    void setEffectsVolume(float volume);

    // `--watch`: a clip's file changed. An effect is decoded again now (what
    // plays it starts over with the new sound at the next update); a piece of
    // music is opened anew the next time it is wanted. False, with `why`, when
    // the new file cannot be played: the old sound is kept.
    bool reread(const std::filesystem::path& file, std::string& why);
    float musicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }

    static constexpr int kRate = 44100;
    // A clip's file at most: an effect is decoded whole (when the player
    // opens); music streams, but its decoder scans the file at start.
    static constexpr std::uint64_t kMaxEffectBytes = 1u << 20;
    static constexpr std::uint64_t kMaxMusicBytes = 16u << 20;
    static constexpr int kLoopChannels = 8;   // reserved: one per looping source
    static constexpr int kShotChannels = 16;  // shared by the one-shots
    static constexpr double kFadeIn = 0.6, kFadeOut = 0.4;  // seconds of real time

    // What it plays, as handed to SDL_mixer: for tests and reports.
    struct LoopState {
        std::string path;
        std::string clip;
        int channel = -1;
        float volume = 0;  // 0 to 1, as set on the channel
        float pitch = 1;
    };
    struct State {
        std::string music;      // the piece on the music channel, "" for none
        bool once = false;      // a piece played once (a sting)
        float musicVolume = 0;  // 0 to 1, as set on the music channel
        bool paused = false;
        std::vector<LoopState> loops;
        int shotsStarted = 0;   // one-shot effects started since the player opened
    };
    State state() const;
    // What the scene asked for at the last update.
    const SoundScape& scape() const { return scape_; }
    // Whether `clip` is a piece of music (a file of the music folder).
    bool isMusic(std::string_view clip);

private:
    struct Music {
        std::string clip;
        bool once = false;
        float volume = 1;  // the source's
        double fade = 0;   // 0 to 1
    };
    struct LoopVoice {
        std::string path;
        std::string clip;
        int channel = -1;
        std::unique_ptr<PitchShifter> shifter;
        float volume = 0;
        bool seen = false;
    };

    struct Effect {
        Mix_Chunk* chunk;  // null: silent, for `why`
        std::string why;
    };
    Effect decode(const std::string& clip) const;
    void decodeEffects();
    Mix_Chunk* effect(const std::string& clip, Engine& engine);
    Mix_Music* piece(const std::string& clip, Engine& engine);
    void missing(const std::string& clip, const std::string& why, Engine& engine);
    void followMusic(Engine& engine, double dt);
    void startMusic(const SoundScape::Piece& wanted, Engine& engine);
    void stopMusic();
    void followLoops(Engine& engine);
    void stopLoop(LoopVoice& voice);
    void playShots(Engine& engine);
    void followPause();
    int freeChannel(int from, int to) const;

    std::filesystem::path folder_;
    bool open_ = false;
    int mixChannels_ = 2;
    float musicVolume_ = 1, effectsVolume_ = 1;
    float musicLevel_ = 0;  // the music channel's volume as last set, 0 to 1
    bool paused_ = false;
    int shotsStarted_ = 0;
    SoundScape scape_;
    Music music_;
    std::map<std::string, double> resumeAt_;  // seconds into each piece stopped in this scene
    ObjectId sceneMark_;                      // the first root of the scene those belong to
    std::map<std::string, Effect, std::less<>> chunks_;
    std::map<std::string, Mix_Music*, std::less<>> pieces_;
    std::map<std::string, bool, std::less<>> isMusic_;
    std::set<std::string> reported_;
    std::map<std::uint64_t, LoopVoice> loops_;  // by audio source
};

}  // namespace yt
