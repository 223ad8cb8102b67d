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

// The numbers the GLSL shares with the C++, each defined here alone: the
// sources never write them. ShaderProgram puts `prelude()` after each
// source's #version line (MAX_LIGHTS) and binds each program's attribute
// names to their locations before it links, then checks that every
// attribute the program reads is one of them, where the renderer feeds it.
constexpr int kMaxLights = 16;

struct Attribute {
    unsigned location;
    const char* name;
};
// The world's meshes: a vertex's position, normal, colour and flags, and an
// instance's model matrix (four columns) and tint.
namespace at {
constexpr unsigned kPosition = 0, kNormal = 1, kColor = 2, kFlags = 3, kModel = 4, kTint = 8;
constexpr unsigned kCorner = 0;  // a corner of the interface's quad
}  // namespace at
inline constexpr Attribute kWorldAttributes[] = {
    {at::kPosition, "aPosition"}, {at::kNormal, "aNormal"},   {at::kColor, "aColor"},
    {at::kFlags, "aFlags"},       {at::kModel, "iModel0"},    {at::kModel + 1, "iModel1"},
    {at::kModel + 2, "iModel2"},  {at::kModel + 3, "iModel3"}, {at::kTint, "iTint"},
};
inline constexpr Attribute kQuadAttributes[] = {{at::kCorner, "aAt"}};

// "#define MAX_LIGHTS 16" and the like, one a line.
const char* prelude();

}  // namespace yt::render::shaders
