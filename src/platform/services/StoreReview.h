// StoreReview: the stand-in of the application store's in-app review service.
// A review client asks for a review flow (a handle, or an error code) and
// launches it (success, or an error code), each after a latency. Every request
// is recorded.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EngineModule.h"

namespace yt {

class Engine;
class ServiceSettings;

enum class ReviewErrorCode { NoError = 0, PlayStoreNotFound, ErrorRequestingFlow, ErrorLaunchingFlow, ErrorUnknown };
const char* reviewErrorName(ReviewErrorCode code);

// A granted review flow, good for one launch.
struct ReviewInfo {
    int serial = 0;
};

class StoreReview;

class ReviewClient {
public:
    explicit ReviewClient(StoreReview& service) : service_(service) {}
    void requestReviewFlow(std::function<void(std::shared_ptr<ReviewInfo>, ReviewErrorCode)> done);
    void launchReviewFlow(const std::shared_ptr<ReviewInfo>& info, std::function<void(ReviewErrorCode)> done);

private:
    StoreReview& service_;
};

class StoreReview final : public EngineModule {
public:
    struct Settings {
        double latency = 0.3;
        std::string requestError;  // "" or an error name such as "ErrorRequestingFlow"
        std::string launchError;
        bool waitForPerson = false;  // a launched flow stays on screen until closeReviewSheet() (the desktop)
    };

    explicit StoreReview(Engine& engine) : engine_(engine) {}
    static StoreReview& of(Engine& engine);
    Settings& settings() { return settings_; }
    void registerSettings(ServiceSettings& settings);

    std::shared_ptr<ReviewClient> createClient();
    const std::vector<std::string>& requests() const { return requests_; }
    int launches() const { return launches_; }
    // A launched review sheet waiting for the person in front of the screen.
    bool sheetOnScreen() const { return static_cast<bool>(pendingClose_); }
    void closeReviewSheet();

private:
    friend class ReviewClient;
    Engine& engine_;
    Settings settings_;
    std::vector<std::string> requests_;
    int serial_ = 0;
    int launches_ = 0;
    std::function<void()> pendingClose_;
};

}  // namespace yt
