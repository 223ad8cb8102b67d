/*
 * Binds each ad component class to the name it is known by in a type registry. The names match the
 * class names letter for letter.
 */
#include "ads/AdsTypes.h"

#include "ads/core/AdCallingSampleScript.h"
#include "ads/core/CSGooglePlayReviewManager.h"
#include "ads/core/CSUtility.h"
#include "ads/core/EmptyStarModel.h"
#include "ads/core/GDPRScript.h"
#include "ads/core/IconAds.h"
#include "ads/core/InstallButtonAnimation.h"
#include "ads/core/RateUSManager.h"
#include "ads/core/RateUsOrientationManager.h"
#include "ads/formats/CSBanners.h"
#include "ads/formats/CSInterestitials.h"
#include "ads/formats/CSOpenAds.h"
#include "ads/formats/CSRewardedInterestitial.h"
#include "ads/formats/CSRewardedVideo.h"
#include "platform/reflect/TypeRegistry.h"

namespace yt {

// Fills whichever registry the caller passes. The header only forward-declares TypeRegistry, so
// the component headers are needed here and not by callers. A new ad component needs its include
// above and a line here; its string is a separate literal, so renaming a class does not change its
// registered name.
void registerAdsTypes(TypeRegistry& registry) {
    registry.add<CSUtility>("CSUtility");
    registry.add<GDPRScript>("GDPRScript");
    registry.add<CSGooglePlayReviewManager>("CSGooglePlayReviewManager");
    registry.add<RateUSManager>("RateUSManager");
    registry.add<EmptyStarModel>("EmptyStarModel");
    registry.add<RateUsOrientationManager>("RateUsOrientationManager");
    registry.add<IconAds>("IconAds");
    registry.add<InstallButtonAnimation>("InstallButtonAnimation");
    registry.add<AdCallingSampleScript>("AdCallingSampleScript");
    registry.add<CSBanners>("CSBanners");
    registry.add<CSInterestitials>("CSInterestitials");
    registry.add<CSOpenAds>("CSOpenAds");
    registry.add<CSRewardedVideo>("CSRewardedVideo");
    registry.add<CSRewardedInterestitial>("CSRewardedInterestitial");
}

}  // namespace yt
