#include "render/WorldRenderer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string_view>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Engine.h"
#include "render/Shaders.h"

namespace yt::render {

namespace {
// The light and colour come with the frame (the scene's Environment).
glm::vec3 rgb(Color c) { return {c.r, c.g, c.b}; }
glm::vec3 vec(Vector3 v) { return {v.x, v.y, v.z}; }
glm::vec3 moonDirectionOf(const Atmosphere& a) {
    const glm::vec3 d = vec(a.moonDirection);
    return glm::length(d) > 1e-6f ? glm::normalize(d) : glm::vec3(0, 1, 0);
}

glm::vec3 toLinear(glm::vec3 c) { return glm::pow(c, glm::vec3(2.2f)); }

// The alpha of an RGBA8 pixel read as one 32-bit word, whatever the byte order.
constexpr std::uint32_t kAlphaBits = std::bit_cast<std::uint32_t>(std::array<std::uint8_t, 4>{0, 0, 0, 0xFF});

// The fixed-function state of a pass, set whole by `setState` at the start of
// each, so no pass depends on what the one before it left.
struct PassState {
    bool depthTest;
    GLenum depthFunc;
    bool depthWrite;
    bool blend;
    GLenum blendFrom, blendTo;
};
constexpr PassState kOpaqueState{.depthTest = true, .depthFunc = GL_LESS, .depthWrite = true, .blend = false,
                                 .blendFrom = GL_ONE, .blendTo = GL_ZERO};
// Behind everything, where nothing stands.
constexpr PassState kSkyState{.depthTest = true, .depthFunc = GL_LEQUAL, .depthWrite = false, .blend = false,
                              .blendFrom = GL_ONE, .blendTo = GL_ZERO};
constexpr PassState kShadowState{.depthTest = true, .depthFunc = GL_LEQUAL, .depthWrite = false, .blend = true,
                                 .blendFrom = GL_ZERO, .blendTo = GL_SRC_COLOR};  // the shadows multiply
constexpr PassState kGlowState{.depthTest = true, .depthFunc = GL_LEQUAL, .depthWrite = false, .blend = true,
                               .blendFrom = GL_ONE, .blendTo = GL_ONE};
constexpr PassState kParticleState{.depthTest = true, .depthFunc = GL_LEQUAL, .depthWrite = false, .blend = true,
                                   .blendFrom = GL_SRC_ALPHA, .blendTo = GL_ONE_MINUS_SRC_ALPHA};
// The scaled world laid under the interface: every pixel written once.
constexpr PassState kCompositeState{.depthTest = false, .depthFunc = GL_LESS, .depthWrite = true, .blend = false,
                                    .blendFrom = GL_ONE, .blendTo = GL_ZERO};
// The interface over the world: its pixels are premultiplied.
constexpr PassState kInterfaceState{.depthTest = false, .depthFunc = GL_LESS, .depthWrite = true, .blend = true,
                                    .blendFrom = GL_ONE, .blendTo = GL_ONE_MINUS_SRC_ALPHA};
constexpr PassState kOverInterfaceState{.depthTest = false, .depthFunc = GL_LESS, .depthWrite = true, .blend = true,
                                        .blendFrom = GL_SRC_ALPHA, .blendTo = GL_ONE_MINUS_SRC_ALPHA};
// What a pass leaves behind it for whatever draws next.
constexpr PassState kRestState{.depthTest = false, .depthFunc = GL_LESS, .depthWrite = true, .blend = false,
                               .blendFrom = GL_ONE, .blendTo = GL_ZERO};

void setState(const PassState& s) {
    if (s.depthTest) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    glDepthFunc(s.depthFunc);
    glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
    if (s.blend) glEnable(GL_BLEND);
    else glDisable(GL_BLEND);
    glBlendFunc(s.blendFrom, s.blendTo);
    // Culling and the roads' depth offset are per batch (drawBatches), off between.
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void instanceAttributes(std::size_t firstInstance) {
    const auto offset = [&](std::size_t field) {
        return reinterpret_cast<const void*>(firstInstance * sizeof(Instance) + field);  // NOLINT: GL offsets
    };
    using namespace shaders;
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(at::kModel + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), offset(i * sizeof(glm::vec4)));
    glVertexAttribPointer(at::kTint, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), offset(offsetof(Instance, tint)));
}
}  // namespace

