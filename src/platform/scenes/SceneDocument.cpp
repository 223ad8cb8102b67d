#include "platform/scenes/SceneDocument.h"

namespace yt {

std::string ObjectSpec::path() const {
    std::string p = name;
    for (const ObjectSpec* o = parent; o; o = o->parent) p = o->name + "/" + p;
    return p;
}

}  // namespace yt
