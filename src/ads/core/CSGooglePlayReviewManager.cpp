/*
 * Asks the store for a review in two separate steps: loadData requests a review flow, and
 * ShowRateUsDialog later launches it. Each step is a sequence that waits on a shared answer until
 * the service's callback has filled it. _playReviewInfo links the two: a request without error
 * sets it and an answered launch clears it, so showing needs a successful load first.
 */
#include "ads/core/CSGooglePlayReviewManager.h"

#include "ads/core/CSUtility.h"
#include "ads/core/Singleton.h"

namespace yt {

Ref<CSGooglePlayReviewManager> CSGooglePlayReviewManager::_Instance;

CSGooglePlayReviewManager* CSGooglePlayReviewManager::Instance() { return recordSingleton(_Instance, true); }

void CSGooglePlayReviewManager::awake() { Instance(); }

void CSGooglePlayReviewManager::log(const std::string& msg) {
    // The line goes through CSUtility, so its EnableLogs switch governs it too; without a
    // CSUtility the message is dropped.
    if (CSUtility* f = CSUtility::Instance()) f->log(msg);
}

void CSGooglePlayReviewManager::loadData() {
    if (!EnableInAppReview) return;
    log("inApp Review.LoadDataCallStart");
    startSequence(loadAppReviewDialog());
}

Sequence CSGooglePlayReviewManager::loadAppReviewDialog() {
    if (!EnableInAppReview) {
        log("Cannot Show inApp Review its Disabled.");
        log("inApp Review.LoadDataCallEnd.");
        co_return;
    }
    // The client is kept in the component because showInAppReview launches through the same one
    // that made the request.
    _reviewManager = StoreReview::of(engine()).createClient();
    // The answer is kept apart from the component, so a late answer after the
    // component has gone lands nowhere harmful.
    struct Answer {
        bool arrived = false;
        std::shared_ptr<ReviewInfo> info;
        ReviewErrorCode code = ReviewErrorCode::NoError;
    };
    auto answer = std::make_shared<Answer>();
    _reviewManager->requestReviewFlow([answer](std::shared_ptr<ReviewInfo> info, ReviewErrorCode code) {
        answer->info = std::move(info);
        answer->code = code;
        // Raised last: the waiting sequence goes on as soon as it sees this flag, and info and
        // code must be in place by then.
        answer->arrived = true;
    });
    co_await WaitUntil{&answer->arrived};
    // On an error _playReviewInfo is left as it was, which after a first load means null, so
    // ShowRateUsDialog stops at its null check.
    if (answer->code != ReviewErrorCode::NoError) {
        log(std::string("inAppReviewDialog Error While Loading.: ") + reviewErrorName(answer->code));
        co_return;
    }
    _playReviewInfo = answer->info;
    log("inApp Review Result Found.");
    log("inApp Review.LoadDataCallEnd.");
}

void CSGooglePlayReviewManager::ShowRateUsDialog() {
    if (!EnableInAppReview) {
        log("Cannot Show inApp Review its Disabled.");
        return;
    }
    if (!_reviewManager || !_playReviewInfo) {
        log("inAppReviewDialog: Review Manager is Null or _playReviewInfo is Null because it has Failed or Shown once.");
        return;
    }
    startSequence(showInAppReview());
}

Sequence CSGooglePlayReviewManager::showInAppReview() {
    if (!EnableInAppReview) {
        log("Cannot Show inApp Review its Disabled.");
        co_return;
    }
    log("inAppReviewDialog: Tyring to launch Review Dialog.");
    struct Answer {
        bool arrived = false;
        ReviewErrorCode code = ReviewErrorCode::NoError;
    };
    auto answer = std::make_shared<Answer>();
    _reviewManager->launchReviewFlow(_playReviewInfo, [answer](ReviewErrorCode code) {
        answer->code = code;
        answer->arrived = true;
    });
    co_await WaitUntil{&answer->arrived};
    if (answer->code != ReviewErrorCode::NoError)
        log(std::string("inAppReviewDialog Error While Showing..: ") + reviewErrorName(answer->code));
    else
        log("inAppReviewDialog Showing");
    // Dropped after an error as well as after a success: one loaded flow serves one launch, and
    // another needs a new loadData.
    _playReviewInfo.reset();
}

void CSGooglePlayReviewManager::describe(TypeBuilder<CSGooglePlayReviewManager>& t) {
    // It waits for the review service's answers, which come behind a full-screen ad too.
    t.runsInBackground();
    t.field("EnableInAppReview", &CSGooglePlayReviewManager::EnableInAppReview)
        .operation("loadData", &CSGooglePlayReviewManager::loadData)
        .operation("ShowRateUsDialog", &CSGooglePlayReviewManager::ShowRateUsDialog);
}

}  // namespace yt
