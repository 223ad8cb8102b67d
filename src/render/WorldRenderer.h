// WorldRenderer: draws the world in 3D with OpenGL 3.3 core into the bound
// framebuffer: the lit town and every scene object with a Model or a Look
// (instanced, one draw call per mesh in view), the night sky where nothing
// stands, blob shadows, glows round the lights, the particles, then the
// interface laid over it and what celebrates over that. Needs a current
// context (GlContext). It reads the scene and never writes it. Made to be
// cheap on a CPU renderer (llvmpipe) too: lights worked out per vertex,
// nothing shaded twice that the depth test can spare, the interface blended
// only where it holds something, and, where the renderer is one (it fills
// pixels at a fraction of a GPU's pace), the world drawn at a share of the
// frame's size and scaled up under the full-size interface.
#pragma once

#include <epoxy/gl.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "render/FrameBuilder.h"
#include "render/ModelLibrary.h"
#include "render/RenderTarget.h"
#include "render/ShaderProgram.h"

namespace yt {
class Engine;
class SceneObject;
}

namespace yt::render {

struct FrameStats {
    int drawCalls = 0;
    int instances = 0;
    std::size_t triangles = 0;
    std::size_t bufferBytes = 0;  // in buffers and textures on the GPU
    int worldWidth = 0, worldHeight = 0;  // the world's pixels, less than the frame's when scaled
};

class WorldRenderer {
public:
    // Null, with why, when the shaders cannot be built.
    static std::unique_ptr<WorldRenderer> create(const std::filesystem::path& modelsFolder, std::string& why);
    ~WorldRenderer();
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;

    // The frame of the scene's present state, `width` x `height` pixels.
    // With the world scaled (setSoftwareScale), it reaches the bound
    // framebuffer only with drawInterface, so call that after each draw.
    void draw(Engine& engine, int width, int height);
    // In place of draw, for a frame whose interface covers the whole picture
    // (a full-screen ad is opaque): nothing of the world is worked out or
    // drawn, nor anything over the interface.
    void drawHidden(int width, int height);
    // Lays the interface over the frame: `pixels` are premultiplied RGBA8,
    // rows from the top, `pitch` bytes apart. Then the effects that fall over
    // the interface (the win's confetti), unless `covered`: a full-screen ad
    // or panel in the interface hides them.
    void drawInterface(const void* pixels, int width, int height, int pitch, bool covered = false);
    // An interface element's Preview and its rectangle, in pixels of the
    // frame from its top left.
    struct PreviewSpot {
        const SceneObject* object;
        int x, y, width, height;
    };
    // Draws each spot's models in its rectangle over the interface, after
    // drawInterface, into a frame `height` pixels high.
    void drawPreviews(Engine& engine, const std::vector<PreviewSpot>& spots, int height);

    // Whether OpenGL is drawn on the CPU (Mesa's llvmpipe or softpipe).
    bool software() const { return software_; }
    // On a CPU renderer only, the world is drawn at `share` (0.25 to 1) of
    // the frame's width and height, then filtered up; a GPU draws it whole.
    void setSoftwareScale(float share);

    const FrameStats& stats() const { return stats_; }
    const Frame& frame() const { return frame_; }
    const ModelLibrary& models() const { return models_; }
    // A model file read again (ModelLibrary::reread); drawn anew from the next frame.
    bool rereadModel(const std::filesystem::path& file, std::string& why) { return models_.reread(file, why); }

private:
    struct GpuMesh {
        GLuint vao = 0, vertices = 0, indices = 0;
        GLsizei indexCount = 0;
        int version = -1;
    };
    explicit WorldRenderer(const std::filesystem::path& modelsFolder);
    bool build(std::string& why);
    void upload(int mesh);
    void drawBatches(const DrawList& list, Pass pass);
    // The list's instances, in batch order, into the one instance buffer.
    void uploadInstances(const DrawList& list);
    // The world shader's light and fog for `frame`, seen from its camera.
    void useWorldShader(const Frame& frame, glm::vec2 fog);
    // Gives the world shader only the lights of `lights_` that can reach an
    // instance of `batch` (the others would add exactly nothing).
    void useLightsReaching(const DrawList& list, const DrawList::Batch& batch);
    void drawSky(float pixelsPerWorldPixel);
    void uploadInterface(const void* pixels, int width, int height, int pitch);

    ModelLibrary models_;
    FrameBuilder builder_;
    Frame frame_;
    Frame preview_;  // the present preview's
    std::vector<GpuMesh> meshes_;
    ShaderProgram sky_, world_, shadow_, glow_, particle_, overlay_, composite_, upscale_;
    GLuint emptyVao_ = 0, instances_ = 0, interface_ = 0, overlayVao_ = 0, overlayBuffer_ = 0;
    static constexpr int kOverlayTile = 64;  // pixels
    // Corners of the runs of tiles along each row that hold something, two
    // triangles a run; and of the runs that are clear.
    std::vector<glm::vec2> overlayTiles_, clearTiles_;
    std::vector<std::uint8_t> tileWasUsed_;  // by tile, row after row: held something last frame
    std::size_t instanceCapacity_ = 0;
    int interfaceW_ = 0, interfaceH_ = 0, viewportW_ = 0, viewportH_ = 0;
    bool software_ = false;
    float softwareScale_ = 1;
    std::unique_ptr<RenderTarget> smallWorld_;  // the world at its scaled size, when it is
    GLint frameBuffer_ = 0;                     // the framebuffer bound when the frame began
    bool worldWaiting_ = false;                 // drawn into smallWorld_, to lay under the interface
    FrameStats stats_;
    const std::vector<Light>* lights_ = nullptr;  // the frame's, while the world shader is in use
    std::vector<glm::vec4> batchLights_;
    std::vector<glm::vec3> batchColors_;
    struct WorldUniforms {
        GLint viewProjection, eye, moon, moonColor, skyAmbient, groundAmbient, fogColor, fog, snow, lightCount, lights,
            lightColors;
    } u_{};
    struct PassUniforms {
        GLint viewProjection, eye, fog;
    } shadowU_{}, glowU_{}, particleU_{};
    struct SkyUniforms {
        GLint inverse, eye, zenith, horizon, glow, moon, starSize;
    } skyU_{};
    // A pass's shader (shadows, glows, particles) seen from `cam`, with its fog.
    void usePassShader(ShaderProgram& program, const PassUniforms& u, const CameraView& cam, glm::vec2 fog);
};

}  // namespace yt::render
