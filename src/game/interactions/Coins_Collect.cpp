#include "game/interactions/Coins_Collect.h"

#include "game/level/GameManager.h"
#include "game/level/SavedProgress.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/store/SettingsStore.h"

namespace yt {

void Coins_Collect::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag("Player")) return;
    // No latch: every collider of the player entering before the coin goes counts.
    if (SceneObject* effect = object().child(0)) effect->setActive(true);
    SavedProgress::raise(SettingsStore::of(engine()), keys::currency, kValue);
    if (GameManager* gm = GameManager::instance()) gm->coinTaken(kValue);
    object().destroy(kRemoveAfter);
}

void Coins_Collect::describe(TypeBuilder<Coins_Collect>& t) { (void)t; }

}  // namespace yt
