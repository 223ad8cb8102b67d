// SceneBuilder: makes a scene's objects and components from a SceneDocument,
// through the type registry. The scene is not live while it is built, so no
// hook runs; a value that a component refuses is reported and the caller
// throws the scene away whole.
#pragma once

#include "platform/scenes/SceneDocument.h"
#include "platform/scenes/SceneError.h"

namespace yt {

class Scene;

class SceneBuilder {
public:
    static bool build(const SceneDocument& document, Scene& scene, SceneErrors& errors);
};

}  // namespace yt
