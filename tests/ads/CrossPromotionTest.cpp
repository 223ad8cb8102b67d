/*
 * Drives the cross-promotion panel, its pictures and the promotional icon inside a simulated
 * engine, and checks them through log lines, analytics events, opened addresses and service
 * requests. A test brings the application to the splash or the main menu, calls the facade, then
 * advances time and reads the result. Settings that shape the picture downloads have to be in
 * place before the application settles, because the pictures are fetched during start-up. The icon
 * tests add an inactive icon object, so that activating it is the test's own step.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/core/IconAds.h"
#include "ads/formats/CSBanners.h"
#include "ads/formats/CSInterestitials.h"
#include "platform/services/AdService.h"
#include "platform/services/AddressOpener.h"
#include "platform/services/Analytics.h"
#include "platform/services/WebDownload.h"
#include "platform/ui/AudioSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/AdLayerFixture.h"

namespace yt {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class CrossPromotionTest : public test::AdLayerTest {
protected:
    // Keeps just the events whose name starts with CP_, in the order they were sent, so that exact
    // list comparisons are not upset by events of other ad formats. The list is a copy; call again
    // to see later events.
    std::vector<std::string> eventNames() {
        std::vector<std::string> out;
        for (const auto& e : Analytics::of(engine).events())
            if (e.name.rfind("CP_", 0) == 0) out.push_back(e.name);
        return out;
    }
    std::string digits(CSUtility& f) { return f.timerText->text; }
};

TEST_F(CrossPromotionTest, ThePanelCountsDownOnRealTimeBeforeItsCrossAppears) {
    CSUtility& f = settleInMainMenu();
    ASSERT_EQ(f.interstitialPictures().size(), 2u);
    EXPECT_TRUE(f.internalShowCPAd());
    EXPECT_TRUE(f.CPInter->activeSelf());
    EXPECT_FALSE(f.crossImage->activeSelf());
    EXPECT_TRUE(f.CrossAdTimer->activeSelf());
    // The digits start at 3, so three one-second steps read 2, 1 and 0, and the close cross
    // replaces the timer when 0 is reached.
    EXPECT_EQ(digits(f), "3");
    EXPECT_TRUE(f.CPisBeingShown);
    EXPECT_TRUE(AudioSystem::of(engine).paused());
    ASSERT_TRUE(f.CPImage->sprite.picture);
    EXPECT_EQ(f.CPImage->sprite.pivot, (Vector2{0.5f, 0.5f}));
    EXPECT_EQ(f.CPImage->sprite.rectSize, (Vector2{90, 160}));
    EXPECT_THAT(eventNames(), ElementsAre("CP_Inter_snowball_Shown"));

    engine.time().setTimeScale(0);  // the countdown is not slowed by the game's pause
    std::vector<std::string> seen;
    for (int second = 0; second < 3; ++second) {
        runSeconds(1);
        seen.push_back(digits(f));
    }
    EXPECT_THAT(seen, ElementsAre("2", "1", "0"));
    EXPECT_TRUE(f.crossImage->activeSelf());
    EXPECT_FALSE(f.CrossAdTimer->activeSelf());

    ASSERT_TRUE(f.CPAdClose->click());
    EXPECT_FALSE(f.CPInter->activeSelf());
    EXPECT_FALSE(f.CPisBeingShown);
    EXPECT_FALSE(AudioSystem::of(engine).paused());
    // Closing moves the picture index from 0 to 1, which is why the next show reports the reindeer
    // and not the snowball again.
    EXPECT_EQ(f.cpInterIndex(), 1);
    EXPECT_TRUE(f.internalShowCPAd());
    EXPECT_THAT(eventNames().back(), "CP_Inter_reindeer_Shown");
}

TEST_F(CrossPromotionTest, AClickOnThePictureOpensTheStorePageAndClosesThePanel) {
    CSUtility& f = settleInMainMenu();
    f.internalShowCPAd();
    Button* picture = f.CPImageClickable->object().getComponent<Button>();
    ASSERT_TRUE(picture->click());  // the click area works during the countdown
    EXPECT_THAT(AddressOpener::of(engine).opened(),
                ElementsAre("https://play.google.com/store/apps/details?id=com.yuletide.snowballfight"));
    EXPECT_THAT(eventNames(), ElementsAre("CP_Inter_snowball_Shown", "CP_Inter_snowball_Clicked"));
    EXPECT_FALSE(f.CPInter->activeSelf());
    EXPECT_EQ(f.cpInterIndex(), 1);
    EXPECT_FALSE(AudioSystem::of(engine).paused());
}

TEST_F(CrossPromotionTest, ABannerOnScreenGoesAwayForThePanelAndComesBackTheSame) {
    CSUtility& f = settleInMainMenu();
    f.ShowBanner(AdSize::banner(), AdPosition::Bottom, false);
    runSeconds(1);
    // Passing false lets the layer swap the standard size for an adaptive one, so the size to
    // compare with is read back from the banner code, and copied before the panel takes the banner
    // down.
    const AdSize held = CSBanners::Instance()->CurrentSimpleBannerSize;
    f.internalShowCPAd();
    EXPECT_TRUE(f.CpClosedBannerWasBeingShown);
    EXPECT_FALSE(CSBanners::Instance()->bannerView());
    f.onCPAdClosed();
    runSeconds(1);
    ASSERT_TRUE(CSBanners::Instance()->bannerView());
    EXPECT_EQ(CSBanners::Instance()->bannerView()->size(), held);
    EXPECT_EQ(CSBanners::Instance()->bannerView()->position(), AdPosition::Bottom);
    EXPECT_FALSE(f.CpClosedBannerWasBeingShown);
}

TEST_F(CrossPromotionTest, TheCallerOfAnInterstitialHearsOfTheCrossPromotionClosing) {
    CSUtility& f = settleInMainMenu();
    f.CrossPromoCount = 1;
    ASSERT_TRUE(f.ShowInterestitial());
    runSeconds(4);  // shown and closed: one interstitial since the last turn
    int closed = 0;
    // One interstitial has been shown and the count is 1, so this request is answered by the
    // panel, yet its callback must still be kept for the close.
    ASSERT_TRUE(f.ShowInterestitial([&] { ++closed; }));
    ASSERT_TRUE(f.CPisBeingShown);
    f.onCPAdClosed();
    // The callback does not run inside the close call; it comes in the following frame.
    EXPECT_EQ(closed, 0);
    frames(1);
    EXPECT_EQ(closed, 1);
}

TEST_F(CrossPromotionTest, DataShorterThanTenCharactersIsNoDataAtAll) {
    CSUtility& f = loadSplash();
    // Nine characters, one below the limit. It has to be set before time runs, since start-up
    // reads it.
    f.SDK_CP_Data = "123456789";
    runSeconds(8);
    EXPECT_TRUE(logged("There is no CP Data to load. Check configurations."));
    EXPECT_TRUE(WebDownload::of(engine).requests().empty());
    // A zero interval opens the time gate, so that the fallback interstitial is not refused for
    // coming too soon.
    f.adTimerInter = 0;
    EXPECT_TRUE(f.internalShowCPAd());  // falls back to the interstitial
    EXPECT_TRUE(logged("There no Data for CP or CP is Disabled. Stoping execution "));
    EXPECT_FALSE(f.CPisBeingShown);
}

TEST_F(CrossPromotionTest, PicturesJoinTheirListsInTheOrderTheyArrive) {
    service("web.slowMatching", "snowball");
    CSUtility& f = settleInMainMenu();
    ASSERT_EQ(f.interstitialPictures().size(), 2u);
    EXPECT_EQ(f.interstitialPictures()[0].id, "reindeer");
    f.internalShowCPAd();
    EXPECT_THAT(eventNames(), ElementsAre("CP_Inter_reindeer_Shown"));
}

TEST_F(CrossPromotionTest, WhenEveryInterstitialPictureFailsRequestsFallBackToTheInterstitial) {
    service("web.failMatching", "/inter/");
    CSUtility& f = settleInMainMenu();
    EXPECT_TRUE(f.interstitialPictures().empty());
    EXPECT_EQ(count("HTTP/1.1 404 Not Found"), 2u);
    ASSERT_NE(f.getIconCPData(), nullptr);  // the icons still work
    // The size before the call is the index of the first request the call makes. at() throws if
    // there is none, so a missing show fails the test.
    const auto shows = AdService::of(engine).requests().size();
    EXPECT_TRUE(f.internalShowCPAd());
    EXPECT_FALSE(f.CPisBeingShown);
    EXPECT_THAT(AdService::of(engine).requests().at(shows), HasSubstr("show Interstitial"));
}

TEST(CPTexture, ThePackageGoesIntoTheStoreLinkAsAnEncodedValue) {
    CPTexture t;
    t.appPackage = "com.yuletide.snowball_fight";
    EXPECT_EQ(t.getLink(), "https://play.google.com/store/apps/details?id=com.yuletide.snowball_fight");
    // Reserved characters must be escaped or they would end the id value and start another
    // parameter: & becomes %26, = becomes %3D and a space %20, while - and ~ stay as they are.
    t.appPackage = "x&referrer=evil\"; rm -rf ~";
    EXPECT_EQ(t.getLink(), "https://play.google.com/store/apps/details?id=x%26referrer%3Devil%22%3B%20rm%20-rf%20~");
}

class IconTest : public CrossPromotionTest {
protected:
    IconAds* icon = nullptr;
    CSUtility* f = nullptr;
    // Creates the icon switched off and sets its picture field before any activation, because
    // IconAds does its work at the moment it is activated. An active scene must be loaded first.
    void makeIcon() {
        Scene& s = *engine.scenes().activeScene();
        SceneObject& o = s.createObject("Icon");
        o.setActive(false);
        Image& image = o.addComponent<Image>();
        icon = &o.addComponent<IconAds>();
        icon->CPImage = &image;
    }
};

TEST_F(IconTest, EachActivationShowsTheNextPictureInTurnAndAClickOpensItsStorePage) {
    f = &settleInMainMenu();
    makeIcon();
    // Three activations over two pictures give indices 0, 1, 0, so the third shows the snowball
    // again. No frame runs in between: the show happens within setActive.
    for (int i = 0; i < 3; ++i) {
        icon->object().setActive(true);
        icon->object().setActive(false);
    }
    EXPECT_THAT(eventNames(), ElementsAre("CP_Icon_snowball_Shown", "CP_Icon_reindeer_Shown", "CP_Icon_snowball_Shown"));
    EXPECT_TRUE(icon->CPImage->sprite.picture);
    icon->onAdClicked();
    EXPECT_THAT(AddressOpener::of(engine).opened(),
                ElementsAre("https://play.google.com/store/apps/details?id=com.yuletide.snowballfight"));
    EXPECT_EQ(eventNames().back(), "CP_Icon_snowball_Clicked");
}

TEST_F(IconTest, AnIconHidesItselfWhenIconsAreOffOrNoPictureHasArrived) {
    service("web.failMatching", "/icon/");
    f = &settleInMainMenu();
    makeIcon();
    icon->object().setActive(true);
    EXPECT_TRUE(logged("CP Icon Data is Null. Returning"));
    EXPECT_FALSE(icon->object().activeSelf());
    f->EnableCrossPromoIcon = false;
    icon->object().setActive(true);
    EXPECT_TRUE(logged("IconCP is Disabled or Ads are disabled. Cannot Show"));
    EXPECT_FALSE(icon->object().activeSelf());
}

TEST_F(IconTest, TheIconPulsesBetweenJustUnderNinetyAndJustOverAHundredPercent) {
    f = &settleInMainMenu();
    makeIcon();
    icon->object().setActive(true);
    // The 60 frames must cover a full swing, or one of the extremes would fall short of its bound.
    float lowest = 1, highest = 0;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        lowest = std::min(lowest, icon->scale);
        highest = std::max(highest, icon->scale);
    }
    EXPECT_NEAR(lowest, 0.89f, 1e-4);
    EXPECT_NEAR(highest, 1.01f, 1e-4);
    EXPECT_NEAR(icon->object().transform().localScale().x, icon->scale, 1e-6);
    EXPECT_EQ(icon->object().transform().localScale().z, 0.0f);
    icon->object().setActive(false);
    EXPECT_EQ(icon->scale, 1.0f);
}

}  // namespace
}  // namespace yt
