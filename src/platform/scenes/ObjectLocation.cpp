/*
 * Words an object's place by its form; only the child and template forms read `text`, so a root
 * needs none.
 */
#include "platform/scenes/ObjectLocation.h"

#include <fmt/format.h>

namespace yt {

std::string ObjectLocation::str() const {
    switch (form) {
        case Form::Root: return fmt::format("objects[{}]", index);
        case Form::Child: return fmt::format("{}/children[{}]", *text, index);
        case Form::Template: return fmt::format("template '{}'", *text);
    }
    return {};
}

}  // namespace yt
