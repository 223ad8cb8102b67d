/*
 * Joins the settings panel's controls to the stored player settings in both directions. An
 * operation that changes a setting writes it through PlayerSettings and then calls show(), which
 * reads the values back and rewrites the sliders and labels, so a clamped or rounded value appears
 * as it was stored. The same show() runs every frame while the panel is open. The component keeps
 * no copy of a setting; its one piece of state is whether Open() put the large banner away, which
 * Close() needs to bring it back.
 */
#include "menus/SettingsPanel.h"

#include <cmath>
#include <string>

#include "ads/core/CSUtility.h"
#include "game/level/SFXmanager.h"
#include "game/level/Switches.h"
#include "menus/PlayerSettings.h"
#include "platform/core/Engine.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace yt {

namespace {
// A label the scene leaves unset, or whose object is gone, is skipped.
void say(const Ref<Text>& text, const std::string& what) {
    if (Text* t = text.get()) t->text = what;
}
std::string percent(std::int32_t volume) { return std::to_string(volume) + " %"; }
std::string onOff(const char* what, bool on) { return std::string(what) + (on ? ": on" : ": off"); }
// Rounds halves away from zero (79.5 gives 80). NaN and infinity have no whole value to round to,
// so they give 0. The range is left to PlayerSettings::set, which stores 130 as 100.
std::int32_t whole(float volume) { return std::isfinite(volume) ? static_cast<std::int32_t>(std::lround(volume)) : 0; }
}  // namespace

// The search passes over objects inactive in the hierarchy, so a component on such an object is
// not found even if its `panel` is showing.
SettingsPanel* SettingsPanel::openIn(Engine& engine) {
    for (SettingsPanel* p : engine.findObjectsOfType<SettingsPanel>())
        if (p->isOpen()) return p;
    return nullptr;
}

// A panel switched on under an inactive parent counts as closed, as does an unset one.
bool SettingsPanel::isOpen() const {
    const SceneObject* p = panel.get();
    return p && p->activeInHierarchy();
}

void SettingsPanel::start() { show(); }

void SettingsPanel::update() {
    // Cheap enough for every frame, since PlayerSettings goes back to the store only after
    // something in it has changed.
    if (isOpen()) show();
}

void SettingsPanel::show() {
    PlayerSettings& settings = PlayerSettings::of(engine());
    const std::int32_t music = settings.get(PlayerSettings::kMusicVolume);
    const std::int32_t effects = settings.get(PlayerSettings::kEffectsVolume);
    // A notifying setter could call SetMusicVolume from here, which writes the value and calls
    // show() again.
    if (Slider* s = musicVolume.get()) s->setValueWithoutNotify(static_cast<float>(music));
    if (Slider* s = effectsVolume.get()) s->setValueWithoutNotify(static_cast<float>(effects));
    say(musicVolumeText, percent(music));
    say(effectsVolumeText, percent(effects));
    say(fullscreenText, onOff("Full screen", settings.fullscreen()));
    // What is in force: a driver may refuse the change, which then says so.
    const bool wanted = settings.vsync();
    // With no result from the window yet, the request stands in for it and nothing reads as
    // refused. Stored 1 with false in force gives "Vsync: off (refused)".
    const bool inForce = settings.vsyncInForce().value_or(wanted);
    say(vsyncText, onOff("Vsync", inForce) + (inForce == wanted ? "" : " (refused)"));
    const CSUtility* facade = CSUtility::Instance();
    if (privacyOptions) setActive(privacyOptions, facade && facade->privacyOptionsRequired());
    say(ghostText, onOff("Ghosts in sledge and truck", settings.get(PlayerSettings::kGhostSledgeTruck) == 1));
    const std::int32_t pads = settings.get(PlayerSettings::kTouchPads);
    say(touchPadsText, std::string("Touch pads: ") +
                           (pads == PlayerSettings::kTouchPadsOn    ? "on"
                            : pads == PlayerSettings::kTouchPadsOff ? "off"
                                                                    : "auto"));
    say(mapText, settings.get(PlayerSettings::kMapHeadingUp) == 1 ? "Minimap: heading up" : "Minimap: north up");
}

void SettingsPanel::Open() {
    // What the window or another scene's panel changed since shows as it is now.
    show();
    setActive(panel, true);
    // The flag is set only when a banner was wanted, so Close() does not bring up one that was not
    // there.
    if (CSUtility* facade = CSUtility::Instance(); facade && facade->bigBannerWanted()) {
        bigBannerPutAway_ = true;
        facade->hideBigBanner();
    }
    SFXmanager::playClick();
}

