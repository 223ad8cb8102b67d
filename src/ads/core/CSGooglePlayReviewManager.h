// CSGooglePlayReviewManager: talks to the store's in-app review service:
// requests a review flow once per run and launches it once, when a good
// in-game rating asks for it.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/services/StoreReview.h"

namespace yt {

class CSGooglePlayReviewManager final : public Component {
public:
    bool EnableInAppReview = true;  // scene; remote "SDKEnableInAppReview"

    // The recorded component; its scene object survives scene loads.
    static CSGooglePlayReviewManager* Instance();

    void awake() override;

    void loadData();
    void ShowRateUsDialog();

    bool holdsReviewFlow() const { return static_cast<bool>(_playReviewInfo); }

    static void describe(TypeBuilder<CSGooglePlayReviewManager>& t);

private:
    Sequence loadAppReviewDialog();
    Sequence showInAppReview();
    void log(const std::string& msg);

    static Ref<CSGooglePlayReviewManager> _Instance;

    std::shared_ptr<ReviewInfo> _playReviewInfo;
    std::shared_ptr<ReviewClient> _reviewManager;
};

}  // namespace yt
