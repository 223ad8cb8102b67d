/*
 * Runs a loading panel frame by frame in a live main menu and checks its bar, the panel it
 * switches to and the large banner around it. The fixture leaves the panel inactive, so each test
 * starts a load by activating its object and then counts frames, 180 of them making the
 * three-second load. One way out shows the next panel; the other loads a scene, which destroys
 * this one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/formats/CSBanners.h"
#include "menus/LoadingManager.h"
#include "platform/services/AdService.h"
#include "platform/ui/Slider.h"
#include "support/AdLayerFixture.h"

namespace yt {
namespace {

// Loading panels in the main menu, once the ad layer is up and the splash is over.
class LoadingManagerTest : public test::AdLayerTest {
protected:
    LoadingManager* panel = nullptr;
    Slider* bar = nullptr;
    SceneObject* next = nullptr;
    SceneObject* previous = nullptr;
    std::vector<float> seen;

    void SetUp() override {
        AdLayerTest::SetUp();
        loadSplash();
        runSeconds(8);
        ASSERT_EQ(engine.scenes().activeSceneName(), "MainMenu");
        Scene& s = *engine.scenes().activeScene();
        previous = &s.createObject("Previous");
        next = &s.createObject("Next");
        next->setActive(false);
        SceneObject& o = s.createObject("Loading");
        // Inactive before the component is added, so that the load begins when a test activates
        // the object and not during the setup.
        o.setActive(false);
        bar = &s.createObject("Bar", &o).addComponent<Slider>();
        bar->addListener([this](float v) { seen.push_back(v); });
        panel = &o.addComponent<LoadingManager>();
        panel->loadingTime = 3;
        panel->loadingSlider = bar;
        panel->nextPanel = next;
        panel->previousPanel = previous;
        panel->isNextPanel = true;
    }
};

TEST_F(LoadingManagerTest, TheBarFillsOverTheLoadingTimeAndNeverShowsFullBeforeTheSwitch) {
    panel->object().setActive(true);
    EXPECT_TRUE(CSBanners::Instance()->BigbannerBeingShown);
    frames(1);
    EXPECT_EQ(bar->value(), 0.0f);
    frames(178);
    EXPECT_TRUE(panel->object().activeSelf());
    frames(1);  // the 180th frame: three seconds have passed
    EXPECT_FALSE(panel->object().activeSelf());
    EXPECT_TRUE(next->activeSelf());
    EXPECT_FALSE(previous->activeSelf());
    EXPECT_FALSE(CSBanners::Instance()->BigbannerBeingShown);
    EXPECT_TRUE(panel->isLoading);
    ASSERT_FALSE(seen.empty());
    // The bar trails the clock by a frame: it reads 0 after the first one, so its last value
    // before the switch still lies below 1.
    EXPECT_LT(*std::max_element(seen.begin(), seen.end()), 1.0f);
}

TEST_F(LoadingManagerTest, APanelUsedAgainFillsFromZero) {
    panel->object().setActive(true);
    frames(200);
    next->setActive(false);
    seen.clear();
    // A leftover half on the bar; the 0 read below then has to be written by the panel.
    bar->setValueWithoutNotify(0.5f);
    panel->object().setActive(true);
    EXPECT_EQ(panel->currentTime, 0.0f);
    frames(1);
    EXPECT_EQ(bar->value(), 0.0f);
    frames(179);
    EXPECT_TRUE(next->activeSelf());
}

TEST_F(LoadingManagerTest, AtTimeScaleZeroTheBarHolds) {
    panel->object().setActive(true);
    frames(60);
    engine.time().setTimeScale(0);
    frames(1);  // the bar shows the time reached by the frame before
    const float at = bar->value();
    // Five seconds of frames, more than the whole load, so a panel still open shows that it counts
    // scaled time.
    frames(300);
    EXPECT_EQ(bar->value(), at);
    EXPECT_TRUE(panel->object().activeSelf());
}

TEST_F(LoadingManagerTest, APanelThatLoadsASceneKeepsTheLargeBannerUntilTheSceneIsReplaced) {
    panel->isNextPanel = false;
    panel->nextScene = all_Scene::MainMenu;
    panel->object().setActive(true);
    // Turns false once the panel is destroyed; the raw pointer must not be used after the scene is
    // replaced.
    Ref<LoadingManager> alive(panel);
    frames(180);
    EXPECT_TRUE(panel->isLoading);
    EXPECT_TRUE(alive);
    EXPECT_TRUE(CSBanners::Instance()->BigbannerBeingShown);
    const std::size_t from = mark();
    runSeconds(1);
    EXPECT_FALSE(alive);  // a fresh main menu replaced the old one, panel and all
    EXPECT_EQ(engine.scenes().activeSceneName(), "MainMenu");
    EXPECT_THAT(layerLines(from), ::testing::Contains("Hiding BigBannerAds: "));
}

}  // namespace
}  // namespace yt
