#include "platform/scenes/SceneDocument.h"

namespace yt {

std::string ObjectSpec::path() const {
    // Measured first, then written back to front: one allocation.
    std::size_t size = name.size();
    for (const ObjectSpec* o = parent; o; o = o->parent) size += o->name.size() + 1;
    std::string p(size, '/');
    std::size_t end = size;
    for (const ObjectSpec* o = this; o; o = o->parent) {
        end -= o->name.size();
        p.replace(end, o->name.size(), o->name);
        if (end) --end;  // the '/' before it is already there
    }
    return p;
}

}  // namespace yt
