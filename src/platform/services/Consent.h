// Consent: the stand-in of the consent-form service. A consent information
// update, a form load and a form show each answer after a latency, with an
// error or not as configured; the form load reports the consent status
// (0 not yet determined, 1 not required, 2 required, 3 obtained). The form
// offers two answers of equal weight, "Consent" and "Do not consent"; either
// completes it and leaves the status at 3 ("obtained" means answered, not
// agreed), and the choice is kept with it. The answer is kept in a file of
// the data folder, as a real service keeps it on the device: later runs
// report it from the start and load the form with it, so the form is not
// shown again until the answer is reset or the person asks for it through the
// privacy options. Every request is recorded.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/EngineModule.h"

namespace yt {

class Engine;
class ServiceSettings;

struct FormError {
    int code = 0;
    std::string message;
};

// Debug settings for testing consent: the geography (0 disabled, 1 EEA, 2 not
// EEA) and the hashed identifiers of test devices.
struct ConsentDebugSettings {
    int debugGeography = 0;
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequest {
    bool tagForUnderAgeOfConsent = false;
    std::optional<ConsentDebugSettings> debug;
};

class Consent;

class ConsentForm {
public:
    explicit ConsentForm(Consent& service) : service_(service) {}
    void show(std::function<void(std::optional<FormError>)> done);

private:
    Consent& service_;
};

class Consent final : public EngineModule {
public:
    struct Settings {
        double latency = 0.2;
        std::string updateError;  // "": the update succeeds
        bool formAvailable = true;
        std::string loadError;
        int status = 2;           // what a form load reports
        std::string showError;
        double showLatency = 1.5; // the user reading and answering the form
        std::string answer = "consent";  // what the person presses in a run without a window: "consent" or "refuse"
        bool waitForPerson = false;  // the form stays on screen until answerForm() (the desktop)
        bool reset = false;          // forget the kept answer, as a reset of the service's data would
    };

    explicit Consent(Engine& engine) : engine_(engine) {}
    static Consent& of(Engine& engine);
    Settings& settings() { return settings_; }
    void registerSettings(ServiceSettings& settings);
    // Where the answer is kept; read at once. Without a file nothing is kept.
    void setAnswerFile(std::filesystem::path file);
    // Forgets the kept answer: the status is not yet determined, and the next
    // form load reports the configured status again.
    void resetAnswer();

    void requestConsentInfoUpdate(const ConsentRequest& request, std::function<void(std::optional<FormError>)> done);
    // Whether a form can be loaded; known once an update has succeeded.
    bool isConsentFormAvailable() const { return formAvailable_; }
    void loadConsentForm(std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> done);
    // What the service knows now: the kept answer from the start of a run,
    // otherwise 0 until a form load reports the status.
    int consentStatus() const { return status_; }
    // The person answered the form with "Consent" (false before any answer
    // and after "Do not consent").
    bool consentGiven() const { return status_ == 3 && consented_; }
    // Consent applies to this person (a form was required, or an answer is
    // kept): the game offers the form again through its privacy options.
    bool privacyOptionsRequired() const { return privacyOptionsRequired_; }

    const std::vector<std::string>& requests() const { return requests_; }
    const std::optional<ConsentRequest>& lastRequest() const { return lastRequest_; }

    // A form shown while the service waits for a person: on screen until answered.
    bool formOnScreen() const { return static_cast<bool>(pendingAnswer_); }
    // The person's press on that form: "Consent" (true) or "Do not consent".
    void answerForm(bool consent);

private:
    friend class ConsentForm;
    std::optional<FormError> errorOf(const std::string& message) const;
    void readAnswer();
    void keepAnswer();

    Engine& engine_;
    Settings settings_;
    bool formAvailable_ = false;
    int status_ = 0;
    bool answerKept_ = false;
    bool consented_ = false;
    bool privacyOptionsRequired_ = false;
    std::filesystem::path answerFile_;
    std::vector<std::string> requests_;
    std::optional<ConsentRequest> lastRequest_;
    std::function<void(bool)> pendingAnswer_;
};

}  // namespace yt
