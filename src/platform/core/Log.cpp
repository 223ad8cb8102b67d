#include "platform/core/Log.h"

#include <algorithm>

namespace yt {

std::string Log::shown(std::string_view text) {
    std::string out(text);
    // "scheme://user:password@host/..." shows as "scheme://host/...".
    for (std::size_t from = 0; (from = out.find("://", from)) != std::string::npos;) {
        const std::size_t start = from + 3;
        const std::size_t end = out.find_first_of("/?#\"' \t\n<>", start);
        const std::size_t at = out.rfind('@', end == std::string::npos ? out.size() - 1 : end - 1);
        if (at != std::string::npos && at >= start) out.erase(start, at + 1 - start);
        from = start;
    }
    if (out.size() > kLongestLine) {
        std::size_t cut = kLongestLine;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
        const std::size_t left = out.size() - cut;
        out.resize(cut);
        out += " ... (" + std::to_string(left) + " more bytes)";
    }
    return out;
}

void Log::write(LogChannel channel, std::string_view text) {
    const LogLine line{channel, shown(text)};
    // A sink may add or remove sinks while it runs; walk a copy of the ids.
    std::vector<int> ids;
    ids.reserve(sinks_.size());
    for (const Entry& e : sinks_) ids.push_back(e.id);
    for (int id : ids) {
        auto it = std::find_if(sinks_.begin(), sinks_.end(), [id](const Entry& e) { return e.id == id; });
        if (it != sinks_.end()) {
            Sink sink = it->sink;
            sink(line);
        }
    }
}

int Log::addSink(Sink sink) {
    const int id = nextId_++;
    sinks_.push_back({id, std::move(sink)});
    return id;
}

void Log::removeSink(int id) {
    std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; });
}

LogCapture::LogCapture(Log& log)
    : log_(log), sinkId_(log.addSink([this](const LogLine& line) { lines_.push_back(line); })) {}

LogCapture::~LogCapture() { log_.removeSink(sinkId_); }

bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

bool LogCapture::containsSubstring(std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text.find(text) != std::string::npos; });
}

std::size_t LogCapture::count(std::string_view text) const {
    return static_cast<std::size_t>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

std::vector<std::string> LogCapture::errors() const {
    std::vector<std::string> out;
    for (const LogLine& l : lines_)
        if (l.channel == LogChannel::Error) out.push_back(l.text);
    return out;
}

}  // namespace yt
