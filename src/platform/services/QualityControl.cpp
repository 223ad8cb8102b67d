#include "platform/services/QualityControl.h"

#include "platform/core/RunStatic.h"

namespace yt {

namespace {
RunStatic<int> created{0};
RunStatic<int> started{0};
}  // namespace

void QualityControl::create() { ++created.get(); }
void QualityControl::start() {
    if (created.get() > 0) ++started.get();
}
int QualityControl::createCalls() { return created.get(); }
int QualityControl::startCalls() { return started.get(); }
bool QualityControl::running() { return started.get() > 0; }

}  // namespace yt
