// GDPRScript: a stand-alone consent test. Where it is placed, it asks for
// consent with debug settings (the European Economic Area, one test device)
// and keeps offering the form while consent stays required. The facade does
// not use it.
#pragma once

#include <memory>
#include <optional>

#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class ConsentForm;
struct FormError;

class GDPRScript final : public Component {
public:
    void start() override;
    void LoadConsentForm();

    static constexpr const char* kTestDeviceHashedId = "33BE2250B43518CCDA7DE426D04EE231";

    static void describe(TypeBuilder<GDPRScript>& t);

private:
    void OnConsentInfoUpdated(const std::optional<FormError>& error);
    void OnLoadConsentForm(std::shared_ptr<ConsentForm> consentForm, const std::optional<FormError>& error);
    void OnShowForm(const std::optional<FormError>& error);

    std::shared_ptr<ConsentForm> _consentForm;
};

}  // namespace yt