WorldRenderer::WorldRenderer(const std::filesystem::path& modelsFolder) : models_(modelsFolder), builder_(models_) {}

std::unique_ptr<WorldRenderer> WorldRenderer::create(const std::filesystem::path& modelsFolder, std::string& why) {
    std::unique_ptr<WorldRenderer> r(new WorldRenderer(modelsFolder));
    if (!r->build(why)) return nullptr;
    return r;
}

bool WorldRenderer::build(std::string& why) {
    using namespace shaders;
    if (!sky_.build(kSkyVertex, kSkyFragment, {}, why) || !world_.build(kWorldVertex, kWorldFragment, kWorldAttributes, why) ||
        !shadow_.build(kWorldVertex, kShadowFragment, kWorldAttributes, why) ||
        !glow_.build(kWorldVertex, kGlowFragment, kWorldAttributes, why) ||
        !particle_.build(kWorldVertex, kParticleFragment, kWorldAttributes, why) ||
        !overlay_.build(kOverlayVertex, kOverlayFragment, kQuadAttributes, why) ||
        !composite_.build(kCompositeVertex, kCompositeFragment, kQuadAttributes, why) ||
        !upscale_.build(kCompositeVertex, kUpscaleFragment, kQuadAttributes, why))
        return false;
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string_view name = renderer ? renderer : "";
    software_ = name.find("llvmpipe") != std::string_view::npos || name.find("softpipe") != std::string_view::npos;
    u_ = {.viewProjection = world_.uniform("uViewProjection"),
          .eye = world_.uniform("uEye"),
          .moon = world_.uniform("uMoonDirection"),
          .moonColor = world_.uniform("uMoonColor"),
          .skyAmbient = world_.uniform("uSkyAmbient"),
          .groundAmbient = world_.uniform("uGroundAmbient"),
          .fogColor = world_.uniform("uFogColor"),
          .fog = world_.uniform("uFog"),
          .snow = world_.uniform("uSnow"),
          .lightCount = world_.uniform("uLightCount"),
          .lights = world_.uniform("uLights"),
          .lightColors = world_.uniform("uLightColors")};
    const auto passUniforms = [](const ShaderProgram& p) {
        return PassUniforms{.viewProjection = p.uniform("uViewProjection"), .eye = p.uniform("uEye"), .fog = p.uniform("uFog")};
    };
    shadowU_ = passUniforms(shadow_);
    glowU_ = passUniforms(glow_);
    particleU_ = passUniforms(particle_);
    skyU_ = {.inverse = sky_.uniform("uInverseViewProjection"),
             .eye = sky_.uniform("uEye"),
             .zenith = sky_.uniform("uZenith"),
             .horizon = sky_.uniform("uHorizon"),
             .glow = sky_.uniform("uGlow"),
             .moon = sky_.uniform("uMoonDirection"),
             .starSize = sky_.uniform("uStarSize")};
    overlay_.use();
    glUniform1i(overlay_.uniform("uInterface"), 0);
    composite_.use();
    glUniform1i(composite_.uniform("uInterface"), 0);
    glUniform1i(composite_.uniform("uWorld"), 1);
    upscale_.use();
    glUniform1i(upscale_.uniform("uWorld"), 1);
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instances_);
    glGenTextures(1, &interface_);
    glGenVertexArrays(1, &overlayVao_);
    glGenBuffers(1, &overlayBuffer_);
    glBindVertexArray(overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayBuffer_);
    glEnableVertexAttribArray(at::kCorner);
    glVertexAttribPointer(at::kCorner, 2, GL_FLOAT, GL_FALSE, sizeof(glm::vec2), nullptr);
    glBindVertexArray(0);
    meshes_.resize(models_.size());
    for (std::size_t i = 0; i < models_.size(); ++i) upload(static_cast<int>(i));
    return true;
}

