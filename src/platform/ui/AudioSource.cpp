/*
 * Turns play requests into records in the engine's AudioSystem and keeps a playing flag for the
 * main clip. Enabling may set the flag through play(), while stopping or disabling clears it
 * without a record; one-shots leave it alone.
 */
#include "platform/ui/AudioSource.h"

#include "platform/core/Engine.h"
#include "platform/ui/AudioSystem.h"

namespace yt {

void AudioSource::onEnable() {
    if (playOnAwake && !clip.empty()) play();
}

void AudioSource::onDisable() { playing_ = false; }

void AudioSource::play() {
    if (!isActiveAndEnabled() || clip.empty()) return;
    playing_ = true;
    AudioSystem::of(engine()).record({object().path(), clip.name, volume, false, loop});
}

void AudioSource::stop() { playing_ = false; }

void AudioSource::playOneShot(const AudioClip& sound, float volumeScale) {
    if (!isActiveAndEnabled() || sound.empty()) return;
    ++oneShots_;
    lastOneShot_ = sound;
    // The scale multiplies the source's own volume: 0.5 scaled by 0.5 records 0.25. The omitted
    // loop member stays false, even on a looping source.
    AudioSystem::of(engine()).record({object().path(), sound.name, volume * volumeScale, true});
}

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("loop", &AudioSource::loop)
        .field("mute", &AudioSource::mute)
        .operation("play", &AudioSource::play)
        .operation("stop", &AudioSource::stop);
}

}  // namespace yt
