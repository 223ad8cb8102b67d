/*
 * Plays an in-app review whose outcome is chosen by settings. A client requests a flow, gets a
 * handle or an error code through the main-thread queue, and passes the handle to a launch. The
 * client holds only a reference to its service and works on the service's settings, counters and
 * request log, so the service must outlive it. With waitForPerson set, a launch that would succeed
 * is parked in pendingClose_ until closeReviewSheet releases it.
 */
#include "platform/services/StoreReview.h"

#include "platform/core/Engine.h"
#include "platform/services/ServiceSettings.h"

namespace yt {

namespace {
constexpr ReviewErrorCode kCodes[] = {ReviewErrorCode::NoError, ReviewErrorCode::PlayStoreNotFound,
                                      ReviewErrorCode::ErrorRequestingFlow, ReviewErrorCode::ErrorLaunchingFlow,
                                      ReviewErrorCode::ErrorUnknown};

// Empty text and unknown names both give NoError, so a caller that must tell them apart has to
// check for empty text itself.
ReviewErrorCode codeOf(const std::string& name) {
    for (ReviewErrorCode c : kCodes)
        if (name == reviewErrorName(c)) return c;
    return ReviewErrorCode::NoError;
}
}  // namespace

const char* reviewErrorName(ReviewErrorCode code) {
    switch (code) {
        case ReviewErrorCode::NoError: return "NoError";
        case ReviewErrorCode::PlayStoreNotFound: return "PlayStoreNotFound";
        case ReviewErrorCode::ErrorRequestingFlow: return "ErrorRequestingFlow";
        case ReviewErrorCode::ErrorLaunchingFlow: return "ErrorLaunchingFlow";
        case ReviewErrorCode::ErrorUnknown: return "ErrorUnknown";
    }
    // Reached only by a value outside the enumeration, such as one made by a cast.
    return "ErrorUnknown";
}

StoreReview& StoreReview::of(Engine& engine) { return engine.module<StoreReview>(); }

void StoreReview::registerSettings(ServiceSettings& s) {
    s.bind("review.latency", settings_.latency);
    s.bind("review.waitForPerson", settings_.waitForPerson);
    for (auto [name, field] : {std::pair{"review.requestError", &settings_.requestError},
                               std::pair{"review.launchError", &settings_.launchError}}) {
        std::string* target = field;  // a structured binding cannot be captured (clang 14)
        s.add(name, FieldType::of(Value::Kind::String), [field = target](const Value& v) {
            const std::string* text = v.asString();
            // Non-empty text that maps to NoError is refused, which covers misspelt names and also
            // "NoError" itself; success is asked for with empty text.
            if (!text || (!text->empty() && codeOf(*text) == ReviewErrorCode::NoError))
                return std::string("\"\" or an error name: PlayStoreNotFound, ErrorRequestingFlow, ErrorLaunchingFlow, "
                                   "ErrorUnknown");
            *field = *text;
            return std::string();
        });
    }
}

std::shared_ptr<ReviewClient> StoreReview::createClient() {
    requests_.push_back("create client");
    return std::make_shared<ReviewClient>(*this);
}

void ReviewClient::requestReviewFlow(std::function<void(std::shared_ptr<ReviewInfo>, ReviewErrorCode)> done) {
    StoreReview& s = service_;
    s.requests_.push_back("request flow");
    // The outcome is fixed at the time of the request, so changing requestError during the latency
    // does not alter an answer already posted.
    const ReviewErrorCode error = codeOf(s.settings_.requestError);
    const int serial = ++s.serial_;
    s.engine_.mainThread().post(s.settings_.latency, [error, serial, done = std::move(done)] {
        if (!done) return;
        if (error != ReviewErrorCode::NoError)
            done(nullptr, error);
        else
            done(std::make_shared<ReviewInfo>(ReviewInfo{serial}), ReviewErrorCode::NoError);
    });
}

void StoreReview::closeReviewSheet() {
    if (!pendingClose_) return;
    auto finish = std::move(pendingClose_);
    // A moved-from std::function has an unspecified state, so it is cleared explicitly for
    // sheetOnScreen to turn false. Doing this before the post also lets a callback that launches
    // again park its own sheet.
    pendingClose_ = nullptr;
    engine_.mainThread().post(0, std::move(finish));
}

void ReviewClient::launchReviewFlow(const std::shared_ptr<ReviewInfo>& info, std::function<void(ReviewErrorCode)> done) {
    StoreReview& s = service_;
    s.requests_.push_back("launch flow");
    ReviewErrorCode error = codeOf(s.settings_.launchError);
    // A null handle overrides the configured outcome, so launching with what a failed request
    // handed back answers ErrorLaunchingFlow.
    if (!info) error = ReviewErrorCode::ErrorLaunchingFlow;
    auto finish = [&s, error, done = std::move(done)] {
        // A launch is counted when it finishes, not when it is asked for, so a parked sheet is not
        // yet included.
        if (error == ReviewErrorCode::NoError) ++s.launches_;
        if (done) done(error);
    };
    // A launch set to fail does not wait for a person; it answers after the latency.
    if (s.settings_.waitForPerson && error == ReviewErrorCode::NoError) {
        s.pendingClose_ = std::move(finish);
        return;
    }
    s.engine_.mainThread().post(s.settings_.latency, std::move(finish));
}

}  // namespace yt
