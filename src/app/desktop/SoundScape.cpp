/*
 * Gathers one frame's audio wishes into plain lists: first the looping sources that are playing
 * now, then the sounds started since the last reading. Since reading empties that record, a second
 * reading in the same frame would miss those sounds.
 */
#include "app/desktop/SoundScape.h"

#include "app/desktop/MotionSound.h"
#include "game/level/SavedProgress.h"
#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/AudioSource.h"
#include "platform/ui/AudioSystem.h"

namespace yt {

SoundScape SoundScape::read(Engine& engine, const std::function<bool(std::string_view clip)>& isMusic) {
    SoundScape scape;
    AudioSystem& audio = AudioSystem::of(engine);
    // In the background (behind a full-screen ad) the game is as silent as it is still.
    scape.paused = audio.paused() || engine.backgrounded();
    const SettingsStore& store = SettingsStore::of(engine);
    // Without a stored value the music is on; only a stored 0 turns it off.
    scape.musicOff = store.hasKey(keys::sound) && store.getInt(keys::sound) == 0;

    for (AudioSource* source : engine.findObjectsOfType<AudioSource>()) {
        if (!source->isActiveAndEnabled() || !source->isPlaying() || !source->loop || source->clip.empty()) continue;
        const std::string& clip = source->clip.name;
        // A muted source stays listed at volume 0, so its loop keeps running silently.
        const float volume = source->mute ? 0 : source->volume;
        if (isMusic(clip)) {
            scape.music.push_back({clip, volume});
            continue;
        }
        const SoundShape shape = MotionSound::shape(clip, source->object(), engine);
        // A source at 0.5 with a shape volume of 0.6 is listed at 0.3.
        scape.loops.push_back({source->id(), source->object().path(), clip, volume * shape.volume, shape.pitch});
    }
    for (const PlayedSound& s : audio.takeStarted()) {
        if (s.loop) continue;  // followed above, while it plays
        (isMusic(s.clip) ? scape.stings : scape.shots).push_back({s.clip, s.volume});
    }
    return scape;
}

}  // namespace yt
