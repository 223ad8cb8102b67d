// BuyInfoScript: the price tag of a vehicle of the main menu's carousel.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class BuyInfoScript final : public Component {
public:
    std::int32_t carPrice = 0;  // coins; 0 is free
    std::string carName;        // key and value of its purchase record
    std::int32_t carID = 0;
    Ref<SceneObject> carModel;

    static void describe(TypeBuilder<BuyInfoScript>& t) {
        t.field("carPrice", &BuyInfoScript::carPrice)
            .field("carName", &BuyInfoScript::carName)
            .field("carID", &BuyInfoScript::carID)
            .field("carModel", &BuyInfoScript::carModel);
    }
};

}  // namespace yt
