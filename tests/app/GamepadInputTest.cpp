#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <utility>
#include <vector>

#include "app/desktop/GamepadInput.h"
#include "app/desktop/KeyboardInput.h"
#include "menus/SettingsPanel.h"
#include "platform/kits/ControlInput.h"
#include "platform/kits/FollowCamera.h"
#include "support/GamePlayFixture.h"
#include "support/SoftwareScreen.h"

namespace yt {
namespace {

// A controller SDL makes up (a virtual joystick with the standard layout),
// plugged in and pulled out while the game runs, its sticks, triggers and
// buttons set by the test; its rumble motors write down what they were asked.
class VirtualPad {
public:
    VirtualPad() {
        SDL_VirtualJoystickDesc d;
        SDL_zero(d);
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = "Test pad";
        d.userdata = this;
        d.Rumble = [](void* self, Uint16 low, Uint16 high) {
            static_cast<VirtualPad*>(self)->rumbles.emplace_back(low, high);
            return 0;
        };
        index_ = SDL_JoystickAttachVirtualEx(&d);
        if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
        // Triggers let go, as a real pad's rest.
        axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
        axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    }
    ~VirtualPad() { pullOut(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool attached() const { return joystick_ != nullptr; }
    void pullOut() {
        if (joystick_) SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
    }
    // A stick from -1 to 1; a trigger from 0 (let go) to 1 (the whole of the joystick's range).
    void axis(SDL_GameControllerAxis a, float value) {
        const bool trigger = a == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        const float raw = trigger ? -32768 + value * 65535 : value * 32767;
        SDL_JoystickSetVirtualAxis(joystick_, a, static_cast<Sint16>(raw));
    }
    void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0); }

    // The motors' speeds asked for, in order; the stops (0, 0) among them.
    std::vector<std::pair<Uint16, Uint16>> rumbles;

private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

class GamepadInputTest : public test::GamePlayTest {
protected:
    static void SetUpTestSuite() { SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER); }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER); }

    test::SoftwareScreen shot;
    KeyboardInput keys;
    GamepadInput pads;

    // A frame of the window: its events, the input, the game's frame, the rumble, the draw.
    void frame() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) pads.handle(engine, shot.screen, e);
        ControlInput::of(engine).release();  // the keys' part: none held here
        pads.update(engine, shot.screen.modal(engine));
        frames(1);
        pads.rumble(engine);
        shot.draw(engine);
    }
    void playFrames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // A button pressed and let go, a frame each.
    void tap(VirtualPad& pad, SDL_GameControllerButton b) {
        pad.button(b, true);
        frame();
        pad.button(b, false);
        frame();
    }
    std::string focused() const {
        const InterfaceFocus::Control* c = shot.screen.interface().focus().focused();
        return c && c->object ? c->object->path() : "(none)";
    }
    static std::size_t shakes(const VirtualPad& pad) {
        std::size_t n = 0;
        for (const auto& [low, high] : pad.rumbles) n += low != 0 || high != 0;
        return n;
    }
};

TEST_F(GamepadInputTest, AControllerPluggedInWhileTheGameRunsIsTakenUpAndOnePulledOutIsLetGo) {
    engine.scenes().load("MainMenu");
    frame();
    EXPECT_EQ(pads.connected(), 0u);
    {
        VirtualPad pad;
        ASSERT_TRUE(pad.attached()) << SDL_GetError();
        frame();
        EXPECT_EQ(pads.connected(), 1u);
        pad.pullOut();
        frame();
        EXPECT_EQ(pads.connected(), 0u);
    }
    VirtualPad again;
    frame();
    EXPECT_EQ(pads.connected(), 1u);
}

TEST_F(GamepadInputTest, TheTriggersStickAndShouldersDriveTheLevelAndALetGoPadGivesNothing) {
    GameManager& gm = boarded(AvailableMode::SLEDGE_MODE, 0);
    VirtualPad pad;
    ASSERT_TRUE(pad.attached()) << SDL_GetError();
    frame();
    const Vector3 from = gm.player->transform().position();
    const Vector3 cameraRight = engine.findFirstObjectOfType<FollowCamera>()->object().transform().right();
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 1);
    pad.button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    playFrames(60);
    const ControlInput& in = ControlInput::of(engine);
    EXPECT_FLOAT_EQ(in.throttle, 1);
    EXPECT_FLOAT_EQ(in.steer, 1);
    EXPECT_FLOAT_EQ(in.lift, 1);
    // The stick pushed right walks to the right of the camera as it was when pushed.
    EXPECT_NEAR(in.walk.x, cameraRight.x, 1e-3f);
    EXPECT_NEAR(in.walk.y, cameraRight.z, 1e-3f);
    EXPECT_GT((gm.player->transform().position() - from).magnitude(), 5) << "the sledge did not move";
    // A stick resting inside its dead zone gives nothing; the brake is the left trigger.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0.15f);
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1);
    frame();
    EXPECT_FLOAT_EQ(in.steer, 0);
    EXPECT_FLOAT_EQ(in.throttle, 0);
    EXPECT_FLOAT_EQ(in.brake, 1);
    pad.pullOut();
    frame();
    EXPECT_FLOAT_EQ(in.brake, 0);
}

