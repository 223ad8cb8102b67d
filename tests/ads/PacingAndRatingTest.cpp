/*
 * Checks the time gate between full-screen ads and the rating dialog with its store review flow.
 * The pacing tests set the time of the last ad and the device clock by hand, then ask the gate.
 * The rating tests begin with the dialog already on screen, press its buttons by path and compare
 * the analytics events, the stored rating key and the number of store launches. The case of a
 * failed review request builds its own engine, because the failure must be configured before the
 * layer starts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "ads/core/CSGooglePlayReviewManager.h"
#include "platform/services/Analytics.h"
#include "platform/services/Screen.h"
#include "platform/services/StoreReview.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/AdLayerFixture.h"

namespace yt {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

class PacingTest : public test::AdLayerTest {};

TEST_F(PacingTest, TheGateOpensOnlyStrictlyAfterTheIntervalAndHoldsWhenTheClockGoesBack) {
    CSUtility& f = loadSplash();
    f.adTimerInter = 30;
    const auto now = engine.time().utcNow();
    // Exactly the interval: 30 is not more than 30, so the gate stays closed. One millisecond more
    // gives 30.001 and opens it.
    f.lastAdShownTime = now - 30s;
    EXPECT_FALSE(f.canShowInterBecauseOfTimeCheck());
    EXPECT_TRUE(logged("LastAdShow Time: 30/30"));
    f.lastAdShownTime = now - 30s - 1ms;
    EXPECT_TRUE(f.canShowInterBecauseOfTimeCheck());
    EXPECT_TRUE(logged("LastAdShow Time: 30.001/30"));
    // A device clock set back behind the last ad: closed until it passes last + interval.
    f.lastAdShownTime = now;
    // The elapsed time becomes minus 600 seconds, which must count as too soon and not as a large
    // gap. With the last ad at now, the clock has to pass now + 30 s, so 31 seconds opens the
    // gate.
    engine.time().setUtcNow(now - 10min);
    EXPECT_FALSE(f.canShowInterBecauseOfTimeCheck());
    EXPECT_TRUE(logged("LastAdShow Time: -600/30"));
    engine.time().setUtcNow(now + 31s);
    EXPECT_TRUE(f.canShowInterBecauseOfTimeCheck());
}

TEST_F(PacingTest, TenSecondsInTheGateIsClosedUnlessTheRemoteValuesHaveArrived) {
    // Puts the arrival of the remote values between the two checks, which are made at 10 and at 22
    // seconds.
    service("remote.fetchLatency", 20.0);
    CSUtility& f = loadSplash();
    runSeconds(10);
    EXPECT_FALSE(f.canShowInterBecauseOfTimeCheck());
    runSeconds(12);  // the fetch moves the last-ad time back by the interval
    EXPECT_TRUE(f.canShowInterBecauseOfTimeCheck());
}

// Each test starts with the dialog offered at level 5 and with one "rating_prompt" event already
// recorded, which is why the expected event lists begin with it.
class RatingTest : public test::AdLayerTest {
protected:
    CSUtility* f = nullptr;
    void SetUp() override {
        // The base set-up has to come first, since loading the splash depends on what it prepares.
        AdLayerTest::SetUp();
        f = &loadSplash();
        runSeconds(2);  // the remote values (level 5) and the store's review flow are in
        f->ShowRateUsDialog(5);
        frames(1);
    }
    SceneObject* dialog() { return f->RateUsDialog.get(); }
    // The dialog holds both layouts: child 0 is the landscape one and child 1 the portrait one.
    SceneObject& landscape() { return *dialog()->child(0); }
    // Finds the button in the persistent scene, under the landscape layout. A failed assertion
    // here leaves this helper but not the calling test, which goes on to its own checks.
    void press(const std::string& path) {
        SceneObject* o = engine.scenes().persistentScene().find("CSUtility/Canvas/RateUsDialog/Landscape/" + path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->getComponent<Button>()->click()) << path;
    }
    std::vector<std::string> events() {
        std::vector<std::string> out;
        for (const auto& e : Analytics::of(engine).events()) out.push_back(e.name);
        return out;
    }
};

TEST_F(RatingTest, TheDialogIsOfferedOnlyAtTheConfiguredLevelToUsersWhoHaveNotRated) {
    EXPECT_TRUE(dialog()->activeSelf());
    EXPECT_TRUE(landscape().activeSelf());   // a landscape screen
    EXPECT_FALSE(dialog()->child(1)->activeSelf());
    // Hidden by hand because the set-up left it open; otherwise the checks that a refused offer
    // shows nothing could not hold.
    dialog()->setActive(false);
    f->ShowRateUsDialog(6);
    EXPECT_TRUE(logged("Level Not Matched.Rating Dialog will not be shown."));
    EXPECT_FALSE(dialog()->activeSelf());
    SettingsStore::of(engine).setInt("userhasreviewed", 1);
    f->ShowRateUsDialog(5);
    EXPECT_TRUE(logged("Cannot Show Review, Already done by User."));
    // The rated key is still set, so this also shows that the disabled state is reported for a
    // user who has already rated.
    CSGooglePlayReviewManager::Instance()->EnableInAppReview = false;
    f->ShowRateUsDialog(5);
    EXPECT_TRUE(logged("Review System is Disabled."));
    EXPECT_FALSE(dialog()->activeSelf());
}

TEST_F(RatingTest, NotNowWithoutAStarRecordsNoRatingAndTheOfferStands) {
    press("NotNow");
    EXPECT_FALSE(dialog()->activeSelf());
    // Only the game's own events of the prompt, none of the layer's.
    EXPECT_THAT(events(), ElementsAre("rating_prompt", "rating_dismissed"));
    // Checks that the key is absent, not that it is zero: dismissing writes nothing.
    EXPECT_FALSE(SettingsStore::of(engine).hasKey("userhasreviewed"));
}

TEST_F(RatingTest, ThreeStarsRecordABadRatingForGoodAndSendNobodyToTheStore) {
    // Choosing a star turns the dismiss button into the submit button, so pressing "NotNow" below
    // records the rating.
    press("Stars/Star 3");
    auto* label = landscape().child(3)->child(0)->getComponent<Text>();
    EXPECT_EQ(label->text, "Submit");
    std::vector<bool> filled;
    // A star's filled picture is active up to the chosen one: for three stars, indexes 0 to 2 are
    // on and 3 and 4 are off.
    for (std::size_t i = 0; i < 5; ++i) filled.push_back(landscape().child(2)->child(i)->activeSelf());
    EXPECT_THAT(filled, ElementsAre(true, true, true, false, false));
    press("NotNow");
    // A good rating launches the store flow one frame later, so frames must pass before zero
    // launches means anything.
    frames(2);
    EXPECT_THAT(events(), ElementsAre("rating_prompt", "UserRatedInGame", "BadRatingGiven"));
    EXPECT_EQ(SettingsStore::of(engine).getInt("userhasreviewed"), 1);
    EXPECT_EQ(StoreReview::of(engine).launches(), 0);
    f->ShowRateUsDialog(5);
    EXPECT_TRUE(logged("Cannot Show Review, Already done by User."));
}

TEST_F(RatingTest, ThreeThenFiveStarsLaunchTheStoreFlowOnTheNextFrame) {
    press("Stars/Star 3");
    // The last star pressed counts: 3 then 5 gives one good rating and no trace of the bad one.
    press("Stars/Star 5");
    press("NotNow");
    EXPECT_THAT(events(), ElementsAre("rating_prompt", "UserRatedInGame", "GoodRatingGiven"));
    // Nothing is launched within the press itself; the attempt is made when the next frame runs.
    EXPECT_FALSE(logged("inAppReviewDialog: Tyring to launch Review Dialog."));
    frames(1);
    EXPECT_TRUE(logged("inAppReviewDialog: Tyring to launch Review Dialog."));
    runSeconds(1);
    EXPECT_TRUE(logged("inAppReviewDialog Showing"));
    EXPECT_EQ(StoreReview::of(engine).launches(), 1);
    EXPECT_FALSE(CSGooglePlayReviewManager::Instance()->holdsReviewFlow());  // used once per run
}

TEST(RatingWithoutStoreFlow, AFailedRequestLeavesAGoodRatingWithoutAFlowToLaunch) {
    test::TempDir data;
    Engine engine;
    // Attached before the layer is set up, so that lines logged during its start are captured too.
    LogCapture log(engine.log());
    test::setUpAdLayer(engine, data.path());
    ASSERT_EQ(ServiceSettings::of(engine).set("review.requestError", Value("ErrorRequestingFlow")), "");
    test::startAdLayer(engine);
    // 400 frames at 60 per second are about 6.7 seconds, time for the review request to be made
    // and to fail.
    engine.runFrames(400, 1.0 / 60);
    EXPECT_TRUE(log.contains("CustomUtilitiesSettings: inAppReviewDialog Error While Loading.: ErrorRequestingFlow"));
    EXPECT_FALSE(log.contains("CustomUtilitiesSettings: inApp Review.LoadDataCallEnd."));
    // Goes straight to the launch without the dialog. With no flow stored, the next frame must log
    // the reason and carry on.
    CSUtility::Instance()->openReviewDialogByGoogle();
    engine.runFrame(1.0 / 60);
    EXPECT_TRUE(log.contains("CustomUtilitiesSettings: inAppReviewDialog: Review Manager is Null or _playReviewInfo is "
                             "Null because it has Failed or Shown once."));
}

TEST_F(RatingTest, OnAnUprightScreenThePortraitDialogIsShown) {
    dialog()->setActive(false);
    // Taller than wide, and set before the offer is repeated, so the new offer picks the portrait
    // layout at child 1.
    Screen::of(engine).setSize(720, 1280);
    f->ShowRateUsDialog(5);
    EXPECT_TRUE(dialog()->child(1)->activeSelf());
}

}  // namespace
}  // namespace yt
