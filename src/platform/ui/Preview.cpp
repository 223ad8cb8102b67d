#include "platform/ui/Preview.h"

namespace yt {

void Preview::describe(TypeBuilder<Preview>& t) { t.field("pitch", &Preview::pitch).field("yaw", &Preview::yaw); }

}  // namespace yt
