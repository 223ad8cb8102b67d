// SFXmanager: the one click-sound player of the application. The first one
// created is recorded and survives scene loads; a later copy (every scene with
// clicks may carry one) removes its own object.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/RunStatic.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/ui/AudioClip.h"

namespace yt {

class AudioSource;

class SFXmanager final : public Component {
public:
    Ref<AudioSource> Audio;
    AudioClip Click;

    // The recorded player, or nullptr.
    static SFXmanager* SFXinstance();
    // Plays `Click` once on the recorded player; with none recorded, nothing.
    static void playClick();

    void awake() override;

    static void describe(TypeBuilder<SFXmanager>& t);

private:
    static RunStatic<Ref<SFXmanager>> recorded_;
};

}  // namespace yt
