// SettingsPanel: the settings panel of a scene, opened from the main menu and
// from the pause panel. Its controls call these operations by name: the music
// and effects volume sliders (0 to 100), the full-screen, vsync, ghost,
// touch-pad and minimap switches, the way back, and "Privacy options" where consent applies (the
// consent form again). A large banner up when the panel opens (the pause
// panel's) is put away while it is open, so no control lies under it, and
// comes back when it closes. Each change is written at once (PlayerSettings); the window
// applies what is stored. The music switch of the main menu ("sound") stays
// where it is: with the music off no slider brings it back.
#pragma once

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class Engine;
class Slider;
class Text;

class SettingsPanel final : public Component {
public:
    Ref<SceneObject> panel;
    Ref<Slider> musicVolume;
    Ref<Slider> effectsVolume;
    Ref<Text> musicVolumeText;    // "80 %"
    Ref<Text> effectsVolumeText;
    Ref<Text> fullscreenText;     // the switch's label: what it is now
    Ref<Text> vsyncText;
    Ref<SceneObject> privacyOptions;  // shown only where consent applies
    Ref<Text> ghostText;          // the ghost switch's label
    Ref<Text> touchPadsText;      // the touch pads' choice: auto, on, off
    Ref<Text> mapText;            // the minimap's orientation

    // The panel of a loaded scene that is open now, or nullptr.
    static SettingsPanel* openIn(Engine& engine);
    bool isOpen() const;

    void start() override;
    // While open, it follows what changed elsewhere (F11 in the window).
    void update() override;

    void Open();
    void Close();
    void SetMusicVolume(float volume);
    void SetEffectsVolume(float volume);
    void ToggleFullscreen();
    void ToggleVsync();
    void PrivacyOptions();
    void ToggleGhosts();  // ghosts in sledge and truck levels
    void CycleTouchPads();
    void ToggleMapHeadingUp();

    static void describe(TypeBuilder<SettingsPanel>& t);

private:
    // Puts the stored values on the controls, without calling them back.
    void show();

    bool bigBannerPutAway_ = false;
};

}  // namespace yt