WorldRenderer::~WorldRenderer() {
    for (GpuMesh& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertices);
        glDeleteBuffers(1, &m.indices);
    }
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteBuffers(1, &instances_);
    glDeleteTextures(1, &interface_);
    glDeleteVertexArrays(1, &overlayVao_);
    glDeleteBuffers(1, &overlayBuffer_);
}

void WorldRenderer::upload(int index) {
    const ModelLibrary::Entry& e = models_.entry(index);
    GpuMesh& m = meshes_[static_cast<std::size_t>(index)];
    if (m.version == e.version) return;
    if (!m.vao) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vertices);
        glGenBuffers(1, &m.indices);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
        using namespace shaders;
        const auto field = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };  // NOLINT: GL offsets
        glEnableVertexAttribArray(at::kPosition);
        glVertexAttribPointer(at::kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), field(offsetof(Vertex, position)));
        glEnableVertexAttribArray(at::kNormal);
        glVertexAttribPointer(at::kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), field(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(at::kColor);
        glVertexAttribPointer(at::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), field(offsetof(Vertex, color)));
        glEnableVertexAttribArray(at::kFlags);
        glVertexAttribPointer(at::kFlags, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), field(offsetof(Vertex, flags)));
        for (GLuint a = at::kModel; a <= at::kTint; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(e.mesh.vertices.size() * sizeof(Vertex)), e.mesh.vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(e.mesh.indices.size() * sizeof(std::uint32_t)),
                 e.mesh.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    m.indexCount = static_cast<GLsizei>(e.mesh.indices.size());
    m.version = e.version;
}

void WorldRenderer::drawBatches(const DrawList& list, Pass pass) {
    const int roads = models_.find("@roads/0"), ground = models_.find("@ground");
    for (const DrawList::Batch& b : list.batches()) {
        if (b.pass != pass) continue;
        const GpuMesh& m = meshes_[static_cast<std::size_t>(b.mesh)];
        if (!m.indexCount) continue;
        if (pass == Pass::Opaque) {
            glUniform1i(u_.snow, b.mesh == ground ? 1 : 0);
            useLightsReaching(list, b);
            // The roads lie a few centimetres over the snow: seen from high
            // up, far off, that is within the depth's rounding over the
            // snow's large far triangles, and the snow would show through.
            if (b.mesh >= roads && b.mesh < roads + ModelLibrary::kRoadPieces) {
                glEnable(GL_POLYGON_OFFSET_FILL);
                glPolygonOffset(-1, -64);
            } else {
                glDisable(GL_POLYGON_OFFSET_FILL);
            }
            // A closed mesh's back faces are behind its front ones: culled,
            // a CPU renderer sets up half its triangles. The view mirrors z,
            // so a face wound counter-clockwise to its normal is clockwise
            // on the screen. An object placed mirrored (a scale below zero)
            // turns its faces round: its batch is drawn whole.
            int closed = models_.entry(b.mesh).closed;
            const std::vector<Instance>& all = list.sortedInstances();
            for (std::uint32_t i = b.first; closed && i < b.first + b.count; ++i)
                if (glm::determinant(glm::mat3(all[i].model)) < 0) closed = 0;
            if (closed) {
                glEnable(GL_CULL_FACE);
                glFrontFace(closed > 0 ? GL_CW : GL_CCW);
            } else {
                glDisable(GL_CULL_FACE);
            }
        }
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instances_);
        instanceAttributes(b.first);
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
        ++stats_.drawCalls;
        stats_.instances += static_cast<int>(b.count);
        stats_.triangles += static_cast<std::size_t>(m.indexCount / 3) * b.count;
    }
}

