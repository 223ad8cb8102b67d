/*
 * On start, asks the ad facade, if there is one, for a banner.
 */
#include "menus/splash.h"

#include "ads/core/CSUtility.h"

namespace yt {

void splash::start() {
    if (CSUtility* facade = CSUtility::Instance()) facade->initCSUtility(AdSize::banner(), AdPosition::Top, false);
}

}  // namespace yt
