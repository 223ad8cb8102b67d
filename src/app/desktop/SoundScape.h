// SoundScape: what the scene asks to be heard now, read from it and never
// written. Looping audio sources that play while on and enabled are either
// music (their clip is a piece of the music folder) or effects, each effect
// shaped by what it is on (MotionSound); sounds started since the last
// reading are the one-shots (playOneShot, and play() on a source that does
// not loop): pieces played once (stings) and effects. It also carries the
// global audio pause and the menu's music switch ("sound" stored as 0).
// Reading takes the started sounds out of the AudioSystem's record.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"

namespace yt {

class Engine;

struct SoundScape {
    struct Piece {
        std::string clip;
        float volume = 1;  // the source's, 0 when muted
    };
    struct Loop {
        ObjectId source;  // the audio source, followed from frame to frame
        std::string path;
        std::string clip;
        float volume = 1;  // the source's volume times its shape's
        float pitch = 1;
    };
    std::vector<Piece> music;   // looping pieces of the sources playing, in scene order
    std::vector<Loop> loops;    // looping effects
    std::vector<Piece> stings;  // pieces started to play once
    std::vector<Piece> shots;   // effects started to play once
    bool paused = false;
    bool musicOff = false;

    // `isMusic` tells a piece of music from an effect by its clip name.
    static SoundScape read(Engine& engine, const std::function<bool(std::string_view clip)>& isMusic);
};

}  // namespace yt
