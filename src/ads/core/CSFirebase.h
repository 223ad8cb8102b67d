// CSFirebase: the layer's side of the remote configuration and analytics
// services. Not a component: the engine makes it on first use and keeps it
// for the run, as it keeps the services. It
// hands the service the defaults of the seventeen keys, fetches and activates
// the remote values, writes them into the facade and the components that own
// them, raises the app-open start flag, and gates the analytics events.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/EngineModule.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/RemoteDefaults.h"

namespace yt {

class Engine;

class CSFirebase final : public EngineModule {
public:
    explicit CSFirebase(Engine& engine) : engine_(engine) {}

    // The one CSFirebase of `engine`'s run.
    static CSFirebase& of(Engine& engine);

    void InitializeFirebase();
    bool canUseFirebase() const { return _FirebaseOkToUse; }

    void logSimpleEvent(const std::string& eventName);
    // An absent parameter name, or an empty value, records the bare event.
    void logParameterizedEvent(const std::string& eventName, const std::optional<std::string>& parameterName,
                               const std::string& parameterValue);

    std::int64_t getRemoteLong(const std::string& key, std::int64_t DefaultValue);
    bool getRemoteValuebool(const std::string& key, bool DefaultValue);
    double getValueDouble(const std::string& key, double DefaultValue);
    std::string getValueString(const std::string& key, const std::string& DefaultValue);

    void addCustomRemoteValuesToDefaults(const std::function<void(RemoteDefaults&)>& customRemoteValuesFuntion);

    // The collection handed to the service (nothing until the dependency check passed).
    const RemoteDefaults* defaultsCollection() const { return defaults.get(); }

private:
    void log(const std::string& msg);
    // The two gates of every event: analytics switched on, and the service ready.
    bool eventsAllowed();
    void onDependencies(DependencyStatus status);
    void onDefaultsSet();
    void onFetched(FetchTask task);
    void FetchComplete(const FetchTask& fetchTask);

    Engine& engine_;
    std::unique_ptr<RemoteDefaults> defaults;
    bool _FirebaseOkToUse = false;
};

}  // namespace yt
