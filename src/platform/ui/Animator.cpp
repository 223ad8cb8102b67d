/*
 * Looks parameters up without inserting them, so reading an unset name leaves bools() unchanged.
 */
#include "platform/ui/Animator.h"

namespace yt {

bool Animator::getBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::describe(TypeBuilder<Animator>& t) { t.field("controller", &Animator::controller); }

}  // namespace yt
