/*
 * Keeps one instance across scene loads and shrinks the screen when the system reports low memory.
 * start settles which instance stays before it connects to the notice, so a duplicate never
 * subscribes.
 */
#include "presentation/LowMemory.h"

#include <cmath>

#include "platform/core/Callback.h"
#include "platform/core/Engine.h"
#include "platform/services/Device.h"
#include "platform/services/Screen.h"

namespace yt {

RunStatic<Ref<LowMemory>> LowMemory::instance_;

LowMemory* LowMemory::instance() { return instance_.get().get(); }

void LowMemory::start() {
    if (LowMemory* first = instance(); first && first != this) {
        object().destroy();
        // Leaving here keeps the duplicate from replacing the stored instance.
        return;
    }
    instance_ = Ref<LowMemory>(this);
    object().markSurviveLoads();
    // On devices above the limit the instance still stays, but no notice reaches it.
    if (Device::of(engine()).systemMemoryMB() <= kMaxMemoryMB)
        engine().lowMemory.connect(bindMethod(this, &LowMemory::OnLowMemory));
}

void LowMemory::OnLowMemory() {  // NOLINT(bugprone-virtual-near-miss)
    Screen& screen = Screen::of(engine());
    // Works from the current size, so repeated notices compound: a width of 1000 becomes 800, then
    // 640.
    screen.setResolution(static_cast<int>(std::floor(screen.width() * kShrink)),
                         static_cast<int>(std::floor(screen.height() * kShrink)), false);
}

void LowMemory::describe(TypeBuilder<LowMemory>& t) { t.operation("OnLowMemory", &LowMemory::OnLowMemory); }

}  // namespace yt
