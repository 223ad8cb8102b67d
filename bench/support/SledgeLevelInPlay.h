// SledgeLevelInPlay: a fresh install playing sledge level 0, for the
// benchmarks of a frame in play: the opening over, the objective closed,
// Santa walked up to the sledge and driving it round in a circle, so
// physics, triggers and the follow camera all run. Either with the real
// gameplay scene (all forty levels loaded) or with a scene that holds only
// the level being played, to show what the levels not played cost.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace yt::bench {

// The source tree's content folder.
std::filesystem::path contentFolder();

// A data folder of its own, removed once the engine that used it is gone.
struct TempFolder {
    explicit TempFolder(std::filesystem::path p);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::filesystem::path path;
};

class SledgeLevelInPlay {
public:
    // `name` tells this fixture's data folder from another's in the same process.
    SledgeLevelInPlay(bool onlyThisLevel, const std::string& name);

    bool atTheWheel();
    float playerSpeed() const;
    std::size_t errorLines() const { return capture_.errors().size(); }

private:
    TempFolder data_;  // first made, last gone

public:
    Engine engine;
    std::size_t objects = 0;
    std::string problem;  // empty once the level is in play

private:
    bool replaceGamePlay();
    LogCapture capture_;
};

}  // namespace yt::bench
