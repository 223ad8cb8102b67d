// The ad layer on its own, for its unit tests and the menus' tests: the
// facade's scene from tests/ads/fixture (not the game's content), the stand-in
// services set up as the game sets them up, and, built in code, the two calls
// the game's scenes make of the layer: its start in the first scene, and the
// banner start of the scene the layer moves on to ("MainMenu").
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ads/AdsTypes.h"
#include "ads/core/CSUtility.h"
#include "platform/core/Engine.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scenes/SceneLibrary.h"
#include "platform/services/ServiceSettings.h"
#include "platform/ui/UiTypes.h"
#include "support/StandInServices.h"
#include "support/TempDir.h"

namespace yt::test {

inline std::filesystem::path adLayerFixtureFolder() {
    return std::filesystem::path(YT_SOURCE_DIR) / "tests" / "ads" / "fixture";
}

// The first scene's start of the layer.
class AdLayerStart final : public Component {
public:
    void start() override {
        if (CSUtility* facade = CSUtility::Instance()) facade->initCSUtility(AdSize::banner(), AdPosition::Top, false);
    }
};

// What a scene after the first asks of the layer: its banner, half a second in,
// with the large banner put away.
class BannerStart final : public Component {
public:
    void start() override { startSequence(startBanner()); }

private:
    Sequence startBanner() {
        co_await WaitSeconds{0.5};
        if (CSUtility* facade = CSUtility::Instance()) {
            facade->initCSUtility(AdSize::banner(), AdPosition::Top, false);
            facade->hideBigBanner();
        }
    }
};

// An engine as the game makes it, with the fixture's scenes in place of the
// content's: a start of the game, for the tests that start it more than once.
inline void setUpAdLayer(Engine& engine, const std::filesystem::path& dataFolder) {
    registerUiTypes(TypeRegistry::global());
    registerAdsTypes(TypeRegistry::global());
    setUpStandInServices(engine, dataFolder, adLayerFixtureFolder());
    const SceneErrors errors = SceneLibrary::of(engine).addFolder(adLayerFixtureFolder() / "scenes");
    EXPECT_TRUE(errors.empty()) << errors.front().toString();
    engine.scenes().registerScene("MainMenu", [](Scene& s, std::string&) {
        s.createObject("Menu").addComponent<BannerStart>();
        return true;
    });
}

// Loads the first scene, the facade's; its components are created but have
// not started.
inline CSUtility* startAdLayer(Engine& engine) {
    engine.scenes().load("Splash");
    engine.scenes().activeScene()->createObject("Start").addComponent<AdLayerStart>();
    return CSUtility::Instance();
}

class AdLayerTest : public ::testing::Test {
protected:
    TempDir data;
    Engine engine;
    LogCapture log{engine.log()};

    void SetUp() override {
        setUpAdLayer(engine, data.path());
        // Quick answers; each test sets what it looks at.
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

    // Loads the first scene, the facade's; its components are created but have
    // not started.
    CSUtility& loadSplash() {
        CSUtility* f = startAdLayer(engine);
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
    // the start-up app-open ad shown and closed, the next scene on screen. The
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
