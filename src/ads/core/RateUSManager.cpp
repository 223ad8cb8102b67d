/*
 * Runs the star dialog, using the button's label as its state: "Not Now" until a star is clicked,
 * "Submit" after. Enabling resets the stars and label, a star click stores the rating, and the
 * close button reads the label to tell a dismissal from a rating.
 */
#include "ads/core/RateUSManager.h"

#include "ads/core/CSUtility.h"
#include "ads/core/PublisherEvents.h"
#include "platform/core/Callback.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace yt {

void RateUSManager::onEnable() {
    for (const Ref<SceneObject>& star : filledStars)
        if (SceneObject* s = star.get()) s->setActive(false);
    // Paired with the removal in onDisable; otherwise reopening the dialog would run the close
    // handler twice per click.
    if (Button* b = NotNowBtn.get()) b->addListener(bindMethod(this, &RateUSManager::closeButtonPressed));
    if (Text* t = NotNowButtonTxt.get()) t->text = "Not Now";
    PublisherEvents::of(engine()).record("rating_prompt", {});
}

void RateUSManager::onDisable() {
    if (Button* b = NotNowBtn.get()) b->removeAllListeners();
}

void RateUSManager::onRateClicked(int index) {
    mIndex = index;
    // The index counts from 1 and the stars from 0: an index of 3 lights stars 0, 1 and 2 and
    // darkens the rest.
    for (std::size_t k = 0; k < filledStars.size(); ++k)
        if (SceneObject* s = filledStars[k].get()) s->setActive(static_cast<int>(k) < index);
    if (Text* t = NotNowButtonTxt.get()) t->text = "Submit";
}

void RateUSManager::closeButtonPressed() {
    object().setActive(false);
    if (SceneObject* p = parentObj.get()) p->setActive(false);
    const Text* t = NotNowButtonTxt.get();
    // A missing label counts as a dismissal. Changing the "Submit" text in onRateClicked means
    // changing it here too.
    if (!t || t->text != "Submit") {
        PublisherEvents::of(engine()).record("rating_dismissed", {});
        return;
    }
    CSUtility* facade = CSUtility::Instance();
    if (!facade) return;
    facade->logSimpleEvent("UserRatedInGame");
    facade->setUserReviewValue(1);
    // mIndex may be left from an earlier opening, but "Submit" appears only after onRateClicked
    // has set it anew.
    if (mIndex >= 4) {
        facade->openReviewDialogByGoogle();
        facade->logSimpleEvent("GoodRatingGiven");
    } else {
        facade->logSimpleEvent("BadRatingGiven");
    }
}

void RateUSManager::describe(TypeBuilder<RateUSManager>& t) {
    t.field("filledStars", &RateUSManager::filledStars)
        .field("NotNowButtonTxt", &RateUSManager::NotNowButtonTxt)
        .field("NotNowBtn", &RateUSManager::NotNowBtn)
        .field("parentObj", &RateUSManager::parentObj)
        .field("mIndex", &RateUSManager::mIndex)
        .operation("onRateClicked", &RateUSManager::onRateClicked)
        .operation("closeButtonPressed", &RateUSManager::closeButtonPressed);
}

}  // namespace yt
