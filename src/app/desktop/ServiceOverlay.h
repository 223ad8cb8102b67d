// ServiceOverlay: what the stand-in platform services put on screen, each
// clearly marked as a stand-in: banners as strips at their positions and
// sizes, a full-screen ad with its countdown and close control (both showing
// the stand-in network's creatives, ads for games of our own), the consent
// form, and the store's review sheet. It takes the pointer before the game.
#pragma once

#include <optional>

#include "app/desktop/AdCreatives.h"
#include "app/desktop/Painter.h"

namespace yt {

class Engine;

class ServiceOverlay {
public:
    static constexpr double kCountdown = 5;  // seconds before a full-screen ad may be closed

    // `scale`: pixels per design unit (the screen's device scale).
    void draw(Painter& painter, Engine& engine, float scale);
    // True when the overlay took the pointer (a modal is up, or a control was pressed).
    bool pointerDown(Engine& engine, Vector2 at);
    // Presses the control a modal screen offers now (the consent form's
    // answer that has the focus, submit, the ad's close cross once it may be
    // closed), as Enter or a pad's A does.
    bool pressDefault(Engine& engine);
    // Moves the focus between the consent form's two answers (-1 the first,
    // 1 the second), as the arrow keys do. Neither has it at first: the two
    // weigh the same.
    void moveChoice(int direction);
    // Closes what may be closed without an answer (the ad's cross once it
    // shows, the review sheet), as Escape or a pad's B does; the consent
    // form waits for its answer.
    bool dismiss(Engine& engine);
    // Whether something modal is on screen (the game gets no input then).
    bool modal(Engine& engine) const;

private:
    std::optional<RectF> close_;   // the close control of the full-screen ad, once it may be closed
    std::optional<RectF> consent_;  // the consent form's two answers
    std::optional<RectF> refuse_;
    int choice_ = -1;               // the answer with the focus: 0 consent, 1 refuse, -1 none
    std::optional<RectF> done_;    // the review sheet's control
    AdCreatives creatives_;        // what the stand-in ads show
};

}  // namespace yt
