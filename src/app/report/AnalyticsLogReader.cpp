/*
 * Cuts a stream into lines from fixed-size blocks, parses those that are neither blank nor too
 * long, and hands the sound ones to the handler in log order. readFile checks and opens the path,
 * then leaves the work to read, which calls parse. One LogEvent is reused for the whole run, so a
 * handler must copy what it wants to keep. The counters run on over the reader's life.
 */
#include "app/report/AnalyticsLogReader.h"

#include <cstring>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

namespace yt::report {

const std::string& LogEvent::parameter(const std::string& key) const {
    // Static, because the result is a reference and must outlive the call.
    static const std::string none;
    for (const auto& [k, v] : parameters)
        if (k == key) return v;
    return none;
}

bool AnalyticsLogReader::parse(const std::string& line, LogEvent& event) {
    // With exceptions off, bad JSON yields a discarded value, which fails the object test below.
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (!j.is_object()) return false;
    const auto name = j.find("event");
    if (name == j.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) return false;
    event.name = name->get<std::string>();
    event.utc.clear();
    if (const auto utc = j.find("utc"); utc != j.end() && utc->is_string()) event.utc = utc->get<std::string>();
    event.parameters.clear();
    if (const auto params = j.find("parameters"); params != j.end()) {
        if (!params->is_object()) return false;
        // Numbers are kept as their JSON text, so 12 becomes "12"; a boolean, null or nested value
        // damages the whole line.
        for (const auto& [k, v] : params->items()) {
            if (v.is_string())
                event.parameters.emplace_back(k, v.get<std::string>());
            else if (v.is_number())
                event.parameters.emplace_back(k, v.dump());
            else
                return false;
        }
    }
    return true;
}

void AnalyticsLogReader::read(std::istream& in, const Handler& handler) {
    LogEvent event;
    std::string line;  // the line being gathered, never longer than kMaxLine
    bool tooLong = false;
    const auto finish = [&] {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (tooLong || line.find_first_not_of(" \t") != std::string::npos) {  // blank lines are no events
            if (!tooLong && parse(line, event)) {
                ++events_;
                handler(event);
            } else {
                ++damaged_;
            }
        }
        line.clear();
        tooLong = false;
    };
    // Read in blocks, so that a line without an end cannot grow without bound.
    std::vector<char> block(256 * 1024);
    while (in) {
        // The last, short block fails the stream, but gcount still tells how many bytes arrived.
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        const char* p = block.data();
        const char* end = p + got;
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            const char* stop = nl ? nl : end;
            const auto n = static_cast<std::size_t>(stop - p);
            // With 65000 bytes held, a further 1000 would pass 65536, so the line is marked and
            // the rest of it dropped.
            if (!tooLong && line.size() + n <= kMaxLine) line.append(p, n);
            else tooLong = true;
            if (!nl) break;
            finish();
            p = nl + 1;
        }
    }
    // An overlong first piece leaves the line empty, hence the second test.
    if (!line.empty() || tooLong) finish();  // the last line, without its end
}

bool AnalyticsLogReader::readFile(const std::filesystem::path& file, const Handler& handler, std::string& error) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status)) {
        error = "there is no analytics log at " + file.string();
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = file.string() + " is not a regular file";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file.string();
        return false;
    }
    read(in, handler);
    return true;
}

}  // namespace yt::report
