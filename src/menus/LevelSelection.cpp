/*
 * Drives the level panel from one saved number, the selected mode's progress, which is read afresh
 * at each use. Each enabling sets all buttons and locks from it, while `start` lights one button.
 * A press stores the chosen level under the mode's current-level key, and the panel that opens
 * next, or the reward of a video, works from that key.
 */
#include "menus/LevelSelection.h"

#include <algorithm>

#include "ads/core/CSUtility.h"
#include "game/level/ModeSelection.h"
#include "game/level/SavedProgress.h"
#include "menus/MainMenuManager.h"
#include "platform/core/Callback.h"
#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"

namespace yt {

namespace {
Animator* highlightOf(const Ref<Button>& button) {
    Button* b = button.get();
    return b ? b->object().getComponent<Animator>() : nullptr;
}
}  // namespace

std::int32_t LevelSelection::progress() const {
    return SettingsStore::of(engine()).getInt(SavedProgress::of(ModeSelection::selected()).progress);
}

void LevelSelection::onEnable() {
    setActive(noVideoNote, false);
    Levels_Locking_Function();
}

void LevelSelection::start() {
    for (const Ref<Button>& b : levelButtons)
        if (Animator* a = highlightOf(b)) a->setEnabled(false);
    // The clamp below needs an upper bound of at least 0, which an empty list would not give.
    if (levelButtons.empty()) return;
    // A progress past the last level (every next raises it) lights the last button.
    const auto last = static_cast<std::int32_t>(levelButtons.size()) - 1;
    const std::int32_t highlighted = std::clamp(progress(), 0, last);
    if (Animator* a = highlightOf(levelButtons[static_cast<std::size_t>(highlighted)])) a->setEnabled(true);
}

void LevelSelection::unlock(std::int32_t index, bool unlocked) {
    if (index < 0) return;
    const auto i = static_cast<std::size_t>(index);
    if (i < levelButtons.size())
        if (Button* b = levelButtons[i].get()) b->interactable = unlocked;
    if (i < locks.size()) setActive(locks[i], !unlocked);
}

void LevelSelection::Levels_Locking_Function() {
    const std::int32_t a = progress();
    // The longer list sets the count, so a lock without a button is still switched. A progress of
    // 3 opens levels 0 to 3.
    const std::size_t count = std::max(levelButtons.size(), locks.size());
    for (std::size_t i = 0; i < count; ++i) unlock(static_cast<std::int32_t>(i), static_cast<std::int32_t>(i) <= a);
}

void LevelSelection::SelectLevel(int l) {
    const AvailableMode mode = ModeSelection::selected();
    // Stored before the loading panel is switched on, so the level is in place for whatever that
    // panel leads to.
    SettingsStore::of(engine()).setInt(SavedProgress::of(mode).currentLevel, l);
    if (MainMenuManager* menu = MainMenuManager::main())
        setActive(mode == AvailableMode::SLEDGE_MODE ? menu->loadingToVehicles : menu->loadingToGameplay, true);
    if (CSUtility* facade = CSUtility::Instance()) facade->ShowInterestitial();
}

void LevelSelection::WatchAd_To_Unlock(int v) {
    if (CSUtility* facade = CSUtility::Instance())
        facade->showRewardedVideoAds(bindMethod(this, &LevelSelection::Reward_WinVideo), whileAlive(this, [this] {
                                         engine().log().info("NO Rewarded video Available");
                                         sayNoVideo();
                                     }));
    // The level to open is remembered at once, whatever the video does.
    SettingsStore::of(engine()).setInt(SavedProgress::of(ModeSelection::selected()).currentLevel, v);
}

// The press did something: the person reads why no video came.
void LevelSelection::sayNoVideo() {
    if (!noVideoNote) return;
    setActive(noVideoNote, true);
    // A countdown still running is stopped first. With 4 seconds set, a second press at second 3
    // keeps the note up until second 7 instead of losing it at second 4.
    stopSequence(noteHiding_);
    noteHiding_ = startSequence(hideNoteLater());
}

Sequence LevelSelection::hideNoteLater() {
    co_await WaitSeconds{noVideoNoteSeconds};
    setActive(noVideoNote, false);
}

// The level comes back from the store, where `WatchAd_To_Unlock` put it. The progress key is not
// raised, so the next `Levels_Locking_Function` locks the level again if it lies beyond the
// progress.
void LevelSelection::Reward_WinVideo() {
    unlock(SettingsStore::of(engine()).getInt(SavedProgress::of(ModeSelection::selected()).currentLevel), true);
}

void LevelSelection::describe(TypeBuilder<LevelSelection>& t) {
    t.field("levelButtons", &LevelSelection::levelButtons)
        .field("locks", &LevelSelection::locks)
        .field("noVideoNote", &LevelSelection::noVideoNote)
        .field("noVideoNoteSeconds", &LevelSelection::noVideoNoteSeconds)
        .operation("Levels_Locking_Function", &LevelSelection::Levels_Locking_Function)
        .operation("SelectLevel", &LevelSelection::SelectLevel)
        .operation("WatchAd_To_Unlock", &LevelSelection::WatchAd_To_Unlock)
        .operation("Reward_WinVideo", &LevelSelection::Reward_WinVideo);
}

}  // namespace yt
