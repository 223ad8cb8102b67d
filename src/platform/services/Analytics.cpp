#include "platform/services/Analytics.h"

#include "platform/core/Engine.h"

namespace yt {

Analytics& Analytics::of(Engine& engine) { return engine.module<Analytics>(); }

void Analytics::logEvent(std::string name) { record({std::move(name), {}}); }

void Analytics::logEvent(std::string name, std::string parameter, std::string value) {
    record({std::move(name), {{std::move(parameter), std::move(value)}}});
}

void Analytics::record(AnalyticsEvent event) {
    events_.push_back(std::move(event));
    recorded.emit(events_.back());
}

}  // namespace yt
