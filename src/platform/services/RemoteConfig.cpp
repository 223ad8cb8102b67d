/*
 * Carries remote values through two stages: a fetch fills `fetched_`, `activate` copies that into
 * `active_`, and `getValue` looks in `active_` before `defaults_`. Documents from a file and from
 * the network both end in `finishFetch`, which parses them, stamps the time and writes the cache.
 * The cache file is read once, by the first `setDefaults` or `fetch`, so the folders have to be
 * set before either. Callbacks are not run inside the call that takes them; they go through the
 * engine's main thread queue after a configured latency.
 */
#include "platform/services/RemoteConfig.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/FileReader.h"
#include "platform/core/FileWriter.h"
#include "platform/services/AddressOpener.h"
#include "platform/services/HttpClient.h"
#include "platform/services/ServiceSettings.h"

namespace yt {

namespace {
// An address as a line may show it: without the user and password it may
// carry, and not more than a few hundred characters.
std::string shownAddress(const std::string& address) {
    std::string shown = address;
    if (const std::size_t scheme = shown.find("://"); scheme != std::string::npos) {
        const std::size_t host = scheme + 3;
        const std::size_t end = shown.find_first_of("/?#", host);
        // Searching backwards finds the last "@" of the host part, so a password that itself holds
        // an "@" goes whole. The check against `host` matters for an "@" before the scheme, where
        // the unsigned length to erase would wrap around.
        const std::size_t at = shown.rfind('@', end == std::string::npos ? std::string::npos : end);
        if (at != std::string::npos && at >= host) shown.erase(host, at + 1 - host);
    }
    return FileReader::quoted(shown);
}

// "http://" or "https://" in any case: meant as an address, never a file name.
bool namesAnAddress(const std::string& source) {
    std::string lower = source.substr(0, 8);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

// Searched to turn a setting's text back into a status. A status added to the enum must be added
// here too, or the setting refuses its name.
constexpr DependencyStatus kStatuses[] = {
    DependencyStatus::Available,           DependencyStatus::UnavailableDisabled,
    DependencyStatus::UnavailableInvalid,  DependencyStatus::UnavailableMissing,
    DependencyStatus::UnavailablePermission, DependencyStatus::UnavailableUpdating,
    DependencyStatus::UnavailableUpdaterequired, DependencyStatus::UnavailableOther,
};

std::int64_t utcSeconds(const Time& time) {
    return std::chrono::duration_cast<std::chrono::seconds>(time.utcNow().time_since_epoch()).count();
}

// Deeper documents are not configuration; refusing them keeps the parser's recursion bounded.
constexpr int kMaxDepth = 64;
// Bounds network answers only; files are read under the limit of `FileReader::kDocument`.
constexpr std::size_t kMaxDocumentBytes = 1024 * 1024;
// How much longer than its own timeout a headless run waits for a network
// fetch before it gives up on the worker.
constexpr double kAnswerGraceSeconds = 2;
}  // namespace

// These texts are also the accepted values of "remote.dependencyStatus", so changing one changes
// what configuration files must say.
const char* dependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "UnavailableOther";
}

RemoteConfig& RemoteConfig::of(Engine& engine) { return engine.module<RemoteConfig>(); }

// The setters keep `this` or references to fields of `settings_`, so this object must outlive
// their use. Each returns an empty text once applied, or what it expected, and then leaves the
// setting as it was.
void RemoteConfig::registerSettings(ServiceSettings& s) {
    s.add("remote.dependencyStatus", FieldType::of(Value::Kind::String), [this](const Value& v) {
        const std::string* name = v.asString();
        for (DependencyStatus st : kStatuses)
            if (name && *name == dependencyStatusName(st)) {
                settings_.dependencyStatus = *name;
                return std::string();
            }
        return std::string("\"Available\" or an unavailable status such as \"UnavailableMissing\"");
    });
    s.bind("remote.source", settings_.source);
    s.add("remote.fetchResult", FieldType::of(Value::Kind::String), [this](const Value& v) {
        const std::string* r = v.asString();
        if (!r || (*r != "success" && *r != "failure" && *r != "cancelled"))
            return std::string("\"success\", \"failure\" or \"cancelled\"");
        settings_.fetchResult = *r;
        return std::string();
    });
    s.bind("remote.activateError", settings_.activateError);
    s.bind("remote.latency", settings_.latency);
    s.bind("remote.fetchLatency", settings_.fetchLatency);
    s.bindLimit("remote.timeout", settings_.timeout, 600);
}

// Has to come before the first `setDefaults` or `fetch`: the cache is read only once, so a path
// set later is written to but not read. An empty `cacheFile` turns the cache off.
void RemoteConfig::setFolders(std::filesystem::path contentFolder, std::filesystem::path cacheFile) {
    contentFolder_ = std::move(contentFolder);
    cacheFile_ = std::move(cacheFile);
}

void RemoteConfig::loadCache() {
    if (cacheLoaded_) return;
    // Set before anything can fail, so a broken cache is reported once, and a later call cannot
    // put old values over those fetched in this run.
    cacheLoaded_ = true;
    if (cacheFile_.empty()) return;
    std::error_code ec;
    // No cache is the normal first start and gets no error line. The link itself is examined, not
    // its target, so a dangling link goes on to the read instead of passing for a first start.
    if (!std::filesystem::exists(std::filesystem::symlink_status(cacheFile_, ec))) return;
    std::string text, why;
    if (!FileReader::read(cacheFile_, FileReader::kDocument, text, why)) {
        engine_.log().error(fmt::format("Remote configuration: the cache {} cannot be read (it {}); starting without it",
                                        cacheFile_.string(), why));
        return;
    }
    try {
        const auto j = nlohmann::json::parse(text);
        // Filled apart from the members: a missing key or a value that is not text throws before
        // `fetchedAt_` or the maps are touched, so a bad cache is not half loaded.
        Values values;
        for (const auto& [k, v] : j.at("values").items()) values[k] = v.get<std::string>();
        fetchedAt_ = j.at("fetchedAt").get<std::int64_t>();
        // What was fetched last is what the service holds at start, as a real one would.
        active_ = fetched_ = std::move(values);
        // Lets `activate` succeed without a fetch in this run; as both maps are equal then, it
        // reports no change.
        hasFetched_ = true;
        fetchedFromCache_ = activeFromCache_ = true;
    } catch (const std::exception& e) {
        engine_.log().error(fmt::format("Remote configuration: the cache {} cannot be read ({}); starting without it",
                                        cacheFile_.string(), HttpClient::printable(e.what())));
    }
}

// `fetchedAt_` must hold a time, since it is dereferenced unchecked; `finishFetch` sets it just
// before calling.
void RemoteConfig::saveCache(const Values& values) {
    if (cacheFile_.empty()) return;
    nlohmann::json j;
    j["fetchedAt"] = *fetchedAt_;
    j["values"] = values;
    std::error_code made;
    // The error code is not looked at here: if the folder could not be made, the write below fails
    // and reports it.
    std::filesystem::create_directories(cacheFile_.parent_path(), made);  // the cache folder is made on first use
    // Written beside and renamed: a crash never leaves half a cache.
    std::string why;
    if (!FileWriter::replace(cacheFile_, j.dump(2) + "\n", why))
        engine_.log().error(fmt::format("Remote configuration: cannot keep the fetched values in {} ({})",
                                        cacheFile_.string(), why));
}

// The status is settled at the call, so a setting changed during the latency affects the next
// check only. Text that matches no name leaves it at `Available`.
void RemoteConfig::checkAndFixDependencies(std::function<void(DependencyStatus)> done) {
    requests_.push_back("check dependencies");
    DependencyStatus status = DependencyStatus::Available;
    for (DependencyStatus st : kStatuses)
        if (settings_.dependencyStatus == dependencyStatusName(st)) status = st;
    engine_.mainThread().post(settings_.latency, [status, done = std::move(done)] {
        if (done) done(status);
    });
}

// Merges into the defaults already held: a key given again is replaced, others stay. The new
// defaults answer `getValue` at once, before `done` runs.
void RemoteConfig::setDefaults(const RemoteDefaults& defaults, std::function<void()> done) {
    requests_.push_back(fmt::format("set defaults ({} keys)", defaults.size()));
    loadCache();
    for (const auto& [key, value] : defaults.entries()) defaults_[key] = RemoteDefaults::asText(value);
    engine_.mainThread().post(settings_.latency, [done = std::move(done)] {
        if (done) done();
    });
}

// The cases are tried in order: a forced result, a fresh cache, a network address, a malformed
// address, then a file. `done` may be empty.
void RemoteConfig::fetch(std::chrono::seconds cacheExpiration, std::function<void(FetchTask)> done) {
    requests_.push_back(fmt::format("fetch expiration={}s", cacheExpiration.count()));
    loadCache();
    // Tested before the cache, so that fresh values cannot hide a configured failure. `fetched_`
    // keeps what it held.
    if (settings_.fetchResult != "success") {
        const FetchStatus status = settings_.fetchResult == "failure" ? FetchStatus::Failed : FetchStatus::Cancelled;
        engine_.mainThread().post(settings_.fetchLatency, [status, done = std::move(done)] {
            if (done) done(FetchTask{status, true, false});
        });
        return;
    }
    if (cacheIsFresh(cacheExpiration)) {
        requests_.push_back("fetch answered from the cache");
        engine_.mainThread().post(settings_.fetchLatency, [this, done = std::move(done)] {
            hasFetched_ = true;
            fetchedFromCache_ = true;
            if (done) done(FetchTask{FetchStatus::Succeeded, true, true});
        });
        return;
    }
    const std::string source = settings_.source;
    if (AddressOpener::isWebAddress(source)) return fetchFromNetwork(source, std::move(done));
    // Without this case a malformed address would be looked up as a file name under the content
    // folder.
    if (namesAnAddress(source)) {
        engine_.log().error(fmt::format("Remote configuration: {} is not an address that can be fetched (one with a "
                                        "host, at most 4096 characters, no spaces); the fetch fails",
                                        shownAddress(source)));
        engine_.mainThread().post(settings_.fetchLatency, [done = std::move(done)] {
            if (done) done(FetchTask{FetchStatus::Failed, true, false});
        });
        return;
    }
    const std::filesystem::path file = std::filesystem::path(source).is_absolute() ? std::filesystem::path(source)
                                                                                    : contentFolder_ / source;
    // The file is read at the call and only the answer waits, so a change to the file during the
    // latency is not seen.
    std::string text, why;
    const bool read = FileReader::read(file, FileReader::kDocument, text, why);
    if (!read) engine_.log().error(fmt::format("Remote configuration: cannot read {} (it {})", file.string(), why));
    engine_.mainThread().post(settings_.fetchLatency, [this, where = file.string(), read, body = std::move(text),
                                                       done = std::move(done)]() mutable {
        finishFetch(where, read, body, std::move(done));
    });
}

// With values fetched at second 1000 and an expiration of 600 s, second 1500 gives an age of 500,
// which is fresh; at second 1600 the age is 600, which is not.
bool RemoteConfig::cacheIsFresh(std::chrono::seconds cacheExpiration) const {
    if (!fetchedAt_) return false;
    const std::int64_t now = utcSeconds(engine_.time());
    // Values from the future (a clock set back) are not fresh. The age is
    // taken in unsigned arithmetic: a stored time far in the past must not
    // overflow into a small age.
    if (now < *fetchedAt_ || cacheExpiration.count() <= 0) return false;
    const std::uint64_t age = static_cast<std::uint64_t>(now) - static_cast<std::uint64_t>(*fetchedAt_);
    return age < static_cast<std::uint64_t>(cacheExpiration.count());
}

void RemoteConfig::fetchFromNetwork(const std::string& address, std::function<void(FetchTask)> done) {
    // The worker fills `result` and readies the ticket; the answer reads it on
    // the main thread at the fetch's latency, or the fallback fails the fetch
    // when the worker has not answered well past its timeout.
    auto result = std::make_shared<HttpResult>();
    auto cancellation = std::make_shared<HttpClient::Cancellation>();
    // With the default timeout of 10 s this is 12 s, which leaves the worker time to report its
    // own timeout first.
    const double bound = settings_.timeout + kAnswerGraceSeconds;
    auto ticket = engine_.mainThread().expect(
        settings_.fetchLatency, bound,
        [this, address, result, done] {
            if (!result->ok)
                engine_.log().error(fmt::format("Remote configuration: cannot fetch {}: {}", shownAddress(address),
                                                FileReader::quoted(result->error)));
            finishFetch(address, result->ok, result->body, done);
        },
        [this, address, cancellation, bound, done] {
            cancellation->cancel();
            engine_.log().error(
                fmt::format("Remote configuration: no answer from {} within {} s; the fetch fails", shownAddress(address),
                            bound));
            finishFetch(address, false, {}, done);
        });
    // Started last, because the worker's callback needs the ticket. It must store the result
    // before `ready()`, which lets the main thread read it.
    workers_.start(address, {kMaxDocumentBytes, settings_.timeout}, cancellation,
                   [result, ticket](HttpResult r) {
                       *result = std::move(r);
                       ticket->ready();
                   });
}

// `out` is written only after all checks pass, so it is untouched on failure. It is not cleared
// first.
bool RemoteConfig::parseDocument(const std::string& text, Values& out, std::string& error) {
    bool tooDeep = false;
    // The depth counts the containers around a value: in {"a":{"b":1}} the 1 is at depth 2. Once
    // the flag is set, everything that follows is refused as well.
    nlohmann::json::parser_callback_t guard = [&](int d, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (d > kMaxDepth) tooDeep = true;
        return !tooDeep;
    };
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text, guard);
    } catch (const nlohmann::json::exception& e) {
        // A syntax error, or a number beyond what a double holds (out_of_range).
        // The message quotes what was last read, which may be any bytes at all.
        error = e.what();
        // Cuts the library's leading tag: "[json.exception.parse_error.101] parse error" becomes
        // "parse error".
        if (auto p = error.find("] "); p != std::string::npos) error = error.substr(p + 2);
        error = HttpClient::printable(error);
        return false;
    }
    // Comes before the object check, since refused events can drop the outer object too and the
    // wrong reason would be given.
    if (tooDeep) {
        error = fmt::format("it nests deeper than {} levels", kMaxDepth);
        return false;
    }
    if (!doc.is_object()) {
        error = "it is not an object of keys and values";
        return false;
    }
    // {"a":5,"b":null,"c":{"d":true}} gives "5", "" and {"d":true} as texts. Strings are taken
    // directly because `dump` would put quotes around them.
    for (const auto& [key, value] : doc.items()) {
        // The service keeps every value as text; a nested object (the
        // cross-promotion data, say) is kept as its JSON text.
        if (value.is_string())
            out[key] = value.get<std::string>();
        else if (value.is_null())
            out[key] = "";
        else
            out[key] = value.dump();
    }
    return true;
}

