/*
 * Ties the icon names used in scenes to IconName values.
 */
#include "platform/ui/Icon.h"

namespace yt {

void Icon::describe(TypeBuilder<Icon>& t) {
    t.enumField("name", &Icon::name, {{"coin", IconName::Coin}, {"clock", IconName::Clock}});
}

}  // namespace yt
