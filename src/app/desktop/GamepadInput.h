// GamepadInput: game controllers, through SDL's game controller API (the
// caller starts its subsystem). One plugged in while the game runs is taken
// up, one pulled out let go, with no restart; several work together.
//
// In play the left stick steers, walks and flies, the right trigger is the
// throttle and the left the brake, the right shoulder climbs and the left
// dives; they add to what the keys give. A presses the focused control (or a
// modal screen's), B goes back, Start pauses, and the d-pad (or the left
// stick pushed well over) moves the focus. A controller that can rumble
// does so on a coin, the gift's pickup and a crash (RumbleCues).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "app/desktop/RumbleCues.h"
#include "platform/kits/WalkDirection.h"

namespace yt {

class Engine;
class GameScreen;

class GamepadInput {
public:
    static constexpr float kStickDeadZone = 0.2f;  // of the stick's travel, ignored
    static constexpr float kStickPush = 0.6f;      // the left stick as a d-pad: pushed this far
    static constexpr float kStickBack = 0.3f;      // and back under this before it counts again

    // How long and how strong each cue's rumble is (low and high frequency motors, 0 to 65535).
    struct Rumble {
        RumbleCues::Cue cue;
        std::uint16_t low, high;
        std::uint32_t milliseconds;
    };
    static const std::vector<Rumble>& rumbles();

    GamepadInput() = default;
    ~GamepadInput();
    GamepadInput(const GamepadInput&) = delete;
    GamepadInput& operator=(const GamepadInput&) = delete;

    // SDL's controller events (devices, buttons, the stick as a d-pad); false for other events.
    bool handle(Engine& engine, GameScreen& screen, const SDL_Event& event);
    // Each frame, after the keys: the sticks, triggers and shoulders held now; nothing while a modal is on screen.
    void update(Engine& engine, bool modal);
    // Each frame, after the game's: rumbles on what the scene showed since the last.
    void rumble(Engine& engine);

    std::size_t connected() const { return pads_.size(); }

private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        SDL_JoystickID id = -1;
        int stickX = 0, stickY = 0;  // the left stick as a d-pad: -1, 0, 1
    };
    void open(int deviceIndex);
    void close(SDL_JoystickID id);
    void stickAsPad(Engine& engine, GameScreen& screen, Pad& pad, SDL_GameControllerAxis axis, float value);

    std::vector<Pad> pads_;
    RumbleCues cues_;
    WalkDirection walk_;
};

}  // namespace yt
