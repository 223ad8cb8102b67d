// The stand-in services of an engine as the game sets them up, with their
// files in `dataFolder` and what they read (the remote values, the web
// pictures) under `fixtureFolder`, for unit tests that do not run the game's
// application. The settings are the game's (its services.json), written here
// so that no content file is read.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/Engine.h"
#include "platform/services/Device.h"
#include "platform/services/Screen.h"
#include "platform/services/ServiceSettings.h"
#include "platform/services/StandInServices.h"
#include "platform/store/SettingsStore.h"

namespace yt::test {

inline void setUpStandInServices(Engine& engine, const std::filesystem::path& dataFolder,
                                 const std::filesystem::path& fixtureFolder) {
    SettingsStore::open(engine, dataFolder);
    StandInServices::install(engine, dataFolder, fixtureFolder);
    ServiceSettings& settings = ServiceSettings::of(engine);
    Screen::of(engine).setSize(1280, 720);
    Device::of(engine).setSystemMemoryMB(6144);
    engine.scenes().setBackgroundLoadTime(0.5);
    const std::pair<const char*, Value> game[] = {
        {"consent.latency", 0.3},
        {"consent.formAvailable", true},
        {"consent.status", 2},
        {"consent.showLatency", 1.5},
        {"ads.initLatency", 0.8},
        {"ads.loadLatency", 0.6},
        {"ads.showLatency", 0.1},
        {"ads.showDuration", 5.0},
        {"ads.rewardAfter", 4.0},
        {"remote.dependencyStatus", "Available"},
        {"remote.source", "config/remote.json"},
        {"remote.fetchResult", "success"},
        {"remote.latency", 0.2},
        {"remote.fetchLatency", 0.8},
        {"review.latency", 0.3},
        {"web.latency", 0.4},
        {"web.mirror", "config/web"},
    };
    for (const auto& [name, value] : game)
        EXPECT_EQ(settings.set(name, value), "") << name;
}

}  // namespace yt::test
