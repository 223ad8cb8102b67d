/*
 * Plays a consent service whose replies arrive later through the main-thread queue, with outcomes
 * taken from settings. An update sets whether a form is available, a load sets the status and
 * hands out a form, and showing that form produces the answer that is stored in memory and in the
 * answer file. A kept answer outranks the configured status on later loads until it is reset.
 * Queued callbacks hold a bare pointer or reference to the module, so it must outlive them.
 */
#include "platform/services/Consent.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/FileReader.h"
#include "platform/core/FileWriter.h"
#include "platform/services/ServiceSettings.h"

namespace yt {

namespace {
// Also the only status accepted from the answer file. consentGiven() and the range check for
// `consent.status` use the number 3 itself, so all of them must change together.
constexpr int kObtained = 3;
}  // namespace

Consent& Consent::of(Engine& engine) { return engine.module<Consent>(); }

void Consent::registerSettings(ServiceSettings& s) {
    s.bind("consent.latency", settings_.latency);
    s.bind("consent.updateError", settings_.updateError);
    s.bind("consent.formAvailable", settings_.formAvailable);
    s.bind("consent.loadError", settings_.loadError);
    // Added by hand rather than bound because the range matters: 4 or -1 is refused with the
    // accepted values as the message, and the earlier status stays.
    s.add("consent.status", FieldType::of(Value::Kind::Int), [this](const Value& v) {
        auto i = v.asInt();
        if (!i || *i < 0 || *i > 3) return std::string("0, 1, 2 or 3");
        settings_.status = static_cast<int>(*i);
        return std::string();
    });
    s.bind("consent.showError", settings_.showError);
    s.bind("consent.showLatency", settings_.showLatency);
    s.bind("consent.waitForPerson", settings_.waitForPerson);
    s.add("consent.answer", FieldType::of(Value::Kind::String), [this](const Value& v) {
        const std::string* text = v.asString();
        if (!text || (*text != "consent" && *text != "refuse")) return std::string("\"consent\" or \"refuse\"");
        settings_.answer = *text;
        return std::string();
    });
    s.add("consent.reset", FieldType::of(Value::Kind::Bool), [this](const Value& v) {
        auto b = v.asBool();
        if (!b) return std::string("expected a boolean (true or false)");
        settings_.reset = *b;
        // Acts at once. If no answer file is set yet, only the state in memory is cleared, and
        // setAnswerFile() removes the file later because the flag is still set.
        if (*b) resetAnswer();
        return std::string();
    });
}

void Consent::setAnswerFile(std::filesystem::path file) {
    answerFile_ = std::move(file);
    if (settings_.reset)
        resetAnswer();
    else
        readAnswer();
}

void Consent::readAnswer() {
    std::error_code ec;
    if (answerFile_.empty() || !std::filesystem::exists(answerFile_, ec)) return;
    std::string text, why;
    const bool read = FileReader::read(answerFile_, FileReader::kSmallDocument, text, why);
    // Parsing without exceptions turns malformed text into a value that is not an object, so it
    // ends in the same error branch as a wrong field.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    const nlohmann::json* status = j.is_object() && j.contains("consentStatus") ? &j["consentStatus"] : nullptr;
    // Answers kept before the form offered a refusal were all agreements.
    const nlohmann::json* consent = j.is_object() && j.contains("consent") ? &j["consent"] : nullptr;
    // Only an answer given on the form is ever kept.
    if (!status || !status->is_number_integer() || status->get<std::int64_t>() != kObtained ||
        (consent && !consent->is_boolean())) {
        // Both {"consentStatus":2} and {"consentStatus":3,"consent":"yes"} end here. The state in
        // memory is left as it was and the file stays in place.
        engine_.log().error(fmt::format("Consent: the kept answer in {} cannot be read{}; the form will be shown again",
                                        answerFile_.string(), read ? "" : " (it " + why + ")"));
        return;
    }
    status_ = kObtained;
    consented_ = consent ? consent->get<bool>() : true;
    answerKept_ = true;
    privacyOptionsRequired_ = true;
}

void Consent::keepAnswer() {
    // Set before the file is considered, so the answer holds for the rest of this run even without
    // a file or when writing fails.
    answerKept_ = true;
    if (answerFile_.empty()) return;
    // Written beside and renamed: a crash never leaves half an answer.
    std::string why;
    if (!FileWriter::replace(answerFile_, nlohmann::json{{"consentStatus", kObtained}, {"consent", consented_}}.dump() + "\n", why))
        engine_.log().error(fmt::format("Consent: cannot keep the answer in {} ({}); the form will be shown again next time",
                                        answerFile_.string(), why));
}

void Consent::resetAnswer() {
    status_ = 0;
    answerKept_ = false;
    consented_ = false;
    privacyOptionsRequired_ = false;
    std::error_code ec;
    // A file that does not exist makes remove() return false with no error code, so only a real
    // failure is logged.
    if (!answerFile_.empty() && !std::filesystem::remove(answerFile_, ec) && ec)
        engine_.log().error(fmt::format("Consent: cannot forget the answer kept in {}", answerFile_.string()));
}

void Consent::answerForm(bool consent) {
    if (!pendingAnswer_) return;
    auto answer = std::move(pendingAnswer_);
    // Cleared before posting: a moved-from function has no guaranteed state, and formOnScreen()
    // must turn false at once so that a second press finds nothing to answer.
    pendingAnswer_ = nullptr;
    engine_.mainThread().post(0, [answer = std::move(answer), consent] { answer(consent); });
}

std::optional<FormError> Consent::errorOf(const std::string& message) const {
    if (message.empty()) return std::nullopt;
    return FormError{1, message};
}

void Consent::requestConsentInfoUpdate(const ConsentRequest& request,
                                       std::function<void(std::optional<FormError>)> done) {
    std::string line = fmt::format("update underAge={}", request.tagForUnderAgeOfConsent);
    if (request.debug) {
        line += fmt::format(" geography={} devices={}", request.debug->debugGeography,
                            request.debug->testDeviceHashedIds.size());
        // With two devices "a" and "b" and geography 1 the line reads "update underAge=false
        // geography=1 devices=2 a b".
        for (const std::string& d : request.debug->testDeviceHashedIds) line += " " + d;
    }
    requests_.push_back(line);
    lastRequest_ = request;
    // Error and availability are fixed when the request is made; changing the settings during the
    // latency does not alter this reply.
    const auto error = errorOf(settings_.updateError);
    const bool available = settings_.formAvailable;
    engine_.mainThread().post(settings_.latency, [this, error, available, done = std::move(done)] {
        // A failed update keeps the availability learned from an earlier one.
        if (!error) formAvailable_ = available;
        if (done) done(error);
    });
}

void Consent::loadConsentForm(std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> done) {
    requests_.push_back("load form");
    const auto error = errorOf(settings_.loadError);
    // A kept answer stands; only without one does the service ask again.
    const int status = answerKept_ ? kObtained : settings_.status;
    engine_.mainThread().post(settings_.latency, [this, error, status, done = std::move(done)] {
        // A failed load passes a null form and leaves the status untouched.
        if (error) {
            if (done) done(nullptr, error);
            return;
        }
        // A status of 3 configured without a kept answer stands for an answer
        // given before; `consent.answer` says which.
        if (!answerKept_ && status == kObtained) consented_ = settings_.answer == "consent";
        status_ = status;
        if (status == 2) privacyOptionsRequired_ = true;
        if (done) done(std::make_shared<ConsentForm>(*this), std::nullopt);
    });
}

void ConsentForm::show(std::function<void(std::optional<FormError>)> done) {
    Consent& c = service_;
    c.requests_.push_back("show form");
    const auto error = c.errorOf(c.settings_.showError);
    // Captures the service, not the form, so the caller may release the ConsentForm before the
    // answer comes. With a configured error the choice is ignored and only `done` hears of it.
    auto answer = [&c, error, done = std::move(done)](bool consent) {
        if (!error) {
            // Answered either way: the form is complete, and the choice is kept with it.
            c.status_ = kObtained;
            c.consented_ = consent;
            c.privacyOptionsRequired_ = true;
            // Must follow the assignment of consented_, which is the value written to the file.
            c.keepAnswer();
        }
        if (done) done(error);
    };
    // A configured error skips the wait and goes through the latency below, so the failure is
    // reported without anyone pressing a button.
    if (c.settings_.waitForPerson && !error) {
        c.pendingAnswer_ = std::move(answer);
        return;
    }
    // Without a window the setting stands for the person's press, read when
    // the answer comes.
    c.engine_.mainThread().post(c.settings_.showLatency,
                                [&c, answer = std::move(answer)] { answer(c.settings_.answer == "consent"); });
}

}  // namespace yt
