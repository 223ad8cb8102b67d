#include "render/Shaders.h"

#include <string>

namespace yt::render::shaders {

const char* prelude() {
    static const std::string lines = "#define MAX_LIGHTS " + std::to_string(kMaxLights) + "\n";
    return lines.c_str();
}

// A triangle over the whole screen, at the far plane; the fragment gets its
// view direction from the corners, so the sky costs little where it shows.
const char* const kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
out vec3 vDirection;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vDirection = far.xyz / far.w - uEye;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 330 core
in vec3 vDirection;
out vec4 fragColor;
uniform vec3 uZenith, uHorizon, uGlow, uMoonDirection;
uniform float uStarSize;  // in cells of the star grid, wider when the sky is drawn with fewer pixels
float hash(vec2 p) {
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}
void main() {
    vec3 d = normalize(vDirection);
    float up = d.y;
    vec3 c = mix(uHorizon, uZenith, smoothstep(0.0, 0.55, up));
    // The glow at the horizon is the colour of the fog, so the far snow
    // meets the sky without a seam; below the horizon it stays.
    float g = max(1.0 - max(up, 0.0) * 5.0, 0.0);
    c += uGlow * 0.35 * g * g * g;
    // Stars: one in a few cells of a grid over the dome, fading towards the horizon.
    if (up > 0.04) {
        vec2 sky = d.xz / (up + 0.35) * 90.0;
        vec2 cell = floor(sky);
        float h = hash(cell);
        if (h > 0.975) {
            vec2 at = cell + 0.5 + (vec2(hash(cell + 7.1), hash(cell + 3.3)) - 0.5) * 0.6;
            float r = length(sky - at);
            float twinkle = 0.55 + 0.45 * hash(cell + 1.7);
            c += vec3(smoothstep(uStarSize, 0.0, r) * twinkle * smoothstep(0.04, 0.3, up));
        }
    }
    // The moon, with a soft halo.
    float m = max(dot(d, uMoonDirection), 0.0);
    c += vec3(0.95, 0.97, 1.0) * smoothstep(0.9994, 0.9997, m);
    float m4 = m * m * m * m, m16 = m4 * m4 * m4 * m4, m64 = m16 * m16 * m16 * m16;
    c += vec3(0.35, 0.42, 0.6) * m64 * m64 * m16 * m4 * 0.6;  // m to the 180th
    fragColor = vec4(c, 1.0);
}
)";

// The light of each vertex is worked out here, not per pixel: the faces are
// flat and small, the snow is a lattice of 3 m squares, and on a CPU renderer
// (llvmpipe) sixteen lights a pixel cost more than all the rest of the frame.
const char* const kWorldVertex = R"(#version 330 core
in vec3 aPosition;
in vec3 aNormal;
in vec4 aColor;
in vec4 aFlags;
in vec4 iModel0;
in vec4 iModel1;
in vec4 iModel2;
in vec4 iModel3;
in vec4 iTint;
uniform mat4 uViewProjection;
uniform vec3 uMoonDirection, uMoonColor, uSkyAmbient, uGroundAmbient;
uniform int uLightCount;
uniform vec4 uLights[MAX_LIGHTS];  // position, reach
uniform vec3 uLightColors[MAX_LIGHTS];
out vec3 vWorld;
out vec3 vLight;
out vec3 vAlbedo;
out float vGlow;
out float vAlpha;
void main() {
    mat4 m = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 w = m * vec4(aPosition, 1.0);
    vWorld = w.xyz;
    vec3 n = normalize(mat3(m) * aNormal);
    vec3 light = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    light += uMoonColor * max(dot(n, uMoonDirection), 0.0);
    for (int i = 0; i < uLightCount; ++i) {
        vec3 d = uLights[i].xyz - w.xyz;
        float l = length(d);
        float k = clamp(1.0 - l / uLights[i].w, 0.0, 1.0);
        light += uLightColors[i] * k * k * (0.3 + 0.7 * max(dot(n, d / max(l, 1e-3)), 0.0));
    }
    vLight = light;
    vec3 base = pow(aColor.rgb, vec3(2.2));
    vAlbedo = mix(base, base * iTint.rgb, aFlags.x);
    vGlow = aFlags.y;
    vAlpha = aColor.a * iTint.a;
    gl_Position = uViewProjection * w;
}
)";

