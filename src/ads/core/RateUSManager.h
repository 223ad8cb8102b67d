// RateUSManager: the in-game star dialog: stars chosen, then "Not Now" or
// "Submit"; a submitted rating is recorded once for good, and four or five
// stars send the user on to the store's review flow.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class Button;
class Text;

class RateUSManager final : public Component {
public:
    std::vector<Ref<SceneObject>> filledStars;
    Ref<Text> NotNowButtonTxt;
    Ref<Button> NotNowBtn;
    Ref<SceneObject> parentObj;
    std::int32_t mIndex = 0;

    void onEnable() override;
    void onDisable() override;

    void onRateClicked(int index);
    void closeButtonPressed();

    static void describe(TypeBuilder<RateUSManager>& t);
};

}  // namespace yt
