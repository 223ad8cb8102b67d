/*
 * Enters the kit components in the type registry, each under a name given as a string. The strings
 * stand apart from the class names, so renaming a class leaves its registered name as it was until
 * the string is changed too. A new kit component needs both its include and its own line in
 * registerKitTypes.
 */
#include "platform/kits/KitTypes.h"

#include "platform/kits/AIRacer.h"
#include "platform/kits/Altimeter.h"
#include "platform/kits/DrivingController.h"
#include "platform/kits/FlyingController.h"
#include "platform/kits/FollowCamera.h"
#include "platform/kits/GoalBeacon.h"
#include "platform/kits/MiniMap.h"
#include "platform/kits/PlayerInput.h"
#include "platform/kits/RouteGuide.h"
#include "platform/kits/TouchControl.h"
#include "platform/kits/WalkingController.h"
#include "platform/reflect/TypeRegistry.h"

namespace yt {

void registerKitTypes(TypeRegistry& registry) {
    registry.add<MiniMap>("MiniMap");
    registry.add<PlayerInput>("PlayerInput");
    registry.add<WalkingController>("WalkingController");
    registry.add<DrivingController>("DrivingController");
    registry.add<FlyingController>("FlyingController");
    registry.add<Altimeter>("Altimeter");
    registry.add<AIRacer>("AIRacer");
    registry.add<RouteGuide>("RouteGuide");
    registry.add<GoalBeacon>("GoalBeacon");
    registry.add<FollowCamera>("FollowCamera");
    registry.add<TouchControl>("TouchControl");
}

}  // namespace yt
