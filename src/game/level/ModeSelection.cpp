#include "game/level/ModeSelection.h"

namespace yt {

void ModeSelection::describe(TypeBuilder<ModeSelection>& t) { (void)t; }

}  // namespace yt
