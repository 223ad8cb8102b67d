// TargetResolver: finds the scene object a script names.
//   Canvas/Win_Panel       an object path from the root of its scene; a segment
//                          "Name#N" picks the N-th of siblings sharing a name
//   @Type                  the object of the first Type component (in scene
//                          order) that is active, or the first of all when none is
//   @Type#N                the N-th active one, from 0
//   @Type.field            the object this reference field of that component names
//   @Type.field[I]         the object entry I of a list of references names
//                          (of objects or of components alike)
// The active scene and the objects that survive loads are searched. A missing or
// ambiguous target is an error, never a guess.
#pragma once

#include <string>

namespace yt {

class Component;
class Engine;
class Scene;
class SceneObject;
class TypeInfo;

struct TargetResult {
    SceneObject* object = nullptr;
    std::string error;  // set when `object` is null
};

class TargetResolver {
public:
    static TargetResult resolve(Engine& engine, const std::string& target);
    // Within one scene only (a scene just built, before it goes live).
    static TargetResult resolveIn(Scene& scene, const std::string& target);

    // "Type" or "Type#N" on `object`: the N-th component of that type.
    static Component* component(SceneObject& object, const std::string& typeAndIndex, std::string& error);
    // An object path as a script would write it.
    static std::string describe(const SceneObject& object);
};

}  // namespace yt
