// Which lifecycle hooks a component type overrides. The runtime only puts a
// component on the every-frame (or fixed-step) list when its type overrides
// that hook, so content without per-frame work costs nothing per frame.
#pragma once

#include <cstdint>

namespace yt {

enum Hook : std::uint32_t {
    HookUpdate = 1u << 0,
    HookFixedUpdate = 1u << 1,
    HookTriggerEnter = 1u << 2,
    HookTriggerStay = 1u << 3,
    HookFocus = 1u << 4,
    HookLowMemory = 1u << 5,
};

}  // namespace yt
