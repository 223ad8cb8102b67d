// BuyInfoScript: the price tag of a vehicle of the main menu's carousel.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/ui/Text.h"

namespace yt {

class BuyInfoScript final : public Component {
public:
    std::int32_t carPrice = 0;  // coins; 0 is free
    std::string carName;        // key and value of its purchase record
    std::int32_t carID = 0;
    Ref<SceneObject> carModel;
    // The tag on the display: the scene's price, or `ownedText` once the
    // vehicle is the player's.
    Ref<Text> priceTag;
    std::string ownedText = "Owned";

    void showOwned(bool owned) {
        Text* tag = priceTag.get();
        if (!tag) return;
        if (!price_) price_ = tag->text;
        tag->text = owned ? ownedText : *price_;
    }

    static void describe(TypeBuilder<BuyInfoScript>& t) {
        t.field("carPrice", &BuyInfoScript::carPrice)
            .field("carName", &BuyInfoScript::carName)
            .field("carID", &BuyInfoScript::carID)
            .field("carModel", &BuyInfoScript::carModel)
            .field("priceTag", &BuyInfoScript::priceTag)
            .field("ownedText", &BuyInfoScript::ownedText);
    }

private:
    std::optional<std::string> price_;  // the scene's own text of the tag
};

}  // namespace yt
