// Atmosphere: the world's light and colour, as an Environment component sets
// it in a scene and the renderer draws it: the sky's gradient, the fog, the
// moon, the ambient light and the falling snow. Sky and fog colours are as
// seen (sRGB); the light colours are linear, as the shaders add them. The
// defaults are the moonlit night of the art direction.
#pragma once

#include "platform/math/Vector3.h"
#include "platform/ui/Color.h"

namespace yt {

struct Atmosphere {
    Color zenith{0x0B / 255.0f, 0x1A / 255.0f, 0x3A / 255.0f, 1};       // the sky straight up
    Color horizon{0x2A / 255.0f, 0x4C / 255.0f, 0x86 / 255.0f, 1};      // and at the horizon
    Color horizonGlow{0x5B / 255.0f, 0x7F / 255.0f, 0xBF / 255.0f, 1};  // the glow added along the horizon
    // What the far town fades into: by default the sky at the horizon (the
    // horizon and 0.35 of its glow), so the town meets the sky.
    Color fogColor{0x2A / 255.0f + 0x5B / 255.0f * 0.35f, 0x4C / 255.0f + 0x7F / 255.0f * 0.35f,
                   0x86 / 255.0f + 0xBF / 255.0f * 0.35f, 1};
    float fogStart = 60;  // metres from the camera where the fog begins (further out when high up)
    float fogEnd = 220;   // and where it hides all
    Vector3 moonDirection{-0.55f, 0.62f, 0.56f};  // towards the moon; any length
    Color moonColor{0.58f * 0.62f, 0.69f * 0.62f, 1.0f * 0.62f, 1};  // its light (#C9D8FF, dimmed)
    Color skyAmbient{0.34f, 0.42f, 0.64f, 1};     // the light from above, on what faces up
    Color groundAmbient{0.26f, 0.3f, 0.42f, 1};   // and from the snow, on what faces down
    float snowfall = 1;  // how thick the snow falls round the camera: 0 none, 1 the night's, up to 4
};

}  // namespace yt
