/*
 * Adds the presentation behaviours to the registry the caller passes in, keeping no state of its
 * own. Each string repeats its class name exactly, including the lower-case scale_animation and
 * textureOffset, and is the name the type is registered under.
 */
#include "presentation/PresentationTypes.h"

#include "platform/reflect/TypeRegistry.h"
#include "presentation/EnableObjectAfterDelay.h"
#include "presentation/InputStartup.h"
#include "presentation/LowMemory.h"
#include "presentation/QualitySettingsAdjusterScript.h"
#include "presentation/RotateObject.h"
#include "presentation/TextType.h"
#include "presentation/scale_animation.h"
#include "presentation/textureOffset.h"

namespace yt {

void registerPresentationTypes(TypeRegistry& registry) {
    registry.add<EnableObjectAfterDelay>("EnableObjectAfterDelay");
    registry.add<TextType>("TextType");
    registry.add<RotateObject>("RotateObject");
    registry.add<scale_animation>("scale_animation");
    registry.add<textureOffset>("textureOffset");
    registry.add<LowMemory>("LowMemory");
    registry.add<QualitySettingsAdjusterScript>("QualitySettingsAdjusterScript");
    registry.add<InputStartup>("InputStartup");
}

}  // namespace yt
