// AnalyticsLogReader: reads analytics logs (JSON lines, as the analytics
// service appends them: {"event": NAME, "utc": TIME, "parameters": {K: V}})
// one line at a time, so a log of any length is read in the memory of its
// longest line. A line that is not such an object (cut short, not JSON, too
// long, a name that is not a text) is skipped and counted, never fatal.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <istream>
#include <string>
#include <utility>
#include <vector>

namespace yt::report {

struct LogEvent {
    std::string name;
    std::string utc;
    std::vector<std::pair<std::string, std::string>> parameters;

    // The parameter's value, or "" when the event has none of that name.
    const std::string& parameter(const std::string& key) const;
};

class AnalyticsLogReader {
public:
    // Longer lines are damaged: no event of ours comes near it.
    static constexpr std::size_t kMaxLine = 64 * 1024;

    using Handler = std::function<void(const LogEvent&)>;

    // Reads every line of `in`, calling `handler` with each sound event.
    void read(std::istream& in, const Handler& handler);
    // The same for a file; false (and `error` says why) when it cannot be
    // opened or is not a regular file.
    bool readFile(const std::filesystem::path& file, const Handler& handler, std::string& error);

    // Parses one line; false for a damaged one.
    static bool parse(const std::string& line, LogEvent& event);

    std::size_t events() const { return events_; }
    std::size_t damaged() const { return damaged_; }

private:
    std::size_t events_ = 0;
    std::size_t damaged_ = 0;
};

}  // namespace yt::report
