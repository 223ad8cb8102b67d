/*
 * Runs the main menu: the vehicle carousel with its purchases, the music switch, the coin balance,
 * the banners and the moves between panels. Moves are made by switching on a loading panel. The
 * shown vehicle is kept twice, in `_vehiclePointer` for the carousel and under the "pointer" key
 * for `getCarInfo` and `BuyButton`, so the key must be written before either runs. Coins, purchase
 * records and unlock flags are read from the store at each use, and `getCarInfo` brings tag,
 * badges and buttons into line with them after every change of vehicle or purchase.
 */
#include "menus/MainMenuManager.h"

#include <fmt/format.h>

#include "ads/core/CSUtility.h"
#include "ads/core/PublisherEvents.h"
#include "game/level/SFXmanager.h"
#include "game/level/SavedProgress.h"
#include "menus/BuyInfoScript.h"
#include "platform/core/Callback.h"
#include "platform/core/Engine.h"
#include "platform/services/AddressOpener.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Animator.h"
#include "platform/ui/AudioSource.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace yt {

RunStatic<Ref<MainMenuManager>> MainMenuManager::main_;

MainMenuManager* MainMenuManager::main() { return main_.get().get(); }

SettingsStore& MainMenuManager::store() const { return SettingsStore::of(engine()); }

// Static, so a caller needs no menu of its own at hand; with no menu recorded it does nothing.
void MainMenuManager::openLevelPanel() {
    if (MainMenuManager* menu = main()) setActive(menu->loadingToLevels, true);
}

void MainMenuManager::awake() {
    // A menu of an unloaded scene reads as gone, so the new scene's takes over.
    if (!main()) main_ = Ref<MainMenuManager>(this);
    setActive(MainPanel, true);
    setActive(ModePanel, false);
    setActive(ModeNext, false);
    setActive(vehicleSelectPanel, false);
    // The scene's own text is kept here because `say` overwrites it; `getCarInfo` puts it back,
    // and `start` already calls that.
    if (const Text* info = carInfo.get()) carInfoText_ = info->text;
}

void MainMenuManager::start() {
    // Music: on unless the player switched it off. An absent key (the first
    // start) is not the same as a stored 0.
    if (store().hasKey(keys::sound) && store().getInt(keys::sound) == 0) {
        // Each switch object stands for the action it offers, so with the music off it is
        // `soundOn` that shows.
        if (AudioSource* music = MainAudio.get()) music->volume = 0;
        setActive(soundOn, true);
        setActive(soundOff, false);
    } else {
        if (AudioSource* music = MainAudio.get()) music->volume = 1;
        setActive(soundOn, false);
        setActive(soundOff, true);
    }
    startSequence(startBanner());

    // The first-run grant. "currency" is set to the granted sum, not added to, so the "CoinsGive"
    // mark is what keeps a later start of the menu from overwriting the player's balance.
    if (store().getInt(keys::CoinsGive) == 0) {
        const std::int32_t coins = SavedProgress::raise(store(), keys::Coins, kFirstRunCoins);
        store().setInt(keys::CoinsGive, 1);
        store().setInt(keys::currency, coins);
    }

    const std::int32_t shown = _vehiclePointer.get();
    // Every display is set, not only the chosen one, so whatever the scene left visible is put
    // right. An index outside the list matches no entry: all displays are hidden and the "pointer"
    // key stays as it was.
    for (std::size_t i = 0; i < listOfVehiclesCameras.size(); ++i) {
        const auto index = static_cast<std::int32_t>(i);
        showVehicle(index, index == shown);
        if (index == shown) {
            store().setInt(keys::pointer, index);
            getCarInfo();
        }
    }
    // Done after the loop, since `getCarInfo` may have switched a badge off there; the check below
    // then takes down only those on the shown vehicle's display.
    setActive(bagi2_Unlock, true);
    setActive(bagi3_Unlock, true);
    // Except on the vehicle shown, when it may be started: there a badge would read as locked.
    if (static_cast<std::size_t>(shown) < listOfVehiclesCameras.size() && mayStart(shown)) hideBadgesOn(shown);
}

// The facade is looked up after the wait, so one that appears during that half second is still
// found.
Sequence MainMenuManager::startBanner() {
    co_await WaitSeconds{0.5};
    if (CSUtility* facade = CSUtility::Instance()) {
        facade->initCSUtility(AdSize::banner(), AdPosition::Top, false);
        facade->hideBigBanner();
    }
}

void MainMenuManager::update() { showBalance(); }

// Every frame, so that the balance on screen follows each change of "currency" at once.
void MainMenuManager::showBalance() {
    const std::string balance = std::to_string(store().getInt(keys::currency));
    for (const Ref<Text>& t : MainPanelCurrency)
        if (Text* text = t.get()) text->text = balance;
    if (Text* text = currency.get()) text->text = balance;
}

