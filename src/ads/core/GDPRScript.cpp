/*
 * Runs the consent sequence as a chain of asynchronous callbacks: request the consent information,
 * load a form if one is available, show it if the status calls for it, then load again once it has
 * been answered. An error at any step is logged and ends the chain. Each callback carries a Ref to
 * the component and checks it before use, so a reply that finds it empty does nothing.
 */
#include "ads/core/GDPRScript.h"

#include "platform/core/Engine.h"
#include "platform/services/Consent.h"

namespace yt {

void GDPRScript::start() {
    ConsentDebugSettings debug;
    debug.debugGeography = 1;  // the European Economic Area
    debug.testDeviceHashedIds = {kTestDeviceHashedId};
    ConsentRequest request;
    request.tagForUnderAgeOfConsent = false;
    request.debug = debug;
    Consent::of(engine()).requestConsentInfoUpdate(request, [self = Ref<GDPRScript>(this)](std::optional<FormError> e) {
        if (GDPRScript* g = self.get()) g->OnConsentInfoUpdated(e);
    });
}

void GDPRScript::OnConsentInfoUpdated(const std::optional<FormError>& error) {
    if (error) {
        engine().log().error(error->message);
        return;
    }
    if (Consent::of(engine()).isConsentFormAvailable()) LoadConsentForm();
}

void GDPRScript::LoadConsentForm() {
    Consent::of(engine()).loadConsentForm(
        [self = Ref<GDPRScript>(this)](std::shared_ptr<ConsentForm> form, std::optional<FormError> e) {
            if (GDPRScript* g = self.get()) g->OnLoadConsentForm(std::move(form), e);
        });
}

void GDPRScript::OnLoadConsentForm(std::shared_ptr<ConsentForm> consentForm, const std::optional<FormError>& error) {
    if (error) {
        engine().log().error(error->message);
        return;
    }
    // Held in the member, the form stays alive after this callback returns, while show() still
    // waits for its answer.
    _consentForm = std::move(consentForm);
    // This test ends the reload loop: with any other status the form is kept but not shown, so no
    // further load follows.
    if (Consent::of(engine()).consentStatus() == 2)
        _consentForm->show([self = Ref<GDPRScript>(this)](std::optional<FormError> e) {
            if (GDPRScript* g = self.get()) g->OnShowForm(e);
        });
}

void GDPRScript::OnShowForm(const std::optional<FormError>& error) {
    if (error) {
        engine().log().error(error->message);
        return;
    }
    // The form comes back for as long as consent stays required.
    LoadConsentForm();
}

void GDPRScript::describe(TypeBuilder<GDPRScript>& t) { t.operation("LoadConsentForm", &GDPRScript::LoadConsentForm); }

}  // namespace yt