// When `read` is false the caller has already logged the reason, so only the callback is told.
void RemoteConfig::finishFetch(const std::string& where, bool read, const std::string& text,
                               std::function<void(FetchTask)> done) {
    if (!read) {
        if (done) done(FetchTask{FetchStatus::Failed, true, false});
        return;
    }
    Values values;
    std::string why;
    if (!parseDocument(text, values, why)) {
        engine_.log().error(fmt::format("Remote configuration: {} is not a valid document ({}); the fetch fails",
                                        shownAddress(where), FileReader::quoted(why)));
        if (done) done(FetchTask{FetchStatus::Failed, true, false});
        return;
    }
    // Reached only with a parsed document, so a failed fetch keeps the earlier values, their time
    // and the cache file. The time must be set before `saveCache`, which stores it; a failed save
    // is logged but the fetch still succeeds.
    fetched_ = std::move(values);
    hasFetched_ = true;
    fetchedFromCache_ = false;
    fetchedAt_ = utcSeconds(engine_.time());
    saveCache(fetched_);
    if (done) done(FetchTask{FetchStatus::Succeeded, true, false});
}

void RemoteConfig::activate(std::function<void(bool, std::optional<std::string>)> done) {
    requests_.push_back("activate");
    std::optional<std::string> error;
    if (!settings_.activateError.empty()) error = settings_.activateError;
    // The error is fixed at the call, but the values are taken when the latency ends, so a fetch
    // that finishes in between is included. Until then `getValue` answers from the old ones.
    engine_.mainThread().post(settings_.latency, [this, error, done = std::move(done)] {
        bool changed = false;
        // With nothing fetched or cached this reports no change and no error. The comparison has
        // to precede the copy; activating the same values twice gives false the second time.
        if (!error && hasFetched_) {
            changed = active_ != fetched_;
            active_ = fetched_;
            activeFromCache_ = fetchedFromCache_;
        }
        if (done) done(changed, error);
    });
}

// A remote value wins even when it is empty, as a null in the document is. An unknown key gives
// empty text with the source `Static`. The cache is not loaded here, so cached values appear only
// after the first `setDefaults` or `fetch`.
RemoteValue RemoteConfig::getValue(const std::string& key) const {
    if (auto it = active_.find(key); it != active_.end()) return {it->second, RemoteValue::Source::Remote};
    if (auto it = defaults_.find(key); it != defaults_.end()) return {it->second, RemoteValue::Source::Default};
    return {};
}

}  // namespace yt