// The two lists run side by side but may differ in length, so each has its own check. A negative
// index turns into a huge unsigned one and fails both.
void MainMenuManager::showVehicle(std::int32_t index, bool shown) {
    const auto i = static_cast<std::size_t>(index);
    if (i < listOfVehiclesCameras.size()) setActive(listOfVehiclesCameras[i], shown);
    if (i < listOfVehicles.size()) setActive(listOfVehicles[i], shown);
}

// The price tag is looked for on the entry of `listOfVehiclesCameras`, not on the one of
// `listOfVehicles`. The result is null for an index out of range, an unset display or a display
// without a tag; `owned` takes null as not owned and `BuyButton` as nothing to sell.
BuyInfoScript* MainMenuManager::offer(std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= listOfVehiclesCameras.size()) {
        engine().log().error(fmt::format("MainMenuManager: \"pointer\" is {} but listOfVehiclesCameras has {} entries",
                                         index, listOfVehiclesCameras.size()));
        return nullptr;
    }
    SceneObject* display = listOfVehiclesCameras[static_cast<std::size_t>(index)].get();
    return display ? display->getComponent<BuyInfoScript>() : nullptr;
}

// A free vehicle needs no record. For the others the presence of the key counts, whatever its
// value.
bool MainMenuManager::owned(std::int32_t index) const {
    const BuyInfoScript* tag = offer(index);
    return tag && (tag->carPrice == 0 || store().hasKey(tag->carName));
}

// Either flag opens every vehicle, whichever is shown.
bool MainMenuManager::openedByFlag() const {
    return store().getInt(keys::bagi1) == 1 || store().getInt(keys::bagi2) == 1;
}

bool MainMenuManager::mayStart(std::int32_t index) const { return owned(index) || openedByFlag(); }

// The badges sit on the displays of the vehicles they unlock; a badge placed
// elsewhere in the scene is left as the flags leave it.
void MainMenuManager::hideBadgesOn(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= listOfVehiclesCameras.size()) return;
    const SceneObject* display = listOfVehiclesCameras[static_cast<std::size_t>(index)].get();
    if (!display) return;
    for (const Ref<SceneObject>* badge : {&bagi2_Unlock, &bagi3_Unlock})
        if (SceneObject* b = badge->get(); b && display->isAncestorOf(*b)) b->setActive(false);
}

void MainMenuManager::Play() {
    setActive(loadingToModes, true);
    SFXsound();
}

// The animator is only enabled here, and a missing `ModeShinePop` does not keep `ModeNext` from
// showing.
void MainMenuManager::ModeSelect() {
    if (SceneObject* shine = ModeShinePop.get())
        if (Animator* animator = shine->getComponent<Animator>()) animator->setEnabled(true);
    setActive(ModeNext, true);
}

void MainMenuManager::VehicleSelectOn(bool selection) {
    const auto n = static_cast<std::int32_t>(listOfVehiclesCameras.size());
    if (n == 0) return;
    std::int32_t p = _vehiclePointer.get();
    // Hidden before the new one is shown: with a single vehicle both are the same display, and the
    // other order would leave it dark.
    showVehicle(p, false);
    // The ends join up. With 3 vehicles, next from 2 gives 0 and previous from 0 gives 2.
    if (selection) p = p >= n - 1 ? 0 : p + 1;
    else p = p <= 0 ? n - 1 : p - 1;
    _vehiclePointer = p;
    showVehicle(p, true);
    // Must come before `getCarInfo`, which takes the vehicle from this key and would otherwise
    // describe the one just left.
    store().setInt(keys::pointer, p);
    getCarInfo();
    if (selection) engine().log().info(std::to_string(p));
}

// Redraws all that depends on the vehicle under "pointer". It changes nothing in the store, so it
// can be called again at will. Start and buy are always opposites: exactly one of the two is asked
// to show.
void MainMenuManager::getCarInfo() {
    const std::int32_t p = store().getInt(keys::pointer);
    // A vehicle that is not the player's may still be started once an unlock
    // flag is set ("bagi2" counts only while "bagi1" is not); the flag takes
    // down its badge.
    const bool mine = owned(p);
    if (BuyInfoScript* tag = offer(p)) tag->showOwned(mine);
    if (!mine) {
        if (store().getInt(keys::bagi1) == 1) setActive(bagi2_Unlock, false);
        else if (store().getInt(keys::bagi2) == 1) setActive(bagi3_Unlock, false);
    }
    const bool startable = mine || openedByFlag();
    setActive(startButton, startable);
    // Coins are asked only for a vehicle that cannot be started without them.
    setActive(buyButton, !startable);
    if (startable) hideBadgesOn(p);
    showBalance();
    // Clears an earlier message such as a coin shortage, so a caller with something to say must
    // say it after this call.
    say(carInfoText_);
}

