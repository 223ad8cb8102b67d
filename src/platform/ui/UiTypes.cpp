/*
 * Passes the platform's component classes one by one to the caller's registry, each as a template
 * argument paired with a text name, and keeps no state of its own.
 */
#include "platform/ui/UiTypes.h"

#include "platform/reflect/TypeRegistry.h"
#include "platform/ui/Animator.h"
#include "platform/ui/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/ChaseRig.h"
#include "platform/ui/CountUp.h"
#include "platform/ui/Emitter.h"
#include "platform/ui/Environment.h"
#include "platform/ui/Fade.h"
#include "platform/ui/Icon.h"
#include "platform/ui/Image.h"
#include "platform/ui/LegacyAnimation.h"
#include "platform/ui/Look.h"
#include "platform/ui/Model.h"
#include "platform/ui/Preview.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Shot.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace yt {

// The name is a separate string literal, spelled here exactly like its class; renaming a class in
// C++ leaves the registered name as it was, so the two can drift apart without a compile error. A
// new component needs both its header above and a line here.
void registerUiTypes(TypeRegistry& registry) {
    registry.add<RectTransform>("RectTransform");
    registry.add<Text>("Text");
    registry.add<Button>("Button");
    registry.add<Slider>("Slider");
    registry.add<Image>("Image");
    registry.add<Animator>("Animator");
    registry.add<LegacyAnimation>("LegacyAnimation");
    registry.add<AudioSource>("AudioSource");
    registry.add<Renderer>("Renderer");
    registry.add<Look>("Look");
    // Caption has no header of its own name in the list above; its declaration arrives through one
    // of the others, so dropping an include that looks unneeded can break this line.
    registry.add<Caption>("Caption");
    registry.add<Fade>("Fade");
    registry.add<Model>("Model");
    registry.add<Preview>("Preview");
    registry.add<Emitter>("Emitter");
    registry.add<Shot>("Shot");
    registry.add<ChaseRig>("ChaseRig");
    registry.add<Environment>("Environment");
    registry.add<CountUp>("CountUp");
    registry.add<Icon>("Icon");
}

}  // namespace yt
