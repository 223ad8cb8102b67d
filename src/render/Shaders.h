// Shaders: the GLSL 3.30 sources of the renderer's passes: the sky (a
// gradient with stars and the moon), the lit world (moon light, hemisphere
// ambient, warm point lights, fog, snow on the ground), blob shadows, glows
// round the lights, and the interface laid over the frame (or, with the world
// drawn smaller, the world scaled up with the interface over it).
#pragma once

namespace yt::render::shaders {

extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kWorldVertex;
extern const char* const kWorldFragment;
extern const char* const kShadowFragment;
extern const char* const kGlowFragment;
extern const char* const kParticleFragment;
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;
extern const char* const kCompositeVertex;
extern const char* const kCompositeFragment;
extern const char* const kUpscaleFragment;

constexpr int kMaxLights = 16;

}  // namespace yt::render::shaders
