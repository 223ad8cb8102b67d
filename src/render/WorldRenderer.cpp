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
// The night of the art direction. Sky colours are sRGB (the sky is drawn as
// it is); light colours are linear.
constexpr glm::vec3 kZenith(0x0B / 255.0f, 0x1A / 255.0f, 0x3A / 255.0f);
constexpr glm::vec3 kHorizon(0x2A / 255.0f, 0x4C / 255.0f, 0x86 / 255.0f);
constexpr glm::vec3 kHorizonGlow(0x5B / 255.0f, 0x7F / 255.0f, 0xBF / 255.0f);
constexpr float kGlowAtHorizon = 0.35f;  // as the sky shader adds it
const glm::vec3 kMoonDirection = glm::normalize(glm::vec3(-0.55f, 0.62f, 0.56f));
constexpr glm::vec3 kMoonColor(0.58f * 0.62f, 0.69f * 0.62f, 1.0f * 0.62f);  // #C9D8FF
constexpr glm::vec3 kSkyAmbient(0.34f, 0.42f, 0.64f);
constexpr glm::vec3 kGroundAmbient(0.26f, 0.3f, 0.42f);
constexpr float kFogStart = 60, kFogEnd = 220;

glm::vec3 toLinear(glm::vec3 c) { return glm::pow(c, glm::vec3(2.2f)); }

// The alpha of an RGBA8 pixel read as one 32-bit word, whatever the byte order.
constexpr std::uint32_t kAlphaBits = std::bit_cast<std::uint32_t>(std::array<std::uint8_t, 4>{0, 0, 0, 0xFF});

void instanceAttributes(std::size_t firstInstance) {
    const auto offset = [&](std::size_t field) {
        return reinterpret_cast<const void*>(firstInstance * sizeof(Instance) + field);  // NOLINT: GL offsets
    };
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), offset(i * sizeof(glm::vec4)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), offset(offsetof(Instance, tint)));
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
    if (!sky_.build(kSkyVertex, kSkyFragment, why) || !world_.build(kWorldVertex, kWorldFragment, why) ||
        !shadow_.build(kWorldVertex, kShadowFragment, why) || !glow_.build(kWorldVertex, kGlowFragment, why) ||
        !particle_.build(kWorldVertex, kParticleFragment, why) ||
        !overlay_.build(kOverlayVertex, kOverlayFragment, why) ||
        !composite_.build(kCompositeVertex, kCompositeFragment, why) ||
        !upscale_.build(kCompositeVertex, kUpscaleFragment, why))
        return false;
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string_view name = renderer ? renderer : "";
    software_ = name.find("llvmpipe") != std::string_view::npos || name.find("softpipe") != std::string_view::npos;
    u_ = {world_.uniform("uViewProjection"), world_.uniform("uEye"),          world_.uniform("uMoonDirection"),
          world_.uniform("uMoonColor"),      world_.uniform("uSkyAmbient"),   world_.uniform("uGroundAmbient"),
          world_.uniform("uFogColor"),       world_.uniform("uFog"),          world_.uniform("uSnow"),
          world_.uniform("uLightCount"),     world_.uniform("uLights"),       world_.uniform("uLightColors")};
    shadowU_ = {shadow_.uniform("uViewProjection"), shadow_.uniform("uEye"), shadow_.uniform("uFog")};
    glowU_ = {glow_.uniform("uViewProjection"), glow_.uniform("uEye"), glow_.uniform("uFog")};
    particleU_ = {particle_.uniform("uViewProjection"), particle_.uniform("uEye"), particle_.uniform("uFog")};
    skyU_ = {sky_.uniform("uInverseViewProjection"), sky_.uniform("uEye"),  sky_.uniform("uZenith"),
             sky_.uniform("uHorizon"),               sky_.uniform("uGlow"), sky_.uniform("uMoonDirection"),
             sky_.uniform("uStarSize")};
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
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(glm::vec2), nullptr);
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
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, flags)));
        for (GLuint a = 4; a <= 8; ++a) {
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
    const glm::vec3 fog = toLinear(kHorizon + kHorizonGlow * kGlowAtHorizon);
    glUniformMatrix4fv(u_.viewProjection, 1, GL_FALSE, glm::value_ptr(cam.viewProjection));
    glUniform3fv(u_.eye, 1, glm::value_ptr(cam.eye));
    glUniform3fv(u_.moon, 1, glm::value_ptr(kMoonDirection));
    glUniform3fv(u_.moonColor, 1, glm::value_ptr(kMoonColor));
    glUniform3fv(u_.skyAmbient, 1, glm::value_ptr(kSkyAmbient));
    glUniform3fv(u_.groundAmbient, 1, glm::value_ptr(kGroundAmbient));
    glUniform3fv(u_.fogColor, 1, glm::value_ptr(fog));
    glUniform2f(u_.fog, fogRange.x, fogRange.y);
    glm::vec4 lights[shaders::kMaxLights];
    glm::vec3 colors[shaders::kMaxLights];
    const int count = static_cast<int>(std::min<std::size_t>(frame.lights.size(), shaders::kMaxLights));
    for (int i = 0; i < count; ++i) {
        lights[i] = glm::vec4(frame.lights[static_cast<std::size_t>(i)].position, frame.lights[static_cast<std::size_t>(i)].reach);
        colors[i] = frame.lights[static_cast<std::size_t>(i)].color;
    }
    glUniform1i(u_.lightCount, count);
    if (count) {
        glUniform4fv(u_.lights, count, glm::value_ptr(lights[0]));
        glUniform3fv(u_.lightColors, count, glm::value_ptr(colors[0]));
    }
}

