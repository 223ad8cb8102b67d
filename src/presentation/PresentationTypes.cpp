#include "presentation/PresentationTypes.h"

#include "platform/core/TypeRegistry.h"
#include "presentation/EnableObjectAfterDelay.h"
#include "presentation/TextType.h"

namespace yt {

void registerPresentationTypes(TypeRegistry& registry) {
    registry.add<EnableObjectAfterDelay>("EnableObjectAfterDelay");
    registry.add<TextType>("TextType");
}

}  // namespace yt
