#include "platform/services/Analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/FileReader.h"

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
    // Texts that are not UTF-8 are written with replacement characters, never dropped.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
    std::string why;
    if (appendWhole(file_, text, why)) {
        writeFailed_ = false;
        return;
    }
    // One line per run of failures (a full disk fails every append), not one per event.
    if (!writeFailed_)
        engine_.log().error(fmt::format("Analytics: cannot append to {} ({}); events are kept for this run only",
                                        file_.string(), why));
    writeFailed_ = true;
}

// The line goes in with one write, so a reader never sees half of it; a
// write cut short (a disk that filled) is taken back, so the next line does
// not join onto a piece of this one.
bool Analytics::appendWhole(const std::filesystem::path& file, const std::string& text, std::string& why) {
    why = FileReader::notARegularFile(file);
    if (!why.empty()) return false;
    // O_NONBLOCK: a FIFO put there since would wait for a reader for ever.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = FileReader::notARegularFile(file);
        if (why.empty()) why = "not a regular file";
        return false;
    }
    const ssize_t n = ::write(fd, text.data(), text.size());
    const int writeError = errno;
    bool ok = n == static_cast<ssize_t>(text.size());
    if (!ok) {
        why = n < 0 ? std::strerror(writeError) : std::strerror(ENOSPC);
        if (n > 0) {
            // Where this write ended (O_APPEND put it at the end then): taken
            // back only while it is still the end, so that a line another
            // game appended since is never cut.
            const off_t end = ::lseek(fd, 0, SEEK_CUR);
            struct stat now{};
            const bool last = end >= n && ::fstat(fd, &now) == 0 && now.st_size == end;
            if (!last || ::ftruncate(fd, end - n) != 0) why += "; the part written could not be taken back";
        }
    }
    if (::close(fd) != 0 && ok) {
        why = std::strerror(errno);
        ok = false;
    }
    return ok;
}

std::vector<AnalyticsEvent> Analytics::readLog(const std::filesystem::path& file, std::size_t& damaged, std::string& why) {
    damaged = 0;
    std::vector<AnalyticsEvent> events;
    std::string text;
    if (!FileReader::read(file, FileReader::kEventLog, text, why)) return events;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        // A last line without its line break is one a write did not finish.
        const bool whole = end != std::string::npos;
        if (!whole) end = text.size();
        const std::string_view line(text.data() + at, end - at);
        at = end + 1;
        if (line.empty()) continue;
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (!whole || !j.is_object() || !j.contains("event") || !j["event"].is_string()) {
            ++damaged;
            continue;
        }
        AnalyticsEvent e{j["event"].get<std::string>(), {}};
        if (const auto p = j.find("parameters"); p != j.end() && p->is_object())
            for (const auto& [k, v] : p->items()) e.parameters.emplace_back(k, v.is_string() ? v.get<std::string>() : v.dump());
        events.push_back(std::move(e));
    }
    return events;
}

}  // namespace yt
