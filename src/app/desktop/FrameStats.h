// FrameStats: what `--fps` prints every five seconds: the frame rate and what
// a whole frame costs, from the top of the loop to the picture presented:
// the game's part (the window's events, the frame of the game, the sounds),
// the drawing, and the present, which waits for the display with vsync and,
// with a software OpenGL driver, is where the drawing is done. It also says
// how much processor time the process used (all of its threads), which the
// times of a frame do not show when the work is done by other threads.
#pragma once

#include <optional>
#include <string>

namespace yt {

class FrameStats {
public:
    static constexpr double kPeriod = 5;  // seconds between reports

    // The moments of one frame, in seconds of a steady clock, and the
    // process's processor time at its end.
    struct Frame {
        double start = 0;      // the top of the loop
        double gameDone = 0;   // the events, the game's frame and the sounds done
        double drawn = 0;      // drawn, not yet presented
        double presented = 0;  // presented: the end of the frame
        double processorTime = 0;
    };

    // A frame ended; gives the report when a period is over.
    std::optional<std::string> add(const Frame& frame);

private:
    bool started_ = false;
    double since_ = 0, processorSince_ = 0;
    int frames_ = 0;
    double game_ = 0, draw_ = 0, present_ = 0;
};

}  // namespace yt
