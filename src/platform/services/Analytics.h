// Analytics: the stand-in of the analytics event service. It records every
// event it is given, in order, appends it as one JSON line to analytics.jsonl
// in the data folder (on disk when logEvent returns, each line whole or not
// at all; a failed append is said once per run of failures), and tells
// listeners (scripted runs print them).
#pragma once

#include <cstddef>
#include <filesystem>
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
    explicit Analytics(Engine& engine) : engine_(engine) {}
    static Analytics& of(Engine& engine);

    // Events are appended to this file from now on.
    void setLogFile(std::filesystem::path file) { file_ = std::move(file); }

    void logEvent(std::string name);
    void logEvent(std::string name, std::string parameter, std::string value);
    void logEvent(std::string name, std::vector<std::pair<std::string, std::string>> parameters);

    const std::vector<AnalyticsEvent>& events() const { return events_; }

    // The events of a log file, in order; a line that is not a whole event
    // (cut short, or damaged by hand) is skipped and counted in `damaged`.
    // Empty, with `why`, when the file cannot be read.
    static std::vector<AnalyticsEvent> readLog(const std::filesystem::path& file, std::size_t& damaged, std::string& why);
    Signal<const AnalyticsEvent&> recorded;

private:
    void record(AnalyticsEvent event);
    void append(const AnalyticsEvent& event);
    static bool appendWhole(const std::filesystem::path& file, const std::string& text, std::string& why);

    Engine& engine_;
    std::filesystem::path file_;
    bool writeFailed_ = false;
    std::vector<AnalyticsEvent> events_;
};

}  // namespace yt
