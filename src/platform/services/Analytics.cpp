#include "platform/services/Analytics.h"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>

#include "platform/core/Engine.h"

namespace yt {

Analytics& Analytics::of(Engine& engine) { return engine.module<Analytics>(); }

void Analytics::logEvent(std::string name) { record({std::move(name), {}}); }

void Analytics::logEvent(std::string name, std::string parameter, std::string value) {
    record({std::move(name), {{std::move(parameter), std::move(value)}}});
}

void Analytics::logEvent(std::string name, std::vector<std::pair<std::string, std::string>> parameters) {
    record({std::move(name), std::move(parameters)});
}

void Analytics::record(AnalyticsEvent event) {
    events_.push_back(std::move(event));
    append(events_.back());
    recorded.emit(events_.back());
}

void Analytics::append(const AnalyticsEvent& event) {
    if (file_.empty()) return;
    nlohmann::json line;
    line["event"] = event.name;
    const auto utc = std::chrono::floor<std::chrono::milliseconds>(engine_.time().utcNow());
    line["utc"] = fmt::format("{:%Y-%m-%dT%H:%M:%S}Z", utc);
    if (!event.parameters.empty()) {
        nlohmann::json params = nlohmann::json::object();
        for (const auto& [k, v] : event.parameters) params[k] = v;
        line["parameters"] = params;
    }
    std::ofstream out(file_, std::ios::app);
    // Texts that are not UTF-8 are written with replacement characters, never dropped.
    out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    // Flushed before it is judged: a full disk fails the write, not the buffering.
    out.flush();
    if (out) {
        writeFailed_ = false;
        return;
    }
    // One line per run of failures (a full disk fails every append), not one per event.
    if (!writeFailed_)
        engine_.log().error(fmt::format("Analytics: cannot append to {} ({}); events are kept for this run only",
                                        file_.string(), std::strerror(errno)));
    writeFailed_ = true;
}

}  // namespace yt