void WorldRenderer::drawSky(float pixelsPerWorldPixel) {
    const CameraView& cam = frame_.camera;
    sky_.use();
    const glm::mat4 inverse = glm::inverse(cam.viewProjection);
    glUniformMatrix4fv(skyU_.inverse, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(skyU_.eye, 1, glm::value_ptr(cam.eye));
    glUniform3fv(skyU_.zenith, 1, glm::value_ptr(kZenith));
    glUniform3fv(skyU_.horizon, 1, glm::value_ptr(kHorizon));
    glUniform3fv(skyU_.glow, 1, glm::value_ptr(kHorizonGlow));
    glUniform3fv(skyU_.moon, 1, glm::value_ptr(kMoonDirection));
    // A star is a pixel or two across on the screen: drawn with fewer pixels,
    // it is as wide on the screen, not lost between them.
    glUniform1f(skyU_.starSize, 0.22f * pixelsPerWorldPixel);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
}

void WorldRenderer::setSoftwareScale(float share) { softwareScale_ = std::clamp(share, 0.25f, 1.0f); }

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
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // Only the depth: the world and then the sky cover every pixel.
    glClear(GL_DEPTH_BUFFER_BIT);

    uploadInstances(frame_.list);

    // High up, the fog starts further out, so the town below is seen.
    const float high = std::max(0.0f, cam.eye.y - 10);
    const float fogStart = kFogStart + high, fogEnd = kFogEnd + high * 1.2f;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    useWorldShader(frame_, {fogStart, fogEnd});
    drawBatches(frame_.list, Pass::Opaque);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);

    // The sky behind everything, drawn after it where nothing stands, so
    // only the pixels that show it are worked out.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    drawSky(static_cast<float>(width) / static_cast<float>(worldW));

    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);  // the shadows multiply
    usePassShader(shadow_, shadowU_, cam, {fogStart, fogEnd});
    drawBatches(frame_.list, Pass::Shadow);

    glBlendFunc(GL_ONE, GL_ONE);
    usePassShader(glow_, glowU_, cam, {fogStart, fogEnd});
    drawBatches(frame_.list, Pass::Glow);

    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    usePassShader(particle_, particleU_, cam, {fogStart, fogEnd});
    drawBatches(frame_.list, Pass::Particle);

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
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
    glDisable(GL_DEPTH_TEST);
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
        glEnable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        if (heldVertices) {
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            overlay_.use();
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(overlayTiles_.size() * sizeof(glm::vec2)),
                         overlayTiles_.data(), GL_STREAM_DRAW);
            glDrawArrays(GL_TRIANGLES, 0, heldVertices);
            ++stats_.drawCalls;
        }
    }
    // The instances are still in their buffer from the world's pass.
    if (!covered) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        particle_.use();
        drawBatches(frame_.list, Pass::OverInterface);
    }
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void WorldRenderer::drawPreviews(Engine& engine, const std::vector<PreviewSpot>& spots, int height) {
    if (spots.empty()) return;
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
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
        useWorldShader(preview_, {1e4f, 2e4f});
        drawBatches(preview_.list, Pass::Opaque);
        glDisable(GL_CULL_FACE);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    glViewport(0, 0, viewportW_, viewportH_);
}

}  // namespace yt::render