TEST_F(GamepadInputTest, OnFootTheStickPushedUpWalksSantaAwayFromTheCameraNotNorth) {
    GameManager& gm = play(AvailableMode::SLEDGE_MODE, 1);  // its road runs north-north-east
    runUntil([&] { return gm.GoObjective->activeInHierarchy(); }, 15);
    gm.HideObjective();
    VirtualPad pad;
    ASSERT_TRUE(pad.attached()) << SDL_GetError();
    playFrames(60);  // the camera settles behind Santa
    const Transform& camera = engine.findFirstObjectOfType<FollowCamera>()->object().transform();
    Vector3 ahead = camera.forward();
    ahead.y = 0;
    ahead = ahead.normalized();
    ASSERT_LT(ahead.z, 0.95f) << "the camera must look off north for this to tell";
    SceneObject& santa = at("Santa");
    const Vector3 from = santa.transform().position();
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, -1);
    playFrames(30);
    Vector3 walked = santa.transform().position() - from;
    walked.y = 0;
    ASSERT_GT(walked.magnitude(), 1) << "Santa did not walk";
    EXPECT_GT(Vector3::dot(walked.normalized(), ahead), 0.97f);
}

TEST_F(GamepadInputTest, OnFootTheStickHeldRightWalksAStraightLineThoughTheCameraSwingsRoundBehindSanta) {
    GameManager& gm = play(AvailableMode::SLEDGE_MODE, 1);
    runUntil([&] { return gm.GoObjective->activeInHierarchy(); }, 15);
    gm.HideObjective();
    VirtualPad pad;
    ASSERT_TRUE(pad.attached()) << SDL_GetError();
    playFrames(60);
    const Transform& camera = engine.findFirstObjectOfType<FollowCamera>()->object().transform();
    const Vector3 right = camera.right();
    SceneObject& santa = at("Santa");
    const Vector3 from = santa.transform().position();
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 1);
    playFrames(30);
    const Vector3 half = santa.transform().position();
    playFrames(60);
    Vector3 first = half - from, then = santa.transform().position() - half;
    first.y = then.y = 0;
    ASSERT_GT(then.magnitude(), 2) << "Santa did not walk";
    EXPECT_GT(Vector3::dot(first.normalized(), right), 0.97f) << "to the camera's right";
    EXPECT_GT(Vector3::dot(then.normalized(), first.normalized()), 0.99f) << "and on the same way, not round";
    EXPECT_LT(Vector3::dot(camera.right(), right), 0.9f) << "the camera swung round behind him meanwhile";
    // Let go and pushed again, the walk takes the camera's way afresh.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    playFrames(60);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, -1);
    playFrames(2);
    Vector3 ahead = camera.forward();
    ahead.y = 0;
    const Vector2 w = ControlInput::of(engine).walk;
    EXPECT_GT(Vector3::dot(Vector3{w.x, 0, w.y}.normalized(), ahead.normalized()), 0.97f);
}

TEST_F(GamepadInputTest, StartPausesTheLevelAndBGoesOnWithItAOpensTheSettingsFromThePausePanel) {
    boarded(AvailableMode::SLEDGE_MODE, 0);
    VirtualPad pad;
    frame();
    tap(pad, SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(active("Canvas/Pause_Panel"));
    EXPECT_EQ(engine.time().timeScale(), 0.0);
    EXPECT_EQ(focused(), "Canvas/Pause_Panel/Resume");
    for (int i = 0; i < 3; ++i) tap(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(focused(), "Canvas/Pause_Panel/Settings");
    tap(pad, SDL_CONTROLLER_BUTTON_A);
    EXPECT_NE(SettingsPanel::openIn(engine), nullptr);
    tap(pad, SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(SettingsPanel::openIn(engine), nullptr);
    EXPECT_TRUE(active("Canvas/Pause_Panel"));
    tap(pad, SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(active("Canvas/Pause_Panel"));
    EXPECT_EQ(engine.time().timeScale(), 1.0);
    // In play B does nothing of its own.
    tap(pad, SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(active("Canvas/Pause_Panel"));
}

TEST_F(GamepadInputTest, TheDPadAndTheStickMoveTheFocusOfTheMenusAndAPressesIt) {
    engine.scenes().load("MainMenu");
    VirtualPad pad;
    frame();
    EXPECT_EQ(focused(), "Canvas/MainPanel/Play");
    tap(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(focused(), "Canvas/MainPanel/Settings");
    // The stick pushed well over is one step, until it comes back.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 1);
    playFrames(10);
    EXPECT_EQ(focused(), "Canvas/MainPanel/MoreGames");
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    frame();
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, -1);
    frame();
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    frame();
    EXPECT_EQ(focused(), "Canvas/MainPanel/Settings");
    tap(pad, SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(active("Canvas/SettingsPanel"));
    tap(pad, SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(active("Canvas/SettingsPanel"));
    // B on the main panel goes nowhere; on the mode panel it goes back to it.
    tap(pad, SDL_CONTROLLER_BUTTON_DPAD_UP);
    tap(pad, SDL_CONTROLLER_BUTTON_A);
    runSeconds(1.6);
    frame();
    ASSERT_TRUE(active("Canvas/ModePanel"));
    tap(pad, SDL_CONTROLLER_BUTTON_B);
    runSeconds(1.6);
    EXPECT_TRUE(active("Canvas/MainPanel"));
}

TEST_F(GamepadInputTest, ACoinAndThePickupShakeAControllerThatCanRumble) {
    prefs().setInt(keys::currency, 200);  // enough for the gift
    GameManager& gm = boarded(AvailableMode::SLEDGE_MODE, 0);
    VirtualPad pad;
    frame();
    playFrames(2);
    EXPECT_EQ(shakes(pad), 0u);
    prefs().setInt(keys::currency, prefs().getInt(keys::currency) + 10);  // a coin taken
    frame();
    EXPECT_EQ(shakes(pad), 1u);
    enter(gm.currentLevel->path() + "/Pickup");  // paid for: the balance falls, which is no coin
    frame();
    ASSERT_TRUE(active("CutScenes/PickUp_CutScene")) << "the pickup did not happen";
    EXPECT_EQ(shakes(pad), 2u);
}

}  // namespace
}  // namespace yt
