// StandInServices: the platform's stand-in services wired into one engine, as
// every run of the game and the tests that play the ad layer need them: each
// service's settings registered under its name (so "consent.latency" and the
// like can be set), its files kept in the run's data folder, the remote
// document and the web pictures read from a content folder, and the
// settings of the screen, the device and scene loading.
#pragma once

#include <filesystem>

namespace yt {

class Engine;

class StandInServices {
public:
    // The remote configuration's cache goes to `cacheFolder` (empty: the data folder).
    static void install(Engine& engine, const std::filesystem::path& dataFolder,
                        const std::filesystem::path& contentFolder, const std::filesystem::path& cacheFolder = {});
};

}  // namespace yt
