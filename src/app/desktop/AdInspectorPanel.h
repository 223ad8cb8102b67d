// AdInspectorPanel: the ad inspector drawn over the game, which goes on
// under it: each format's tier, unit, state and counts with two buttons (make
// its next load fail, show it now), the pacing clocks, the consent with a
// button to reset it, and the remote values with where each came from. F9
// (or a pad's Back with Y) opens and closes it; while it is up the arrows
// move among its buttons, Enter presses one, Escape closes it, and the
// pointer presses them too (it reaches nothing under the panel).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/desktop/Painter.h"

namespace yt {

class Engine;
enum class Command;

class AdInspectorPanel {
public:
    static constexpr int kColumns = 2;  // fail next load, show now
    static constexpr int kRows = 8;     // the seven formats, then the consent's reset

    void draw(Painter& painter, Engine& engine, float scale);
    // Takes the command when the panel is up (true), as its own.
    bool command(Engine& engine, Command command);
    void toggle(Engine& engine);
    // Presses the button under the pointer; true while the panel is up.
    bool pointerDown(Engine& engine, Vector2 at);

    int row() const { return row_; }
    int column() const { return column_; }
    // Where the last draw put a button.
    std::optional<RectF> buttonAt(int row, int column) const;
    // What the last button pressed said: "" when it was done.
    const std::string& said() const { return said_; }

private:
    void press(Engine& engine);

    struct Place {
        RectF rect;
        int row, column;
    };
    int row_ = 0, column_ = 0;
    std::string said_;
    std::vector<Place> buttons_;  // where the last draw put them
};

}  // namespace yt
