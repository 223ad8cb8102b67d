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
#include "support/AdLayerRun.h"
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

class AdLayerTest : public AdLayerRun {
protected:
    void SetUp() override {
        setUpAdLayer(engine, data.path());
        quickServices();
    }

    // The first scene, the facade's; its components are created but have not
    // started.
    CSUtility* startSplash() override { return startAdLayer(engine); }
};

}  // namespace yt::test