void WorldRenderer::uploadInstances(const DrawList& list) {
    const std::vector<Instance>& all = list.sortedInstances();
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    const std::size_t bytes = all.size() * sizeof(Instance);
    if (bytes > instanceCapacity_) instanceCapacity_ = std::max<std::size_t>(bytes * 2, 256 * 1024);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);  // orphaned
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), all.data());
}

void WorldRenderer::usePassShader(ShaderProgram& program, const PassUniforms& u, const CameraView& cam, glm::vec2 fogRange) {
    program.use();
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(cam.viewProjection));
    glUniform3fv(u.eye, 1, glm::value_ptr(cam.eye));
    glUniform2f(u.fog, fogRange.x, fogRange.y);
}

void WorldRenderer::useWorldShader(const Frame& frame, glm::vec2 fogRange) {
    const CameraView& cam = frame.camera;
    world_.use();
    const Atmosphere& air = frame.atmosphere;
    const glm::vec3 fog = toLinear(rgb(air.fogColor));
    const glm::vec3 moon = moonDirectionOf(air), moonColor = rgb(air.moonColor);
    const glm::vec3 skyAmbient = rgb(air.skyAmbient), groundAmbient = rgb(air.groundAmbient);
    glUniformMatrix4fv(u_.viewProjection, 1, GL_FALSE, glm::value_ptr(cam.viewProjection));
    glUniform3fv(u_.eye, 1, glm::value_ptr(cam.eye));
    glUniform3fv(u_.moon, 1, glm::value_ptr(moon));
    glUniform3fv(u_.moonColor, 1, glm::value_ptr(moonColor));
    glUniform3fv(u_.skyAmbient, 1, glm::value_ptr(skyAmbient));
    glUniform3fv(u_.groundAmbient, 1, glm::value_ptr(groundAmbient));
    glUniform3fv(u_.fogColor, 1, glm::value_ptr(fog));
    glUniform2f(u_.fog, fogRange.x, fogRange.y);
    // Each opaque batch gets the lights that reach it (useLightsReaching).
    lights_ = &frame.lights;
}

void WorldRenderer::useLightsReaching(const DrawList& list, const DrawList::Batch& batch) {
    batchLights_.clear();
    batchColors_.clear();
    const Bounds& bounds = models_.entry(batch.mesh).bounds;
    const glm::vec3 centre = bounds.center();
    const float radius = bounds.radius();
    const std::vector<Instance>& all = list.sortedInstances();
    const std::size_t most = std::min<std::size_t>(lights_ ? lights_->size() : 0, shaders::kMaxLights);
    for (std::size_t l = 0; l < most; ++l) {
        const Light& light = (*lights_)[l];
        // Beyond its reach a light adds exactly zero; a metre to spare for rounding.
        bool reaches = false;
        for (std::uint32_t i = batch.first; !reaches && i < batch.first + batch.count; ++i) {
            const glm::mat4& m = all[i].model;
            const float scale = std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
            const glm::vec3 at(m * glm::vec4(centre, 1));
            reaches = glm::length(light.position - at) < light.reach + radius * scale + 1;
        }
        if (!reaches) continue;
        batchLights_.emplace_back(light.position, light.reach);
        batchColors_.push_back(light.color);
    }
    // In the frame's order, nearest first, so the sum of the ones that count is the same.
    const auto count = static_cast<GLsizei>(batchLights_.size());
    glUniform1i(u_.lightCount, count);
    if (count) {
        glUniform4fv(u_.lights, count, glm::value_ptr(batchLights_[0]));
        glUniform3fv(u_.lightColors, count, glm::value_ptr(batchColors_[0]));
    }
}

