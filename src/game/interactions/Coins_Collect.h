// Coins_Collect: a coin. Driving through it adds 10 coins, shows its effect
// (the first child) and removes the coin 0.3 seconds later.
#pragma once

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class Coins_Collect final : public Component {
public:
    static constexpr int kValue = 10;
    static constexpr double kRemoveAfter = 0.3;

    void onTriggerEnter(Collider& other) override;

    static void describe(TypeBuilder<Coins_Collect>& t);
};

}  // namespace yt
