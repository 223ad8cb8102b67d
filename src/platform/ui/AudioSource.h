// AudioSource: plays a clip, looping or not, and one-shot sounds on top. The
// runtime keeps what plays; the desktop front end makes it heard.
#pragma once

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/ui/AudioClip.h"

namespace yt {

class AudioSource final : public Component {
public:
    AudioClip clip;
    float volume = 1;
    bool playOnAwake = true;
    bool loop = false;
    bool mute = false;

    void onEnable() override;
    void onDisable() override;

    // A disabled or inactive source plays nothing.
    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    // Plays `sound` once on top of whatever this source plays.
    void playOneShot(const AudioClip& sound, float volumeScale = 1);
    int oneShotCount() const { return oneShots_; }
    const AudioClip& lastOneShot() const { return lastOneShot_; }

    static void describe(TypeBuilder<AudioSource>& t);

private:
    bool playing_ = false;
    int oneShots_ = 0;
    AudioClip lastOneShot_;
};

}  // namespace yt