void WorldRenderer::drawSky(float pixelsPerWorldPixel) {
    const CameraView& cam = frame_.camera;
    sky_.use();
    const glm::mat4 inverse = glm::inverse(cam.viewProjection);
    glUniformMatrix4fv(skyU_.inverse, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(skyU_.eye, 1, glm::value_ptr(cam.eye));
    const Atmosphere& air = frame_.atmosphere;
    const glm::vec3 zenith = rgb(air.zenith), horizon = rgb(air.horizon), glow = rgb(air.horizonGlow);
    const glm::vec3 moon = moonDirectionOf(air);
    glUniform3fv(skyU_.zenith, 1, glm::value_ptr(zenith));
    glUniform3fv(skyU_.horizon, 1, glm::value_ptr(horizon));
    glUniform3fv(skyU_.glow, 1, glm::value_ptr(glow));
    glUniform3fv(skyU_.moon, 1, glm::value_ptr(moon));
    // A star is a pixel or two across on the screen: drawn with fewer pixels,
    // it is as wide on the screen, not lost between them.
    glUniform1f(skyU_.starSize, 0.22f * pixelsPerWorldPixel);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
}

void WorldRenderer::setSoftwareScale(float share) { softwareScale_ = std::clamp(share, 0.25f, 1.0f); }

void WorldRenderer::drawHidden(int width, int height) {
    stats_ = {};
    frame_.list.clear();
    viewportW_ = width;
    viewportH_ = height;
    worldWaiting_ = false;
    glViewport(0, 0, width, height);
}

void WorldRenderer::draw(Engine& engine, int width, int height) {
    stats_ = {};
    builder_.build(engine, height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f, frame_);
    for (std::size_t i = 0; i < models_.size(); ++i) upload(static_cast<int>(i));  // the town's roads, when they change
    const CameraView& cam = frame_.camera;

    viewportW_ = width;
    viewportH_ = height;
    // Scaled, the world goes into a picture of its own for drawInterface to
    // lay under the interface; whole, straight into the bound framebuffer.
    int worldW = width, worldH = height;
    if (software_ && softwareScale_ < 1) {
        worldW = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * softwareScale_)));
        worldH = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * softwareScale_)));
    }
    worldWaiting_ = worldW != width || worldH != height;
    if (worldWaiting_) {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &frameBuffer_);
        if (!smallWorld_ || smallWorld_->width() != worldW || smallWorld_->height() != worldH)
            smallWorld_ = std::make_unique<RenderTarget>(worldW, worldH);
        // Without a framebuffer of its own, the world is drawn whole.
        if (!smallWorld_->complete()) worldWaiting_ = false, worldW = width, worldH = height;
    }
    if (worldWaiting_) smallWorld_->bind();
    else smallWorld_.reset();
    stats_.worldWidth = worldW;
    stats_.worldHeight = worldH;
    glViewport(0, 0, worldW, worldH);
    setState(kOpaqueState);
    // Only the depth: the world and then the sky cover every pixel.
    glClear(GL_DEPTH_BUFFER_BIT);

    uploadInstances(frame_.list);

    // High up, the fog starts further out, so the town below is seen.
    const float high = std::max(0.0f, cam.eye.y - 10);
    const float fogStart = frame_.atmosphere.fogStart + high, fogEnd = frame_.atmosphere.fogEnd + high * 1.2f;
    useWorldShader(frame_, {fogStart, fogEnd});
    drawBatches(frame_.list, Pass::Opaque);

    // The sky behind everything, drawn after it where nothing stands, so
    // only the pixels that show it are worked out.
    setState(kSkyState);
    drawSky(static_cast<float>(width) / static_cast<float>(worldW));

    setState(kShadowState);
    usePassShader(shadow_, shadowU_, cam, {fogStart, fogEnd});
    drawBatches(frame_.list, Pass::Shadow);

    setState(kGlowState);
    usePassShader(glow_, glowU_, cam, {fogStart, fogEnd});
    drawBatches(frame_.list, Pass::Glow);

    setState(kParticleState);
    usePassShader(particle_, particleU_, cam, {fogStart, fogEnd});
    drawBatches(frame_.list, Pass::Particle);

    setState(kRestState);
    glBindVertexArray(0);
    if (worldWaiting_) {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(frameBuffer_));
        glViewport(0, 0, width, height);
    }
    // Sent on now: a CPU renderer fills the world's pixels on its own threads
    // while this one paints the interface.
    glFlush();
    stats_.bufferBytes = instanceCapacity_ + static_cast<std::size_t>(interfaceW_) * static_cast<std::size_t>(interfaceH_) * 4 +
                         (smallWorld_ ? static_cast<std::size_t>(worldW) * static_cast<std::size_t>(worldH) * 8 : 0);
    for (std::size_t i = 0; i < models_.size(); ++i)
        stats_.bufferBytes += models_.entry(static_cast<int>(i)).mesh.vertices.size() * sizeof(Vertex) +
                              models_.entry(static_cast<int>(i)).mesh.indices.size() * 4;
}