void SettingsPanel::Close() {
    setActive(panel, false);
    if (bigBannerPutAway_) {
        // Cleared even when there is no facade, so a second Close() does not show the banner
        // again.
        bigBannerPutAway_ = false;
        if (CSUtility* facade = CSUtility::Instance()) facade->showBigBanner(facade->bigBannerPosition());
    }
    SFXmanager::playClick();
}

// `volume` is in percent, not 0 to 1. A slider left at 79.6 stores 80, and show() then moves it to
// 80.
void SettingsPanel::SetMusicVolume(float volume) {
    PlayerSettings::of(engine()).set(PlayerSettings::kMusicVolume, whole(volume));
    show();
}

void SettingsPanel::SetEffectsVolume(float volume) {
    PlayerSettings::of(engine()).set(PlayerSettings::kEffectsVolume, whole(volume));
    show();
}

void SettingsPanel::ToggleFullscreen() {
    PlayerSettings& settings = PlayerSettings::of(engine());
    // An invalid stored value reads as the default, so the switch flips from there: a stored 7
    // reads as 0 and the press writes 1.
    settings.set(PlayerSettings::kFullscreen, settings.fullscreen() ? 0 : 1);
    show();
    SFXmanager::playClick();
}

void SettingsPanel::ToggleVsync() {
    PlayerSettings& settings = PlayerSettings::of(engine());
    // Flips the request, not what is in force: after "Vsync: off (refused)" the stored value is 1,
    // so the next press writes 0.
    settings.set(PlayerSettings::kVsync, settings.vsync() ? 0 : 1);
    // Until the window has tried the change, the label shows the request.
    settings.setVsyncInForce(std::nullopt);
    // Must come after the clearing above, or the new request would be compared with the old result
    // and could read as refused before it was tried.
    show();
    SFXmanager::playClick();
}

void SettingsPanel::PrivacyOptions() {
    SFXmanager::playClick();
    if (CSUtility* facade = CSUtility::Instance()) facade->showPrivacyOptionsForm();
}

void SettingsPanel::ToggleGhosts() {
    PlayerSettings& settings = PlayerSettings::of(engine());
    settings.set(PlayerSettings::kGhostSledgeTruck, settings.get(PlayerSettings::kGhostSledgeTruck) == 1 ? 0 : 1);
    show();
    SFXmanager::playClick();
}

void SettingsPanel::CycleTouchPads() {
    // auto (shown after the pointer uses one), then forced on, then forced off.
    PlayerSettings& settings = PlayerSettings::of(engine());
    const std::int32_t pads = settings.get(PlayerSettings::kTouchPads);
    // get() returns only 0 to 2 here, so the last branch is reached from kTouchPadsOff alone.
    settings.set(PlayerSettings::kTouchPads, pads == PlayerSettings::kTouchPadsAuto ? PlayerSettings::kTouchPadsOn
                                             : pads == PlayerSettings::kTouchPadsOn ? PlayerSettings::kTouchPadsOff
                                                                                    : PlayerSettings::kTouchPadsAuto);
    show();
    SFXmanager::playClick();
}

void SettingsPanel::ToggleMapHeadingUp() {
    PlayerSettings& settings = PlayerSettings::of(engine());
    settings.set(PlayerSettings::kMapHeadingUp, settings.get(PlayerSettings::kMapHeadingUp) == 1 ? 0 : 1);
    show();
    SFXmanager::playClick();
}

// Controls call the operations by these strings, so a renamed method must keep its string or the
// scenes using it must change too.
void SettingsPanel::describe(TypeBuilder<SettingsPanel>& t) {
    using S = SettingsPanel;
    t.field("panel", &S::panel)
        .field("musicVolume", &S::musicVolume)
        .field("effectsVolume", &S::effectsVolume)
        .field("musicVolumeText", &S::musicVolumeText)
        .field("effectsVolumeText", &S::effectsVolumeText)
        .field("fullscreenText", &S::fullscreenText)
        .field("vsyncText", &S::vsyncText)
        .field("privacyOptions", &S::privacyOptions)
        .field("ghostText", &S::ghostText)
        .field("touchPadsText", &S::touchPadsText)
        .field("mapText", &S::mapText)
        .operation("Open", &S::Open)
        .operation("Close", &S::Close)
        .operation("SetMusicVolume", &S::SetMusicVolume)
        .operation("SetEffectsVolume", &S::SetEffectsVolume)
        .operation("ToggleFullscreen", &S::ToggleFullscreen)
        .operation("ToggleVsync", &S::ToggleVsync)
        .operation("PrivacyOptions", &S::PrivacyOptions)
        .operation("ToggleGhosts", &S::ToggleGhosts)
        .operation("CycleTouchPads", &S::CycleTouchPads)
        .operation("ToggleMapHeadingUp", &S::ToggleMapHeadingUp);
}

}  // namespace yt
