// MainMenuManager: the main menu. The balance and the music switch, the first
// run's grant of coins, the way into the mode panel, the vehicle carousel of
// sledge mode with its prices, unlock badges and purchases, the way into the
// gameplay scene, and the way back from each panel to the one before it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/level/Switches.h"
#include "platform/core/Component.h"
#include "platform/core/RunStatic.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class AudioSource;
class BuyInfoScript;
class SettingsStore;
class Slider;
class Text;

class MainMenuManager final : public Component {
public:
    static constexpr std::int32_t kFirstRunCoins = 150;

    Ref<AudioSource> RccCarAudio;
    Ref<AudioSource> MainAudio;
    Ref<Slider> sound;
    float lerpTime = 0;
    Ref<SceneObject> CameraObject;
    Ref<SceneObject> MainPanel;
    Ref<SceneObject> ModePanel;
    Ref<SceneObject> LevelSelectPanel;
    Ref<SceneObject> loadingToLevels;
    Ref<SceneObject> loadingToModes;
    Ref<SceneObject> loadingToVehicles;
    Ref<SceneObject> loadingToGameplay;
    // Loading panels of the way back: mode -> main, level -> mode, vehicle -> level.
    Ref<SceneObject> loadingBackToMain;
    Ref<SceneObject> loadingBackToModes;
    Ref<SceneObject> loadingBackToLevels;
    std::vector<Ref<Text>> MainPanelCurrency;
    Ref<SceneObject> vehicleSelectPanel;
    Ref<SceneObject> buyButton;
    Ref<SceneObject> startButton;
    ObjectList listOfVehiclesCameras;  // display objects, each with a BuyInfoScript
    ObjectList listOfVehicles;
    Ref<Text> currency;
    Ref<Text> carInfo;
    std::int32_t vehiclePointer = 0;
    Ref<SceneObject> soundOn;
    Ref<SceneObject> soundOff;
    Ref<SceneObject> ModeNext;
    Ref<SceneObject> ModeShinePop;
    Ref<SceneObject> bagi2_Unlock;
    Ref<SceneObject> bagi3_Unlock;
    // A line of the main panel that says when a page could not be opened
    // (no web browser on the desktop, an address refused).
    Ref<Text> notice;
    std::string cannotOpenText = "The page could not be opened here: no web browser answered.";

    // The menu of the loaded main-menu scene, or nullptr.
    static MainMenuManager* main();
    // The carousel position: 0 at each application start, kept across loads.
    static inline RunStatic<std::int32_t> _vehiclePointer{0};
    static inline RunStatic<bool> CoinsSet{false};

    void awake() override;
    void start() override;
    void update() override;

    void Play();
    void ModeSelect();
    void VehicleSelectOn(bool selection);
    void BuyButton();
    void getCarInfo();
    void LevelSelector();
    // Goes back from the panel on screen to the one before it (vehicle ->
    // level -> mode -> main) through its loading panel. Does nothing on the
    // main panel or while a loading panel is on.
    void Back();
    void SetVolumeSound(float volume);
    void SetVolumeMusic(float volume);
    void SoundOn();
    void SoundOff();
    void SFXsound();
    void URLopener(std::string url);
    void Quit();
    void SmartBanner();
    void LargeBanner();

    // Whether vehicle `index` of the carousel is the player's: bought (its
    // purchase record is stored) or free.
    bool owned(std::int32_t index) const;
    // Whether vehicle `index` may be started: the player's, or opened for
    // every vehicle by an unlock flag.
    bool mayStart(std::int32_t index) const;
    // Opens the level panel of the recorded menu (for the mode panel).
    static void openLevelPanel();

    static void describe(TypeBuilder<MainMenuManager>& t);

private:
    Sequence startBanner();
    void addressOpened(bool opened);
    void setNotice(const std::string& message);
    void showVehicle(std::int32_t index, bool shown);
    bool openedByFlag() const;
    void hideBadgesOn(std::int32_t index);
    void showBalance();
    // Writes `message` to `carInfo`.
    void say(const std::string& message);
    bool moving() const;
    BuyInfoScript* offer(std::int32_t index) const;
    SettingsStore& store() const;

    std::string carInfoText_;  // the scene's own text of `carInfo`, shown when there is nothing to say

    static RunStatic<Ref<MainMenuManager>> main_;
};

}  // namespace yt
