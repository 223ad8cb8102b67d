// QualityControl: the platform-side class of the application that the ad
// layer starts when its quality-control switch is on. On the phone it would
// hand the app over to a vendor's monitoring; here it only counts its two
// calls, so that tests and scripts can see that it was started.
#pragma once

#include "platform/core/EngineModule.h"

namespace yt {

class Engine;

class QualityControl final : public EngineModule {
public:
    explicit QualityControl(Engine&) {}
    static QualityControl& of(Engine& engine);

    void create() { ++created_; }
    void start() {
        if (created_ > 0) ++started_;
    }

    // This run's calls so far.
    int createCalls() const { return created_; }
    int startCalls() const { return started_; }
    // Started: created, then started.
    bool running() const { return started_ > 0; }

private:
    int created_ = 0;
    int started_ = 0;
};

}  // namespace yt
