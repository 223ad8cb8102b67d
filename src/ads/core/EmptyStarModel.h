// EmptyStarModel: one empty, clickable star of the rating dialog; a click
// tells its dialog how many stars it stands for.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class RateUSManager;

class EmptyStarModel final : public Component {
public:
    Ref<RateUSManager> manager;
    std::int32_t currentIndex = 1;  // counted from 1

    void onEnable() override;
    void onDisable() override;
    void onRateClicked();

    static void describe(TypeBuilder<EmptyStarModel>& t);

private:
    int listener_ = 0;
};

}  // namespace yt