// Sells the vehicle under "pointer". A balance equal to the price is enough; with 80 coins and a
// price of 100 the player reads "20 more coins needed" and nothing is written.
void MainMenuManager::BuyButton() {
    const std::int32_t p = store().getInt(keys::pointer);
    const BuyInfoScript* tag = offer(p);
    // Buy is not offered for a vehicle that may be started already: the coins would buy nothing.
    if (!tag || mayStart(p)) return;
    const std::string name = tag->carName;
    const std::int32_t balance = store().getInt(keys::currency);
    if (balance < tag->carPrice) {
        const std::int32_t missing = tag->carPrice - balance;
        say(fmt::format("{} more {} needed", missing, missing == 1 ? "coin" : "coins"));
        return;
    }
    // The coins and the record land together: a kill between them must not
    // take the coins and give no vehicle.
    store().together([&] {
        store().setInt(keys::currency, balance - tag->carPrice);
        // The name is both key and value, and `owned` looks for this key. From here on the vehicle
        // counts as bought.
        store().setString(name, name);
    });
    PublisherEvents::of(engine()).record("vehicle_bought", {{"vehicle", name}, {"price", std::to_string(tag->carPrice)}});
    // Run after the purchase is stored, so it finds the vehicle owned and swaps buy for start. The
    // message follows because this call resets the info text.
    getCarInfo();
    say(name + " is yours");
}

void MainMenuManager::say(const std::string& message) {
    if (Text* info = carInfo.get()) info->text = message;
}

void MainMenuManager::LevelSelector() {
    if (CSUtility* facade = CSUtility::Instance()) facade->ShowInterestitial();
    setActive(loadingToGameplay, true);
    SFXsound();
}

// Tells whether a loading panel is up. Activity in the hierarchy is asked, so a panel switched on
// beneath an inactive parent does not count.
bool MainMenuManager::moving() const {
    for (const Ref<SceneObject>* loading : {&loadingToModes, &loadingToLevels, &loadingToVehicles, &loadingToGameplay,
                                            &loadingBackToMain, &loadingBackToModes, &loadingBackToLevels})
        if (const SceneObject* o = loading->get(); o && o->activeInHierarchy()) return true;
    return false;
}

void MainMenuManager::Back() {
    // A move under way ends where it was going: going back from under it would open two panels.
    if (moving()) return;
    // The members are references to the menu's own handles, which outlive the array: it is used
    // only within this call.
    struct Way {
        const Ref<SceneObject>& panel;
        const Ref<SceneObject>& loading;
        const char* loadingName;
    };
    // The deepest panel first, should the scene leave more than one open.
    const Way ways[] = {
        {.panel = vehicleSelectPanel, .loading = loadingBackToLevels, .loadingName = "loadingBackToLevels"},
        {.panel = LevelSelectPanel, .loading = loadingBackToModes, .loadingName = "loadingBackToModes"},
        {.panel = ModePanel, .loading = loadingBackToMain, .loadingName = "loadingBackToMain"},
    };
    for (const Way& way : ways) {
        const SceneObject* panel = way.panel.get();
        // A closed or unset panel passes the turn to the next shallower one. If none of the three
        // is open, the press does nothing.
        if (!panel || !panel->activeInHierarchy()) continue;
        // Checked before the click sound and the switch, because `setActive` passes over an unset
        // handle silently and the press would leave no trace.
        if (!way.loading) {
            engine().log().error(
                fmt::format("MainMenuManager: {} is not set, so Back stays on {}", way.loadingName, panel->name()));
            return;
        }
        setActive(way.loading, true);
        SFXsound();
        // One press goes back one step, even if a shallower panel is open as well.
        return;
    }
}

void MainMenuManager::SetVolumeSound(float volume) {
    (void)volume;  // the slider itself is read
    AudioSource* car = RccCarAudio.get();
    const Slider* slider = sound.get();
    if (car && slider) car->volume = slider->value();
}

// Changes only the playing source. Nothing is stored, so the next `start` sets the volume to 0 or
// 1 again from the "sound" key.
void MainMenuManager::SetVolumeMusic(float volume) {
    if (AudioSource* music = MainAudio.get()) music->volume = volume;
}

// Leaves the same volume and switch objects that `start` sets up from the stored value; a change
// to one belongs in the other too, and likewise for `SoundOff`.
void MainMenuManager::SoundOn() {
    store().setInt(keys::sound, 1);
    if (AudioSource* music = MainAudio.get()) music->volume = 1;
    setActive(soundOn, false);
    setActive(soundOff, true);
}

