/*
 * Names the fields through which a Model's data is reached from the type registry.
 */
#include "platform/ui/Model.h"

namespace yt {

void Model::describe(TypeBuilder<Model>& t) {
    t.field("name", &Model::name).field("tint", &Model::tint).field("spin", &Model::spin).field("gait", &Model::gait);
}

}  // namespace yt
