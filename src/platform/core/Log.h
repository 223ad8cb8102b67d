// Log: the one sink for the engine's log lines, with a normal and an error
// channel. The application prints it; tests and scripted runs capture it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace yt {

enum class LogChannel { Normal, Error };

struct LogLine {
    LogChannel channel = LogChannel::Normal;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    // Lines quote outside text (servers' answers, addresses, file contents):
    // every line is cut to this many bytes, and an address's user and
    // password never reach a sink.
    static constexpr std::size_t kLongestLine = 2000;
    static std::string shown(std::string_view text);

    void info(std::string_view text) { write(LogChannel::Normal, text); }
    void error(std::string_view text) { write(LogChannel::Error, text); }
    void write(LogChannel channel, std::string_view text);

    // Sinks see every line in the order written; the returned id removes one.
    int addSink(Sink sink);
    void removeSink(int id);

private:
    struct Entry {
        int id;
        Sink sink;
    };
    std::vector<Entry> sinks_;
    int nextId_ = 1;
};

// Keeps every line written while it lives: for tests and scripted runs.
class LogCapture {
public:
    explicit LogCapture(Log& log);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view text) const;            // a line exactly equal
    bool containsSubstring(std::string_view text) const;   // a line containing it
    std::size_t count(std::string_view text) const;        // lines exactly equal
    std::vector<std::string> errors() const;
    void clear() { lines_.clear(); }

private:
    Log& log_;
    int sinkId_;
    std::vector<LogLine> lines_;
};

}  // namespace yt