void WorldRenderer::uploadInterface(const void* pixels, int width, int height, int pitch) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, interface_);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const bool fresh = width != interfaceW_ || height != interfaceH_;
    if (fresh) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        interfaceW_ = width;
        interfaceH_ = height;
    }
    // Pixel for pixel, the nearest texel is the same picture and cheaper (a
    // high-density window scales it: then filtered).
    const GLint filter = width == viewportW_ && height == viewportH_ ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Most of the interface is clear: only its tiles that hold something are
    // uploaded and blended, which on a CPU renderer saves most of the pass. A
    // tile that held something last frame is uploaded once more, so the
    // texture round what is blended is never stale.
    overlayTiles_.clear();
    clearTiles_.clear();
    // A run of tiles along a row as one rectangle: fewer, larger triangles.
    const auto addRun = [&](std::vector<glm::vec2>& into, int fromX, int toX, int ty, int th) {
        const float x0 = static_cast<float>(fromX) / static_cast<float>(width), x1 = static_cast<float>(toX) / static_cast<float>(width);
        const float y0 = static_cast<float>(ty) / static_cast<float>(height), y1 = static_cast<float>(ty + th) / static_cast<float>(height);
        for (const glm::vec2 v : {glm::vec2(x0, y0), glm::vec2(x0, y1), glm::vec2(x1, y1), glm::vec2(x0, y0), glm::vec2(x1, y1), glm::vec2(x1, y0)})
            into.push_back(v);
    };
    const int across = (width + kOverlayTile - 1) / kOverlayTile, down = (height + kOverlayTile - 1) / kOverlayTile;
    if (fresh) tileWasUsed_.assign(static_cast<std::size_t>(across) * static_cast<std::size_t>(down), 0);
    const auto* rows = static_cast<const std::uint8_t*>(pixels);
    for (int ty = 0; ty < height; ty += kOverlayTile) {
        const int th = std::min(kOverlayTile, height - ty);
        int runFrom = 0;
        bool runUsed = false;
        for (int tx = 0; tx < width; tx += kOverlayTile) {
            const int tw = std::min(kOverlayTile, width - tx);
            const std::size_t tile = static_cast<std::size_t>(ty / kOverlayTile) * static_cast<std::size_t>(across) +
                                     static_cast<std::size_t>(tx / kOverlayTile);
            std::uint8_t& wasUsed = tileWasUsed_[tile];
            // A row at a time, two pixels a word, all their alphas together:
            // most tiles are clear, and those are read to their end.
            bool used = false;
            for (int y = ty; y < ty + th && !used; ++y) {
                const std::uint8_t* p = rows + static_cast<std::ptrdiff_t>(y) * pitch + static_cast<std::ptrdiff_t>(tx) * 4;
                std::uint64_t any = 0;
                int x = 0;
                for (; x + 2 <= tw; x += 2) {
                    std::uint64_t two;
                    std::memcpy(&two, p + x * 4, 8);
                    any |= two;
                }
                std::uint32_t last = 0;
                if (x < tw) std::memcpy(&last, p + x * 4, 4);
                used = ((any | (any >> 32) | last) & kAlphaBits) != 0;
            }
            if (!fresh && (used || wasUsed))
                glTexSubImage2D(GL_TEXTURE_2D, 0, tx, ty, tw, th, GL_RGBA, GL_UNSIGNED_BYTE,
                                rows + static_cast<std::ptrdiff_t>(ty) * pitch + static_cast<std::ptrdiff_t>(tx) * 4);
            wasUsed = used ? 1 : 0;
            if (tx > 0 && used != runUsed) {
                addRun(runUsed ? overlayTiles_ : clearTiles_, runFrom, tx, ty, th);
                runFrom = tx;
            }
            runUsed = used;
        }
        addRun(runUsed ? overlayTiles_ : clearTiles_, runFrom, width, ty, th);
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void WorldRenderer::drawInterface(const void* pixels, int width, int height, int pitch, bool covered) {
    uploadInterface(pixels, width, height, pitch);
    glBindVertexArray(overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayBuffer_);
    const auto heldVertices = static_cast<GLsizei>(overlayTiles_.size());
    if (worldWaiting_) {
        // The world scaled up and the interface over it, each pixel once: the
        // runs that hold something with both, the clear ones with the world
        // alone (on a CPU renderer each texture fetched costs). The interface
        // texture is whole: a tile was uploaded once more when it cleared.
        worldWaiting_ = false;
        const std::size_t all = overlayTiles_.size() + clearTiles_.size();
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all * sizeof(glm::vec2)), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(overlayTiles_.size() * sizeof(glm::vec2)), overlayTiles_.data());
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(overlayTiles_.size() * sizeof(glm::vec2)),
                        static_cast<GLsizeiptr>(clearTiles_.size() * sizeof(glm::vec2)), clearTiles_.data());
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, smallWorld_->colorTexture());
        glActiveTexture(GL_TEXTURE0);
        setState(kCompositeState);
        if (heldVertices) {
            composite_.use();
            glDrawArrays(GL_TRIANGLES, 0, heldVertices);
            ++stats_.drawCalls;
        }
        if (!clearTiles_.empty()) {
            upscale_.use();
            glDrawArrays(GL_TRIANGLES, heldVertices, static_cast<GLsizei>(clearTiles_.size()));
            ++stats_.drawCalls;
        }
    } else {
        setState(kInterfaceState);
        if (heldVertices) {
            overlay_.use();
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(overlayTiles_.size() * sizeof(glm::vec2)),
                         overlayTiles_.data(), GL_STREAM_DRAW);
            glDrawArrays(GL_TRIANGLES, 0, heldVertices);
            ++stats_.drawCalls;
        }
    }
    // The instances are still in their buffer from the world's pass.
    setState(kOverInterfaceState);
    if (!covered) {
        particle_.use();
        drawBatches(frame_.list, Pass::OverInterface);
    }
    setState(kRestState);
    glBindVertexArray(0);
}

