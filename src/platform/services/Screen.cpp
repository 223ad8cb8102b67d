#include "platform/services/Screen.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace yt {

Screen& Screen::of(Engine& engine) { return engine.module<Screen>(); }

void Screen::setSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

void Screen::setResolution(int width, int height, bool fullScreen) {
    requests_.push_back({width, height, fullScreen});
    // A request for nothing (a zero or negative size) keeps the present size.
    if (width > 0 && height > 0) setSize(width, height);
    fullScreen_ = fullScreen;
}

ScreenOrientation Screen::orientation() const {
    if (orientation_ != ScreenOrientation::Unknown) return orientation_;
    return height_ > width_ ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
}

}  // namespace yt
