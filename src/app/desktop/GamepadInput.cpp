/*
 * Keeps a list of open controllers and feeds it two ways. Events go through handle, which opens
 * and closes pads and turns buttons and stick pushes into screen commands. Driving is polled
 * instead: update reads the sticks, triggers and shoulders of each pad and merges them into the
 * ControlInput values already there, so it has to run after whatever sets those for the frame. The
 * rumble step reads the scene's cues and plays them on the pads that can shake.
 */
#include "app/desktop/GamepadInput.h"

#include <algorithm>
#include <cmath>

#include "app/desktop/GameScreen.h"
#include "platform/core/Engine.h"
#include "platform/kits/ControlInput.h"

namespace yt {

namespace {
// SDL's axes run from -32768 to 32767, so full left divides to just under -1 and the clamp brings
// it back.
float axis(SDL_GameController* c, SDL_GameControllerAxis a) {
    return std::clamp(static_cast<float>(SDL_GameControllerGetAxis(c, a)) / 32767.0f, -1.0f, 1.0f);
}

bool held(SDL_GameController* c, SDL_GameControllerButton b) { return SDL_GameControllerGetButton(c, b) != 0; }

// The stick past its dead zone, scaled so that the edge of the zone is 0.
Vector2 stick(SDL_GameController* c) {
    const Vector2 v{axis(c, SDL_CONTROLLER_AXIS_LEFTX), axis(c, SDL_CONTROLLER_AXIS_LEFTY)};
    const float length = v.length();
    // Also keeps a centred stick, of length 0, from reaching the division below.
    if (length <= GamepadInput::kStickDeadZone) return {};
    // A push of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and the direction is kept. The cap matters in
    // the corners, where the length can pass 1.
    const float scaled = std::min(1.0f, (length - GamepadInput::kStickDeadZone) / (1 - GamepadInput::kStickDeadZone));
    return v * (scaled / length);
}

// Shortens a longer vector to length 1 without turning it; shorter ones keep their partial push.
Vector2 clampedToOne(Vector2 v) {
    const float length = v.length();
    return length > 1 ? v * (1 / length) : v;
}
}  // namespace

const std::vector<GamepadInput::Rumble>& GamepadInput::rumbles() {
    static const std::vector<Rumble> table = {
        {.cue = RumbleCues::Cue::Coin, .low = 0x1800, .high = 0x7000, .milliseconds = 90},
        {.cue = RumbleCues::Cue::Pickup, .low = 0x8000, .high = 0x8000, .milliseconds = 300},
        {.cue = RumbleCues::Cue::Crash, .low = 0xFFFF, .high = 0xC000, .milliseconds = 450},
    };
    return table;
}

// Must run while SDL's controller subsystem is still up.
GamepadInput::~GamepadInput() {
    for (const Pad& p : pads_) SDL_GameControllerClose(p.controller);
}

void GamepadInput::open(int deviceIndex) {
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    // SDL may announce a controller twice (a mapping added for a joystick already open).
    if (std::any_of(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == id; })) {
        // Opening a controller again adds a reference in SDL, so this gives back the extra one and
        // the pad in the list stays open.
        SDL_GameControllerClose(c);
        return;
    }
    pads_.push_back({.controller = c, .id = id});
    // New bearings, so that nothing that happened before it shakes it.
    cues_.reset();
}

void GamepadInput::close(SDL_JoystickID id) {
    for (auto it = pads_.begin(); it != pads_.end(); ++it)
        if (it->id == id) {
            SDL_GameControllerClose(it->controller);
            pads_.erase(it);
            return;
        }
}