void WorldRenderer::drawPreviews(Engine& engine, const std::vector<PreviewSpot>& spots, int height) {
    if (spots.empty()) return;
    glEnable(GL_SCISSOR_TEST);
    setState(kOpaqueState);  // the depth cleared for each is written
    for (const PreviewSpot& spot : spots) {
        if (!spot.object || spot.width <= 0 || spot.height <= 0) continue;
        builder_.buildPreview(*spot.object, static_cast<float>(spot.width) / static_cast<float>(spot.height),
                              engine.time().realTime(), preview_);
        if (!preview_.list.size()) continue;
        // Its own depth in its own rectangle, over the interface there.
        const GLint y = height - spot.y - spot.height;
        glViewport(spot.x, y, spot.width, spot.height);
        glScissor(spot.x, y, spot.width, spot.height);
        glClear(GL_DEPTH_BUFFER_BIT);
        uploadInstances(preview_.list);
        // Close up, with no fog.
        setState(kOpaqueState);
        useWorldShader(preview_, {1e4f, 2e4f});
        drawBatches(preview_.list, Pass::Opaque);
    }
    glDisable(GL_SCISSOR_TEST);
    setState(kRestState);
    glBindVertexArray(0);
    glViewport(0, 0, viewportW_, viewportH_);
}

}  // namespace yt::render
