// Analytics: the stand-in of the analytics event service. It records every
// event it is given, in order, and tells listeners (scripted runs print them).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/core/Signal.h"

namespace yt {

class Engine;

struct AnalyticsEvent {
    std::string name;
    std::vector<std::pair<std::string, std::string>> parameters;
};

class Analytics final : public EngineModule {
public:
    explicit Analytics(Engine&) {}
    static Analytics& of(Engine& engine);

    void logEvent(std::string name);
    void logEvent(std::string name, std::string parameter, std::string value);

    const std::vector<AnalyticsEvent>& events() const { return events_; }
    Signal<const AnalyticsEvent&> recorded;

private:
    void record(AnalyticsEvent event);
    std::vector<AnalyticsEvent> events_;
};

}  // namespace yt
