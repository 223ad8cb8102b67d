// PlayerSettings: the player's own choices of sound and screen, kept in the
// settings store under keys of their own ("settings." and a name), apart from
// the game's saved progress: the music and effects volumes, full screen or a
// window, vsync, the window's size between runs, how finely the world is
// drawn where OpenGL runs on the CPU, and ghosts in sledge and truck levels. The settings panel
// changes them; the window reads them each frame and applies them, so a run
// without a window reads and writes nothing here unless a scene's panel does.
//
// Every read checks the stored value: one that is not a whole number in its
// range (written by hand, or by another version) reads as the default, with
// one error line for that value in the run. What was read is kept until the
// store next changes, so a frame's reads do not go to the store each time.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "game/ghost/GhostRun.h"
#include "platform/core/EngineModule.h"
#include "platform/store/SettingsStore.h"

namespace yt {

class Engine;

class PlayerSettings final : public EngineModule {
public:
    // One setting: its key, its range and its default.
    struct Setting {
        std::string_view key;
        std::int32_t lowest;
        std::int32_t highest;
        std::int32_t fallback;
    };
    // Volumes in percent of the full volume; switches 0 (off) or 1 (on); the
    // window's size in pixels, as --size takes it.
    static constexpr Setting kMusicVolume{.key = "settings.musicVolume", .lowest = 0, .highest = 100, .fallback = 100};
    static constexpr Setting kEffectsVolume{.key = "settings.effectsVolume", .lowest = 0, .highest = 100, .fallback = 100};
    static constexpr Setting kFullscreen{.key = "settings.fullscreen", .lowest = 0, .highest = 1, .fallback = 0};
    static constexpr Setting kVsync{.key = "settings.vsync", .lowest = 0, .highest = 1, .fallback = 1};
    static constexpr Setting kWindowWidth{.key = "settings.windowWidth", .lowest = 160, .highest = 4096, .fallback = 1280};
    static constexpr Setting kWindowHeight{.key = "settings.windowHeight", .lowest = 160, .highest = 4096, .fallback = 720};
    // Where OpenGL is drawn on the CPU (Mesa's llvmpipe or softpipe), the
    // world's width and height in percent of the window's, scaled up under
    // the interface, which stays sharp; a GPU always draws the world whole.
    static constexpr Setting kSoftwareWorldScale{.key = "settings.softwareWorldScale", .lowest = 25, .highest = 100, .fallback = 50};
    // The on-screen touch pads of the window: kTouchPadsAuto shows them while
    // the last input was the mouse or a finger on a pad (a key or a gamepad
    // hides them), kTouchPadsOn and kTouchPadsOff force them.
    static constexpr std::int32_t kTouchPadsAuto = 0, kTouchPadsOn = 1, kTouchPadsOff = 2;
    // The minimap: 0 north up, 1 turned with the player (his heading up).
    static constexpr Setting kMapHeadingUp{.key = "settings.mapHeadingUp", .lowest = 0, .highest = 1, .fallback = 0};
    static constexpr Setting kTouchPads{.key = "settings.touchPads", .lowest = 0, .highest = 2, .fallback = kTouchPadsAuto};
    // Whether sledge and truck levels have a ghost, as racing levels always do.
    static constexpr Setting kGhostSledgeTruck{.key = GhostRun::kSledgeAndTruckKey, .lowest = 0, .highest = 1, .fallback = 0};

    explicit PlayerSettings(Engine& engine) : engine_(engine) {}
    static PlayerSettings& of(Engine& engine);

    // The stored value, or the default when it is absent or not a whole number in range.
    std::int32_t get(const Setting& setting);
    // Writes `value`, brought into the range.
    void set(const Setting& setting, std::int32_t value);

    float musicVolume() { return static_cast<float>(get(kMusicVolume)) / 100.0f; }      // 0 to 1
    float effectsVolume() { return static_cast<float>(get(kEffectsVolume)) / 100.0f; }  // 0 to 1
    bool fullscreen() { return get(kFullscreen) == 1; }
    bool vsync() { return get(kVsync) == 1; }
    float softwareWorldScale() { return static_cast<float>(get(kSoftwareWorldScale)) / 100.0f; }  // 0.25 to 1

    // Whether vsync is in force, as the window found once it tried (a driver
    // may refuse the change); none until a window has tried. Not saved.
    void setVsyncInForce(std::optional<bool> inForce) { vsyncInForce_ = inForce; }
    std::optional<bool> vsyncInForce() const { return vsyncInForce_; }

private:
    std::int32_t readStored(const Setting& setting, SettingsStore& store);
    void reportOnce(const Setting& setting, const SettingsStore::Stored& value);

    Engine& engine_;
    std::map<std::string, SettingsStore::Stored, std::less<>> reported_;  // the bad value last reported, by key
    std::map<std::string, std::int32_t, std::less<>> read_;  // what each key read as, at version readAt_
    const SettingsStore* readFrom_ = nullptr;
    std::uint64_t readAt_ = 0;
    std::optional<bool> vsyncInForce_;
};

}  // namespace yt