const char* const kWorldFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vLight;
in vec3 vAlbedo;
in float vGlow;
in float vAlpha;
out vec4 fragColor;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform int uSnow;
// A hash of arithmetic only: sin() is dear on a CPU renderer.
float hash(vec2 p) {
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1, 0)), f.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), f.x), f.y);
}
void main() {
    vec3 albedo = vAlbedo;
    float dist = length(vWorld - uEye);
    if (uSnow == 1) {
        // Drifts in the snow, and a few glints near the camera.
        float drift = noise(vWorld.xz * 0.06) * 0.6 + noise(vWorld.xz * 0.4) * 0.4;
        albedo *= 0.86 + 0.16 * drift;
        if (dist < 30.0) {  // beyond, no glint: its hash is spared
            float glint = step(0.997, hash(floor(vWorld.xz * 14.0)));
            albedo += vec3(0.5) * glint * smoothstep(2.0, 5.0, dist) * (1.0 - smoothstep(12.0, 30.0, dist));
        }
    }
    vec3 c = albedo * vLight;
    c = mix(c, albedo * 1.6, vGlow);
    float fog = clamp((dist - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    c = mix(c, uFogColor, fog * fog * (3.0 - 2.0 * fog));
    // To sRGB, near enough (within 1 %), without pow(): dear on a CPU renderer.
    vec3 r = sqrt(c);
    fragColor = vec4(1.138 * r - 0.138 * c, 1.0);
}
)";

// A blob on the ground, fading out from its centre: multiplied into what it
// lies on (the blend takes the colour as a factor), so it darkens the road
// as well as the snow, a little towards the blue of the night.
const char* const kShadowFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vLight;
in vec3 vAlbedo;
in float vGlow;
in float vAlpha;
out vec4 fragColor;
uniform vec3 uEye;
uniform vec2 uFog;
void main() {
    float fog = clamp((length(vWorld - uEye) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    float a = smoothstep(0.0, 0.7, vAlpha) * 0.7 * (1.0 - fog);
    fragColor = vec4(mix(vec3(1.0), vec3(0.3, 0.36, 0.5), a), 1.0);
}
)";

// A glow round a light: warm, added to what is behind it.
const char* const kGlowFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vLight;
in vec3 vAlbedo;
in float vGlow;
in float vAlpha;
out vec4 fragColor;
uniform vec3 uEye;
uniform vec2 uFog;
void main() {
    float fog = clamp((length(vWorld - uEye) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    fragColor = vec4(vec3(1.0, 0.70, 0.28) * vAlpha * vAlpha * 0.55 * (1.0 - 0.7 * fog), 1.0);
}
)";

// A particle: its own colour, unlit, fading with its alpha and the fog.
const char* const kParticleFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vLight;
in vec3 vAlbedo;
in float vGlow;
in float vAlpha;
out vec4 fragColor;
uniform vec3 uEye;
uniform vec2 uFog;
void main() {
    float fog = clamp((length(vWorld - uEye) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    vec3 c = sqrt(vAlbedo);
    fragColor = vec4(1.138 * c - 0.138 * vAlbedo, vAlpha * (1.0 - fog));
}
)";

// The pieces of the interface that hold something, each a rectangle of the
// picture: `aAt` from its top left, 0 to 1 across and down.
const char* const kOverlayVertex = R"(#version 330 core
in vec2 aAt;
out vec2 vUv;
void main() {
    vUv = aAt;
    gl_Position = vec4(aAt.x * 2.0 - 1.0, 1.0 - aAt.y * 2.0, 0.0, 1.0);
}
)";

// The interface, drawn with premultiplied alpha.
const char* const kOverlayFragment = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uInterface;
void main() { fragColor = texture(uInterface, vUv); }
)";

// The world's picture, drawn smaller, filtered up to the screen's size, with
// the interface over it; by rectangles of the interface's tiles (`aAt` as in
// kOverlayVertex), so where it is clear only the world is fetched. Each pixel
// is written once, nothing blended.
const char* const kCompositeVertex = R"(#version 330 core
in vec2 aAt;
out vec2 vWorldUv;
out vec2 vInterfaceUv;
void main() {
    vInterfaceUv = aAt;
    vWorldUv = vec2(aAt.x, 1.0 - aAt.y);  // its rows run from the bottom
    gl_Position = vec4(aAt.x * 2.0 - 1.0, 1.0 - aAt.y * 2.0, 0.0, 1.0);
}
)";

// The interface is premultiplied: over the world as GL_ONE, GL_ONE_MINUS_SRC_ALPHA.
const char* const kCompositeFragment = R"(#version 330 core
in vec2 vWorldUv;
in vec2 vInterfaceUv;
out vec4 fragColor;
uniform sampler2D uWorld;
uniform sampler2D uInterface;
void main() {
    vec4 ui = texture(uInterface, vInterfaceUv);
    fragColor = ui + texture(uWorld, vWorldUv) * (1.0 - ui.a);
}
)";

// Where the interface is clear: the world alone.
const char* const kUpscaleFragment = R"(#version 330 core
in vec2 vWorldUv;
in vec2 vInterfaceUv;
out vec4 fragColor;
uniform sampler2D uWorld;
void main() { fragColor = texture(uWorld, vWorldUv); }
)";

}  // namespace yt::render::shaders
