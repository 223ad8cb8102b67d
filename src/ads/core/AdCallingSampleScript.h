// AdCallingSampleScript: the test panel of the sample scenes: each button
// handler exercises one operation of the facade and says in the log what
// happened.
#pragma once

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/services/RemoteDefaults.h"

namespace yt {

class Text;

class AdCallingSampleScript final : public Component {
public:
    Ref<Text> logText;

    void initAds();
    void showBanner();
    void hideBanner();
    void showBigBanner();
    void hideBigBanner();
    void showAdaptive() {}
    void showInter();
    void showRewardedAd();
    void showRewardedInterestitial();
    void showRateUS();
    void changeScene();
    void backtoMainScene();
    void showIconAdScene();

    void interAdClosed();
    void RewardedVideoSuccessCallback();
    void RewardedVideoFailedCallback();
    void rewardedInterCompleted();
    void rewardedInterNotCompleted();
    void rewardedInterFailed();

    // Has the shape setCustomRemoteValues accepts; nothing registers it.
    void customRemote(RemoteDefaults& obj);

    static void describe(TypeBuilder<AdCallingSampleScript>& t);

private:
    void log(const std::string& msg);
};

}  // namespace yt
