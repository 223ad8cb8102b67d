/*
 * Connects the services to one engine: it registers their settings by name and tells them which
 * files and folders to use. Settings of the screen, the device and scene loading are added here
 * directly, as small setters that check the range and then call the engine's modules.
 */
#include "platform/services/StandInServices.h"

#include <functional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/services/AdService.h"
#include "platform/services/Analytics.h"
#include "platform/services/Consent.h"
#include "platform/services/Device.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/Screen.h"
#include "platform/services/ServiceSettings.h"
#include "platform/services/StoreReview.h"
#include "platform/services/WebDownload.h"

namespace yt {

namespace {
// The range is checked before the cast to int, and `apply` runs only for an accepted value. With a
// minimum of 1, a 0 changes nothing and returns "an integer from 1 to 1000000".
std::string intSetter(const Value& v, int minimum, const std::function<void(int)>& apply) {
    auto i = v.asInt();
    if (!i || *i < minimum || *i > 1'000'000) return "an integer from " + std::to_string(minimum) + " to 1000000";
    apply(static_cast<int>(*i));
    return {};
}
}  // namespace

// Should run before the remote configuration is first used, as its cache path is read only once.
void StandInServices::install(Engine& engine, const std::filesystem::path& dataFolder,
                              const std::filesystem::path& contentFolder, const std::filesystem::path& cacheFolder) {
    ServiceSettings& settings = ServiceSettings::of(engine);
    Consent& consent = Consent::of(engine);
    consent.registerSettings(settings);
    consent.setAnswerFile(dataFolder / "consent.json");
    AdService::of(engine).registerSettings(settings);
    RemoteConfig& remote = RemoteConfig::of(engine);
    remote.registerSettings(settings);
    remote.setFolders(contentFolder, (cacheFolder.empty() ? dataFolder : cacheFolder) / "remote-config.json");
    StoreReview::of(engine).registerSettings(settings);
    WebDownload& web = WebDownload::of(engine);
    web.registerSettings(settings);
    web.setContentFolder(contentFolder);
    Analytics::of(engine).setLogFile(dataFolder / "analytics.jsonl");
    // `setSize` takes both dimensions, so each setter passes the present value of the other, read
    // when the setting is applied.
    settings.add("screen.width", FieldType::of(Value::Kind::Int), [&engine](const Value& v) {
        return intSetter(v, 1, [&](int w) { Screen::of(engine).setSize(w, Screen::of(engine).height()); });
    });
    settings.add("screen.height", FieldType::of(Value::Kind::Int), [&engine](const Value& v) {
        return intSetter(v, 1, [&](int h) { Screen::of(engine).setSize(Screen::of(engine).width(), h); });
    });
    settings.add("device.memoryMB", FieldType::of(Value::Kind::Int), [&engine](const Value& v) {
        return intSetter(v, 1, [&](int mb) { Device::of(engine).setSystemMemoryMB(mb); });
    });
    settings.add("scenes.backgroundLoadTime", FieldType::of(Value::Kind::Float), [&engine](const Value& v) {
        auto d = v.asFloat();
        // Both ends, 0 and 60, are accepted. The returns name `std::string` because a lambda's
        // return type is deduced and must agree.
        if (!d || *d < 0 || *d > 60) return std::string("a number of seconds from 0 to 60");
        engine.scenes().setBackgroundLoadTime(*d);
        return std::string();
    });
}

}  // namespace yt
