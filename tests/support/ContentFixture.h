// The game's application on the shipped content, from its splash scene, with
// the stand-in services, for the tests of flows that the content makes (the
// splash, the main menu, the levels). The service settings of the content are
// replaced by the fast and quiet ones below, so each test states what it needs.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ads/core/CSUtility.h"
#include "app/Application.h"
#include "platform/core/Engine.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scenes/SceneLibrary.h"
#include "platform/services/ServiceSettings.h"
#include "support/AdLayerRun.h"
#include "support/TempDir.h"

namespace yt::test {

inline std::filesystem::path contentFolder() { return std::filesystem::path(YT_SOURCE_DIR) / "content"; }

class ContentTest : public AdLayerRun {
protected:
    void SetUp() override {
        Application::registerTypes(TypeRegistry::global());
        Application::setUp(engine, data.path(), contentFolder());
        quickServices();
        Application::addScenes(engine, contentFolder() / "scenes");
    }

    CSUtility* startSplash() override {
        engine.scenes().load("Splash");
        return CSUtility::Instance();
    }
};

}  // namespace yt::test
