// WebDownload: the stand-in of the engine's web request for pictures. It
// answers after a latency with the decoded picture or an error text. Addresses
// are http or https; by default they are served from a mirror folder of the
// content (content/config/web/<host>/<path>), so that runs do not depend on the
// network; with no mirror set they are fetched for real, on a worker, and
// still answer at their latency (a headless run waits for the worker then, see
// MainThreadQueue); a download that takes longer than `timeout` seconds fails.
// Pictures are PNG or JPEG; one that claims more than 4096 by 4096 pixels is
// refused unread.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/core/Picture.h"
#include "platform/services/HttpWorkers.h"

namespace yt {

class Engine;
class ServiceSettings;

class WebDownload final : public EngineModule {
public:
    struct Settings {
        double latency = 0.4;
        std::string mirror = "config/web";  // content-relative folder; "" fetches from the network
        std::string failMatching;           // addresses containing this text fail
        std::string slowMatching;           // addresses containing this text take slowLatency
        double slowLatency = 2.0;
        double timeout = 15;  // seconds of real time a download from the network may take in all
    };

    explicit WebDownload(Engine& engine) : engine_(engine) {}
    static WebDownload& of(Engine& engine);
    Settings& settings() { return settings_; }
    void registerSettings(ServiceSettings& settings);
    void setContentFolder(std::filesystem::path folder) { contentFolder_ = std::move(folder); }
    const std::filesystem::path& contentFolder() const { return contentFolder_; }

    using Done = std::function<void(std::shared_ptr<Picture> picture, std::string error)>;
    void getPicture(const std::string& address, Done done);

    // Decodes PNG or JPEG bytes; nullptr with `error` set when they are not a
    // picture or claim an unreasonable size.
    static std::shared_ptr<Picture> decode(const std::string& bytes, const std::string& name, std::string& error);
    static constexpr int kMaxSide = 4096;

    const std::vector<std::string>& requests() const { return requests_; }

private:
    bool mirrorPath(const std::string& address, std::filesystem::path& out, std::string& error) const;
    void download(const std::string& address, double latency, Done done);

    Engine& engine_;
    Settings settings_;
    std::filesystem::path contentFolder_;
    std::vector<std::string> requests_;
    HttpWorkers workers_;  // last: joined before anything they were started for goes
};

}  // namespace yt
