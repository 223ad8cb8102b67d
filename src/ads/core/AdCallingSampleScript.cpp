/*
 * Forwards parameterless button operations to the shared CSUtility facade and reports ad outcomes
 * through its log. Every facade call looks the instance up afresh and does nothing when there is
 * none, so the panel works in a scene without the ad layer. Ad requests that have an outcome pass
 * bound methods of this component, and those methods only write a log line; no reward is granted
 * here. Scene changes go to the engine directly, and describe() publishes the operations by name.
 */
#include "ads/core/AdCallingSampleScript.h"

#include "ads/core/CSUtility.h"
#include "platform/core/Callback.h"
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"

namespace yt {

namespace {
constexpr const char* kSampleScene = "SampleSceneForAds";
constexpr const char* kIconScene = "IconAdsSampleScene";
}  // namespace

// Without a facade the message is dropped, which lets the callbacks below log without checking
// first.
void AdCallingSampleScript::log(const std::string& msg) {
    if (CSUtility* f = CSUtility::Instance()) f->log(msg);
}

void AdCallingSampleScript::initAds() {
    if (CSUtility* f = CSUtility::Instance()) f->initCSUtility(AdSize::banner(), AdPosition::TopLeft, false);
}

void AdCallingSampleScript::showBanner() {
    if (CSUtility* f = CSUtility::Instance()) f->ShowBanner(AdSize::banner(), AdPosition::Top, false);
}

void AdCallingSampleScript::hideBanner() {
    if (CSUtility* f = CSUtility::Instance()) f->hideBanner();
}

void AdCallingSampleScript::showBigBanner() {
    // Asks for the big banner only while DoubleBannerAds is on; hideBigBanner has no such test, so
    // a banner already up can be hidden after the switch goes off.
    if (CSUtility* f = CSUtility::Instance(); f && f->DoubleBannerAds) f->showBigBanner(AdPosition::BottomRight);
}

void AdCallingSampleScript::hideBigBanner() {
    if (CSUtility* f = CSUtility::Instance()) f->hideBigBanner();
}

void AdCallingSampleScript::showInter() {
    // The result arrives later through interAdClosed, not as a return value.
    if (CSUtility* f = CSUtility::Instance()) f->ShowInterestitial(bindMethod(this, &AdCallingSampleScript::interAdClosed));
}

void AdCallingSampleScript::showRewardedAd() {
    // The order of the arguments carries the meaning: success first, failure second. Both have the
    // same shape, so swapping them would still compile.
    if (CSUtility* f = CSUtility::Instance())
        f->showRewardedVideoAds(bindMethod(this, &AdCallingSampleScript::RewardedVideoSuccessCallback),
                                bindMethod(this, &AdCallingSampleScript::RewardedVideoFailedCallback));
}

void AdCallingSampleScript::showRewardedInterestitial() {
    // Three outcomes here instead of two: completed, closed before the end, and failed to show, in
    // that order.
    if (CSUtility* f = CSUtility::Instance())
        f->showRewardedIntertitial(bindMethod(this, &AdCallingSampleScript::rewardedInterCompleted),
                                   bindMethod(this, &AdCallingSampleScript::rewardedInterNotCompleted),
                                   bindMethod(this, &AdCallingSampleScript::rewardedInterFailed));
}

void AdCallingSampleScript::showRateUS() {
    if (CSUtility* f = CSUtility::Instance()) f->ShowRateUsDialog(10);
}

void AdCallingSampleScript::changeScene() {
    engine().scenes().load(kSampleScene);
    log("Changing Scene....");
}

// Goes to the same scene as changeScene, but through the asynchronous load and without a log line.
void AdCallingSampleScript::backtoMainScene() { engine().scenes().loadAsync(kSampleScene); }

void AdCallingSampleScript::showIconAdScene() { engine().scenes().load(kIconScene); }

void AdCallingSampleScript::interAdClosed() { log("InterAd has been closed....."); }
void AdCallingSampleScript::RewardedVideoSuccessCallback() { log("Rewarded Video Complete..User Shal be rewarded."); }
void AdCallingSampleScript::RewardedVideoFailedCallback() { log("Rewarded Video Failed to Show."); }
void AdCallingSampleScript::rewardedInterCompleted() { log("Rewarded Inter Complete..User Shal be rewarded."); }
void AdCallingSampleScript::rewardedInterNotCompleted() {
    log("Rewarded Inter NOT Complete..User closed rewarded Ad before complete.");
}
void AdCallingSampleScript::rewardedInterFailed() { log("Rewarded Inter Failed to Show."); }

void AdCallingSampleScript::customRemote(RemoteDefaults& obj) {
    log("customRemote Start");
    // The explicit std::int32_t fixes the type of the value handed over, matching the integers
    // CSFirebase stores among its own defaults.
    obj.set("Tovik", std::int32_t{1});
    obj.set("Tovik2", std::int32_t{2});
    obj.set("Tovik3", std::int32_t{3});
    obj.set("Tovik4", std::int32_t{4});
    log("customRemote End");
}

// The strings are the names by which operations can be found, so they have to stay in step with
// whatever refers to them. showAdaptive is published although its body is empty; customRemote,
// which takes an argument, is not.
void AdCallingSampleScript::describe(TypeBuilder<AdCallingSampleScript>& t) {
    t.field("logText", &AdCallingSampleScript::logText)
        .operation("initAds", &AdCallingSampleScript::initAds)
        .operation("showBanner", &AdCallingSampleScript::showBanner)
        .operation("hideBanner", &AdCallingSampleScript::hideBanner)
        .operation("showBigBanner", &AdCallingSampleScript::showBigBanner)
        .operation("hideBigBanner", &AdCallingSampleScript::hideBigBanner)
        .operation("showAdaptive", &AdCallingSampleScript::showAdaptive)
        .operation("showInter", &AdCallingSampleScript::showInter)
        .operation("showRewardedAd", &AdCallingSampleScript::showRewardedAd)
        .operation("showRewardedInterestitial", &AdCallingSampleScript::showRewardedInterestitial)
        .operation("showRateUS", &AdCallingSampleScript::showRateUS)
        .operation("changeScene", &AdCallingSampleScript::changeScene)
        .operation("backtoMainScene", &AdCallingSampleScript::backtoMainScene)
        .operation("showIconAdScene", &AdCallingSampleScript::showIconAdScene)
        .operation("interAdClosed", &AdCallingSampleScript::interAdClosed)
        .operation("RewardedVideoSuccessCallback", &AdCallingSampleScript::RewardedVideoSuccessCallback)
        .operation("RewardedVideoFailedCallback", &AdCallingSampleScript::RewardedVideoFailedCallback)
        .operation("rewardedInterCompleted", &AdCallingSampleScript::rewardedInterCompleted)
        .operation("rewardedInterNotCompleted", &AdCallingSampleScript::rewardedInterNotCompleted)
        .operation("rewardedInterFailed", &AdCallingSampleScript::rewardedInterFailed);
}

}  // namespace yt
