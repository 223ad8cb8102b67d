// LevelSelection: the level panel. Ten level buttons, locked beyond the
// selected mode's progress, the highest unlocked one highlighted; a chosen
// level opens the vehicle panel (sledge) or the gameplay scene, and a locked
// one can be opened for the moment by watching a rewarded video (when none
// can be shown, a note says so for a few seconds).
#pragma once

#include <cstdint>
#include <vector>

#include "game/level/Switches.h"
#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class Button;

class LevelSelection final : public Component {
public:
    std::vector<Ref<Button>> levelButtons;  // one per level index, each with a highlight animator
    ObjectList locks;                       // one lock badge per level index
    Ref<SceneObject> noVideoNote;           // "No video right now, try again in a moment"
    float noVideoNoteSeconds = 4;           // how long the note stays up

    void onEnable() override;
    void start() override;

    void Levels_Locking_Function();
    void SelectLevel(int l);
    void WatchAd_To_Unlock(int v);
    void Reward_WinVideo();

    static void describe(TypeBuilder<LevelSelection>& t);

private:
    void sayNoVideo();
    Sequence hideNoteLater();
    void unlock(std::int32_t index, bool unlocked);
    std::int32_t progress() const;

    SequenceHandle noteHiding_;
};

}  // namespace yt
