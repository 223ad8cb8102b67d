// What the tests of the ad layer's flows share, whichever scenes they run
// (the ad layer's own fixture or the shipped content): an engine over a
// fresh data folder with its log captured, quick service answers, and ways
// to run it on and read the layer's log lines. A fixture says how it is set
// up (`SetUp`) and how its splash starts (`startSplash`).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ads/core/CSUtility.h"
#include "platform/core/Engine.h"
#include "platform/services/ServiceSettings.h"
#include "support/TempDir.h"

namespace yt::test {

class AdLayerRun : public ::testing::Test {
protected:
    TempDir data;
    Engine engine;
    LogCapture log{engine.log()};

    // Quick answers; each test sets what it looks at.
    void quickServices() {
        for (const char* s : {"consent.latency", "consent.showLatency", "ads.initLatency", "ads.loadLatency",
                              "remote.latency", "remote.fetchLatency", "review.latency", "web.latency"})
            service(s, 0.1);
        service("ads.showLatency", 0.1);
        service("ads.showDuration", 2.0);
        service("ads.rewardAfter", 1.0);
    }

    void service(const std::string& name, const Value& value) {
        ASSERT_EQ(ServiceSettings::of(engine).set(name, value), "") << name;
    }

    // Loads the splash scene; its components are created but have not started.
    virtual CSUtility* startSplash() = 0;

    CSUtility& loadSplash() {
        CSUtility* f = startSplash();
        EXPECT_NE(f, nullptr);
        return *f;
    }

    void runSeconds(double seconds) {
        const double until = engine.time().realTime() + seconds;
        while (!Time::reached(engine.time().realTime(), until)) engine.runFrame(1.0 / 60.0);
    }
    void frames(int n) { engine.runFrames(n, 1.0 / 60.0); }

    // The layer's lines, without their prefix, since index `from`.
    std::vector<std::string> layerLines(std::size_t from = 0) const {
        std::vector<std::string> out;
        const std::string prefix = "CustomUtilitiesSettings: ";
        for (std::size_t i = from; i < log.lines().size(); ++i)
            if (log.lines()[i].text.rfind(prefix, 0) == 0) out.push_back(log.lines()[i].text.substr(prefix.size()));
        return out;
    }
    // The layer past its first scene: the service ready, the remote values in,
    // the start-up app-open ad shown and closed, the main menu on screen. The
    // time gate is opened so that format tests need not wait for it.
    CSUtility& settleInMainMenu() {
        CSUtility& f = loadSplash();
        runSeconds(8);
        EXPECT_EQ(engine.scenes().activeSceneName(), "MainMenu");
        f.adTimerInter = 0;
        return f;
    }
    // Runs a frame at a time until `done` holds or `seconds` have passed.
    void runUntil(const std::function<bool()>& done, double seconds = 10) {
        const double until = engine.time().realTime() + seconds;
        while (!done() && !Time::reached(engine.time().realTime(), until)) frames(1);
    }

    bool logged(const std::string& layerLine) const { return log.contains("CustomUtilitiesSettings: " + layerLine); }
    std::size_t count(const std::string& layerLine) const { return log.count("CustomUtilitiesSettings: " + layerLine); }
    std::size_t mark() const { return log.lines().size(); }
};

}  // namespace yt::test