bool GamepadInput::handle(Engine& engine, GameScreen& screen, const SDL_Event& event) {
    switch (event.type) {
    // Here `which` is a device index, while in the removal and in the button and axis events it is
    // the instance id that pads are stored under.
    case SDL_CONTROLLERDEVICEADDED: open(event.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: close(event.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
        switch (event.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A: screen.command(engine, Command::Press); break;
        case SDL_CONTROLLER_BUTTON_B: screen.command(engine, Command::Back); break;
        case SDL_CONTROLLER_BUTTON_START: screen.command(engine, Command::Pause); break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: screen.command(engine, Command::Up); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: screen.command(engine, Command::Down); break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: screen.command(engine, Command::Left); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: screen.command(engine, Command::Right); break;
        // Back held with Y: the ad inspector.
        case SDL_CONTROLLER_BUTTON_Y:
            for (const Pad& p : pads_)
                if (p.id == event.cbutton.which && SDL_GameControllerGetButton(p.controller, SDL_CONTROLLER_BUTTON_BACK))
                    screen.command(engine, Command::Inspector);
            break;
        default: break;
        }
        return true;
    case SDL_CONTROLLERAXISMOTION:
        for (Pad& p : pads_)
            if (p.id == event.caxis.which)
                stickAsPad(engine, screen, p, static_cast<SDL_GameControllerAxis>(event.caxis.axis),
                           static_cast<float>(event.caxis.value) / 32767.0f);
        return true;
    // Releases need no action, since update polls what is held.
    case SDL_CONTROLLERBUTTONUP: return true;
    default: return false;
    }
}

void GamepadInput::stickAsPad(Engine& engine, GameScreen& screen, Pad& pad, SDL_GameControllerAxis which, float value) {
    int* state = which == SDL_CONTROLLER_AXIS_LEFTX ? &pad.stickX : which == SDL_CONTROLLER_AXIS_LEFTY ? &pad.stickY : nullptr;
    if (!state) return;
    // The gap between the two thresholds gives one command per push: 0.7 sends Right, wavering
    // between 0.5 and 0.7 sends nothing more, and falling to 0.25 arms it again.
    if (std::abs(value) < kStickBack) *state = 0;
    if (*state != 0 || std::abs(value) < kStickPush) return;
    *state = value > 0 ? 1 : -1;
    // In a level in play no control has the focus, and the stick only drives.
    const bool x = which == SDL_CONTROLLER_AXIS_LEFTX;
    // SDL's y axis grows downwards, so a positive value is Down.
    screen.command(engine, x ? (*state > 0 ? Command::Right : Command::Left) : (*state > 0 ? Command::Down : Command::Up));
}

void GamepadInput::update(Engine& engine, bool modal) {
    if (modal || pads_.empty()) {
        walk_ = {};
        return;
    }
    ControlInput& in = ControlInput::of(engine);
    Vector2 walk;  // as the player sees it, every pad's
    for (const Pad& p : pads_) {
        SDL_GameController* c = p.controller;
        const Vector2 s = stick(c);
        const Vector2 pushed{s.x, -s.y};  // its up: north when flying, away from the camera on foot
        in.steer = std::clamp(in.steer + s.x, -1.0f, 1.0f);
        // The strongest trigger wins, so two pads at 0.5 give 0.5, not full throttle.
        in.throttle = std::max(in.throttle, std::max(0.0f, axis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT)));
        in.brake = std::max(in.brake, std::max(0.0f, axis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT)));
        walk = walk + pushed;
        in.fly = clampedToOne(in.fly + pushed);
        // Both shoulders held cancel out to 0.
        const float lift = (held(c, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) ? 1.0f : 0.0f) -
                           (held(c, SDL_CONTROLLER_BUTTON_LEFTSHOULDER) ? 1.0f : 0.0f);
        in.lift = std::clamp(in.lift + lift, -1.0f, 1.0f);
    }
    // On foot the stick goes as the player sees it: up is away from the camera.
    in.walk = clampedToOne(in.walk + walk_.toWorld(engine, clampedToOne(walk)));
}

void GamepadInput::rumble(Engine& engine) {
    const bool any = std::any_of(pads_.begin(), pads_.end(),
                                 [](const Pad& p) { return SDL_GameControllerHasRumble(p.controller) == SDL_TRUE; });
    if (!any) {
        cues_.reset();
        return;
    }
    // The cues are read once and then played on each pad. A new rumble replaces the one running on
    // a controller, so of two cues in one frame the later is felt.
    for (const RumbleCues::Cue cue : cues_.read(engine))
        for (const Rumble& r : rumbles())
            if (r.cue == cue)
                for (const Pad& p : pads_)
                    if (SDL_GameControllerHasRumble(p.controller)) SDL_GameControllerRumble(p.controller, r.low, r.high, r.milliseconds);
}

}  // namespace yt
