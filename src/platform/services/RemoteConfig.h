// RemoteConfig: the stand-in of the remote configuration service.
//
// Its values come from a JSON document (an object of keys to values): a file,
// by default content/config/remote.json, or an http(s) address. A fetch
// answers after `fetchLatency` of real time either way: a network fetch runs
// on a worker, and a headless run waits for it at that moment (see
// MainThreadQueue), so it comes at the same virtual time in every run. A
// fetch that takes longer than `timeout` seconds fails. The values
// last fetched, with the time of the fetch, are kept in the data folder; they
// are what the service holds at the next start, and a fetch made while they
// are younger than the cache expiration answers from them without reading the
// document again. A document that cannot be read or does not parse makes the
// fetch fail with an error line; it never stops the game.
//
// The dependency check, the fetch result and the activation can be set to fail
// (services.json, or `service` in scripts). Every request is recorded.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/services/HttpWorkers.h"
#include "platform/services/RemoteDefaults.h"
#include "platform/services/RemoteValue.h"

namespace yt {

class Engine;
class ServiceSettings;

enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};
const char* dependencyStatusName(DependencyStatus status);

enum class FetchStatus { Succeeded, Failed, Cancelled };

// A finished fetch, as the service hands it back.
struct FetchTask {
    FetchStatus status = FetchStatus::Succeeded;
    bool isCompleted = true;
    bool fromCache = false;
};

class RemoteConfig final : public EngineModule {
public:
    struct Settings {
        std::string dependencyStatus = "Available";  // or a name of DependencyStatus
        std::string source = "config/remote.json";   // content-relative file, or an http(s) address
        std::string fetchResult = "success";         // "success", "failure" or "cancelled"
        std::string activateError;                   // "": activation succeeds
        double latency = 0.2;
        double fetchLatency = 0.6;
        double timeout = 10;  // seconds of real time an http(s) fetch may take in all
    };

    explicit RemoteConfig(Engine& engine) : engine_(engine) {}
    static RemoteConfig& of(Engine& engine);
    Settings& settings() { return settings_; }
    void registerSettings(ServiceSettings& settings);
    // Where relative sources are found, and where fetched values are kept.
    void setFolders(std::filesystem::path contentFolder, std::filesystem::path cacheFile);

    void checkAndFixDependencies(std::function<void(DependencyStatus)> done);
    void setDefaults(const RemoteDefaults& defaults, std::function<void()> done);
    void fetch(std::chrono::seconds cacheExpiration, std::function<void(FetchTask)> done);
    void activate(std::function<void(bool activated, std::optional<std::string> error)> done);
    RemoteValue getValue(const std::string& key) const;

    const std::vector<std::string>& requests() const { return requests_; }
    // Whether the fetched values in force are those of the cache (an earlier
    // run's fetch) rather than of a document read in this run.
    bool activeFromCache() const { return activeFromCache_; }

    using Values = std::map<std::string, std::string>;
    // Reads a remote configuration document (a JSON object of keys and
    // values); false with `error` set when it cannot (printable: the document
    // may come from anywhere).
    static bool parseDocument(const std::string& text, Values& out, std::string& error);

private:
    void loadCache();
    void saveCache(const Values& values);
    void fetchFromNetwork(const std::string& address, std::function<void(FetchTask)> done);
    void finishFetch(const std::string& where, bool read, const std::string& text, std::function<void(FetchTask)> done);
    bool cacheIsFresh(std::chrono::seconds cacheExpiration) const;

    Engine& engine_;
    Settings settings_;
    std::filesystem::path contentFolder_;
    std::filesystem::path cacheFile_;
    bool cacheLoaded_ = false;
    Values defaults_;
    Values fetched_;
    Values active_;
    bool hasFetched_ = false;
    bool fetchedFromCache_ = false;
    bool activeFromCache_ = false;
    std::optional<std::int64_t> fetchedAt_;  // UTC seconds of the values in the cache
    std::vector<std::string> requests_;
    HttpWorkers workers_;  // last: joined before anything they were started for goes
};

}  // namespace yt
