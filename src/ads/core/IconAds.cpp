/*
 * Picks a promotion picture on activation, pulses it frame by frame and reports shows and clicks.
 * onEnable copies the facade's icon list and takes the entry at the shared index into mData;
 * onAdClicked reads the link and event name from there, so a click belongs to the picture chosen
 * at activation.
 */
#include "ads/core/IconAds.h"

#include "ads/core/CSUtility.h"
#include "ads/core/Pulse.h"
#include "platform/core/Engine.h"
#include "platform/services/AddressOpener.h"
#include "platform/ui/Image.h"

namespace yt {

RunStatic<std::int32_t> IconAds::cpIconIndex{0};
RunStatic<std::optional<std::vector<CPTexture>>> IconAds::mList{std::nullopt};

void IconAds::onEnable() {
    CSUtility* facade = CSUtility::Instance();
    if (!facade) return;
    if (!facade->EnableCrossPromoIcon) {
        facade->log("IconCP is Disabled or Ads are disabled. Cannot Show");
        object().setActive(false);
        return;
    }
    const std::vector<CPTexture>* icons = facade->getIconCPData();
    mList = icons ? std::optional<std::vector<CPTexture>>(*icons) : std::nullopt;
    mData = CPTexture{};
    if (!mList.get()) {
        facade->log("CP Icon Data is Null. Returning");
        object().setActive(false);
        return;
    }
    const auto& list = *mList.get();
    std::int32_t& index = cpIconIndex.get();
    // The index runs past the end after the last picture and wraps here, which also covers a list
    // shorter than before: with 3 pictures, index 3 becomes 0.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) index = 0;
    mData = list[static_cast<std::size_t>(index)];
    if (!mData.mTexture) {
        facade->log("Cannot Show CP. Texture is Null.");
        return;
    }
    if (Image* image = CPImage.get()) image->sprite = Sprite::fromPicture(mData.mTexture);
    facade->logSimpleEvent("CP_Icon_" + mData.id + "_Shown");
    // Reached only when the entry has a texture; one without keeps the turn and is tried again at
    // the next activation.
    ++index;
}

void IconAds::update() {
    pulseStep(scale, tempFlag);
    // A pulse started from 1 stays below this bound; a larger scale set through the field is not
    // applied until the steps have shrunk it.
    if (scale < 1.1f) object().transform().setLocalScale({scale, scale, 0});
}

void IconAds::onDisable() { scale = 1; }

void IconAds::onAdClicked() {
    AddressOpener::of(engine()).open(mData.getLink());
    if (CSUtility* facade = CSUtility::Instance()) facade->logSimpleEvent("CP_Icon_" + mData.id + "_Clicked");
}

void IconAds::describe(TypeBuilder<IconAds>& t) {
    t.field("CPImage", &IconAds::CPImage)
        .field("scale", &IconAds::scale)
        .field("tempFlag", &IconAds::tempFlag)
        .operation("onAdClicked", &IconAds::onAdClicked);
}

}  // namespace yt
