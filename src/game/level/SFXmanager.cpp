/*
 * Keeps one click-sound player across scene loads and plays its clip through a static call, so
 * callers need no reference to it.
 */
#include "game/level/SFXmanager.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/AudioSource.h"

namespace yt {

RunStatic<Ref<SFXmanager>> SFXmanager::recorded_;

SFXmanager* SFXmanager::SFXinstance() { return recorded_.get().get(); }

void SFXmanager::playClick() {
    SFXmanager* player = SFXinstance();
    if (!player) return;
    if (AudioSource* source = player->Audio.get()) source->playOneShot(player->Click);
}

void SFXmanager::awake() {
    // The early return keeps a later copy from replacing the recorded player or being marked to
    // survive loads.
    if (SFXmanager* first = SFXinstance(); first && first != this) {
        object().destroy();
        return;
    }
    recorded_ = Ref<SFXmanager>(this);
    object().markSurviveLoads();
}

void SFXmanager::describe(TypeBuilder<SFXmanager>& t) {
    t.field("Audio", &SFXmanager::Audio).field("Click", &SFXmanager::Click);
}

}  // namespace yt
