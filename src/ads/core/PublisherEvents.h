// PublisherEvents: the analytics events the game records beside the layer's
// own, for the publisher's report: each ad load asked for and its answer,
// each ad on screen with its paid value (heard from the advertising service,
// so every format is counted the same way), and the start and end of each
// level. They go to the same analytics service, with named parameters, under
// the layer's analytics switch; unlike the layer's events they write no log
// line, so the layer's log reads as it did.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/EngineModule.h"

namespace yt {

class Engine;
enum class AdFormat;

class PublisherEvents final : public EngineModule {
public:
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    explicit PublisherEvents(Engine& engine) : engine_(engine) {}
    static PublisherEvents& of(Engine& engine);

    // Listens to the advertising service from now on (once).
    void attach();
    // Records the event unless the layer's analytics switch is off.
    void record(std::string name, Parameters parameters);

    // "1", "2" or "3" for the facade's High, Med or Low identifier of the
    // format, "test" for the service's test identifiers, "" for another.
    static std::string tierOf(AdFormat format, const std::string& adUnitId);

private:
    Engine& engine_;
    bool attached_ = false;
};

}  // namespace yt
