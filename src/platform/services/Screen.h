// Screen: the display as the game sees it: its size in pixels, resolution
// requests, the full-screen flag, the orientation and the sleep timeout. The
// desktop front end reports the window's size here and carries out requests;
// headless runs only record them.
#pragma once

#include <vector>

#include "platform/core/EngineModule.h"

namespace yt {

class Engine;

enum class ScreenOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4 };

struct ResolutionRequest {
    int width;
    int height;
    bool fullScreen;
};

class Screen final : public EngineModule {
public:
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;

    explicit Screen(Engine&) {}
    static Screen& of(Engine& engine);

    int width() const { return width_; }
    int height() const { return height_; }
    // The front end reports the real size (a window being resized).
    void setSize(int width, int height);

    // A request for a rendering resolution; takes effect at once here.
    void setResolution(int width, int height, bool fullScreen);
    const std::vector<ResolutionRequest>& requests() const { return requests_; }

    bool fullScreen() const { return fullScreen_; }
    void setFullScreen(bool on) { fullScreen_ = on; }
    ScreenOrientation orientation() const;
    void setOrientation(ScreenOrientation o) { orientation_ = o; }
    int sleepTimeout() const { return sleepTimeout_; }
    void setSleepTimeout(int value) { sleepTimeout_ = value; }

private:
    int width_ = 1280;
    int height_ = 720;
    bool fullScreen_ = false;
    ScreenOrientation orientation_ = ScreenOrientation::Unknown;  // unknown: follow the shape
    int sleepTimeout_ = kSystemSetting;
    std::vector<ResolutionRequest> requests_;
};

}  // namespace yt
