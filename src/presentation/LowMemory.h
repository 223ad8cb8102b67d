// LowMemory: on devices with at most 4096 MB, answers each low-memory notice
// of the system by cutting the resolution to 80 % of its current size. One
// instance for the run; a later copy removes its own object.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/RunStatic.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class LowMemory final : public Component {
public:
    static constexpr int kMaxMemoryMB = 4096;
    static constexpr double kShrink = 0.8;

    static LowMemory* instance();

    void start() override;
    void OnLowMemory();  // NOLINT(bugprone-virtual-near-miss): the name the scenes and the notice use

    static void describe(TypeBuilder<LowMemory>& t);

private:
    static RunStatic<Ref<LowMemory>> instance_;
};

}  // namespace yt