void MainMenuManager::SoundOff() {
    store().setInt(keys::sound, 0);
    if (AudioSource* music = MainAudio.get()) music->volume = 0;
    setActive(soundOn, true);
    setActive(soundOff, false);
}

void MainMenuManager::SFXsound() { SFXmanager::playClick(); }

void MainMenuManager::URLopener(std::string url) {
    // Clears the notice of an earlier failed address, so that it is not read as the result of this
    // press.
    setNotice({});
    // Said on the menu, not only in the log: a press must never look like nothing.
    AddressOpener::of(engine()).open(url, bindMethod(this, &MainMenuManager::addressOpened));
}

// Success leaves the notice empty, as `URLopener` set it; only a failure is put into words.
void MainMenuManager::addressOpened(bool opened) {
    if (!opened) setNotice(cannotOpenText);
}

void MainMenuManager::setNotice(const std::string& message) {
    if (Text* t = notice.get()) t->text = message;
}

void MainMenuManager::Quit() { engine().requestQuit(); }

// Goes back from the large banner to the small one at the top, with the same two facade calls as
// `startBanner`.
void MainMenuManager::SmartBanner() {
    if (CSUtility* facade = CSUtility::Instance()) {
        facade->hideBigBanner();
        facade->initCSUtility(AdSize::banner(), AdPosition::Top, false);
    }
}

void MainMenuManager::LargeBanner() {
    if (CSUtility* facade = CSUtility::Instance()) facade->showBigBanner(AdPosition::BottomLeft);
}

void MainMenuManager::describe(TypeBuilder<MainMenuManager>& t) {
    using M = MainMenuManager;
    // The strings are the names the members are registered under, separate from the C++ names, so
    // renaming a member does not change them. The registered `vehiclePointer` is not
    // `_vehiclePointer`, the one the carousel reads and writes.
    t.field("RccCarAudio", &M::RccCarAudio)
        .field("MainAudio", &M::MainAudio)
        .field("sound", &M::sound)
        .field("lerpTime", &M::lerpTime)
        .field("CameraObject", &M::CameraObject)
        .field("MainPanel", &M::MainPanel)
        .field("ModePanel", &M::ModePanel)
        .field("LevelSelectPanel", &M::LevelSelectPanel)
        .field("loadingToLevels", &M::loadingToLevels)
        .field("loadingToModes", &M::loadingToModes)
        .field("loadingToVehicles", &M::loadingToVehicles)
        .field("loadingToGameplay", &M::loadingToGameplay)
        .field("loadingBackToMain", &M::loadingBackToMain)
        .field("loadingBackToModes", &M::loadingBackToModes)
        .field("loadingBackToLevels", &M::loadingBackToLevels)
        .field("MainPanelCurrency", &M::MainPanelCurrency)
        .field("vehicleSelectPanel", &M::vehicleSelectPanel)
        .field("buyButton", &M::buyButton)
        .field("startButton", &M::startButton)
        .field("listOfVehiclesCameras", &M::listOfVehiclesCameras)
        .field("listOfVehicles", &M::listOfVehicles)
        .field("currency", &M::currency)
        .field("notice", &M::notice)
        .field("cannotOpenText", &M::cannotOpenText)
        .field("carInfo", &M::carInfo)
        .field("vehiclePointer", &M::vehiclePointer)
        .field("soundOn", &M::soundOn)
        .field("soundOff", &M::soundOff)
        .field("ModeNext", &M::ModeNext)
        .field("ModeShinePop", &M::ModeShinePop)
        .field("bagi2_Unlock", &M::bagi2_Unlock)
        .field("bagi3_Unlock", &M::bagi3_Unlock)
        .operation("Play", &M::Play)
        .operation("ModeSelect", &M::ModeSelect)
        .operation("VehicleSelectOn", &M::VehicleSelectOn)
        .operation("BuyButton", &M::BuyButton)
        .operation("getCarInfo", &M::getCarInfo)
        .operation("LevelSelector", &M::LevelSelector)
        .operation("Back", &M::Back)
        .operation("SetVolumeSound", &M::SetVolumeSound)
        .operation("SetVolumeMusic", &M::SetVolumeMusic)
        .operation("SoundOn", &M::SoundOn)
        .operation("SoundOff", &M::SoundOff)
        .operation("SFXsound", &M::SFXsound)
        .operation("URLopener", &M::URLopener)
        .operation("Quit", &M::Quit)
        .operation("SmartBanner", &M::SmartBanner)
        .operation("LargeBanner", &M::LargeBanner);
}

}  // namespace yt
