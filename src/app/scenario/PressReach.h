// PressReach: whether a person could press a control now, as the window
// lets one: not while a full-screen ad, the consent form or the review sheet
// of the stand-in services is up, and not under a panel that covers the whole
// screen drawn after it (a loading panel, the pause panel's veil, the
// cross-promotion), since the element on top takes the pointer. Scripts run
// headless, without a layout of their own: a panel counts as covering when
// its rectangle stretches over its whole parent all the way up its tree, as
// the full-screen panels of the scenes do.
#pragma once

#include <string>

namespace yt {

class Engine;
class SceneObject;

class PressReach {
public:
    // Empty when `control` may be pressed; else why not ("under Canvas/LoadingToMain_Panel").
    static std::string blocked(Engine& engine, const SceneObject& control);

private:
    static bool coversScreen(const SceneObject& object);
};

}  // namespace yt
