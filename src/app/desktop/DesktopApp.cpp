#include "app/desktop/DesktopApp.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "app/Application.h"
#include "app/ContentFolder.h"
#include "app/SceneReloader.h"
#include "app/desktop/FrameStats.h"
#include "app/desktop/GameScreen.h"
#include "app/desktop/GamepadInput.h"
#include "app/desktop/GlFrame.h"
#include "app/desktop/KeyboardInput.h"
#include "app/desktop/SoundPlayer.h"
#include "app/desktop/WindowFocus.h"
#include "app/desktop/WindowIcon.h"
#include "app/desktop/WindowSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/FileReader.h"
#include "platform/core/FileWriter.h"
#include "platform/services/AddressOpener.h"
#include "platform/services/Screen.h"
#include "platform/services/ServiceSettings.h"
#include "render/GlContext.h"
#include "render/RenderTarget.h"

namespace yt {

namespace {
constexpr double kMaximumFrame = 0.1;  // a longer stall plays as this much

// Holds SDL and SDL_ttf for as long as play() runs. Declared first there, it is destroyed last, on
// the early returns too. It cannot be copied, as each copy would shut the libraries down again.
struct SdlSession {
    bool ok = false;
    explicit SdlSession(Uint32 systems) { ok = SDL_Init(systems) == 0 && (TTF_WasInit() || TTF_Init() == 0); }
    ~SdlSession() {
        // TTF_Quit is for a font library that started; SDL_Quit may be called even after SDL_Init
        // failed.
        if (TTF_WasInit()) TTF_Quit();
        SDL_Quit();
    }
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
};

// The processor time of the whole process, all its threads (a software GL driver draws on threads of its own).
double processorSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
}  // namespace

// Gives the first font that exists, or an empty path when neither is installed.
std::filesystem::path DesktopApp::fontFile() {
    for (const char* f : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf"})
        if (std::filesystem::exists(f)) return f;
    return {};
}

bool DesktopApp::displayAvailable() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

// Makes the services wait for a person where a headless run would go on by itself. play() applies
// this after setUp() and before start(), so it holds from the first frame.
void DesktopApp::configureForPerson(Engine& engine) {
    ServiceSettings& s = ServiceSettings::of(engine);
    s.set("consent.waitForPerson", true);
    s.set("review.waitForPerson", true);
    // A full-screen ad stays until the person closes it after its countdown;
    // a rewarded one rewards at the end of the countdown.
    s.set("ads.showDuration", 1e6);
    s.set("ads.rewardAfter", 5.0);
    // "More games", the cross-promotion and the rating prompt open the
    // system's browser for a person; headless runs only record the address.
    AddressOpener::of(engine).setLaunchBrowser(true);
}

int DesktopApp::play(Application& app, const DesktopOptions& options) {
    SdlSession sdl(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (!sdl.ok) {
        std::fprintf(stderr, "yuletide: cannot open a window: %s\n", FileReader::quoted(SDL_GetError()).c_str());
        return 2;
    }
    // With no display SDL falls back on a driver that shows nothing: the game
    // would run unseen. Such a driver only when it was asked for.
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !SDL_getenv("SDL_VIDEODRIVER")) {
        const char* display = SDL_getenv("DISPLAY");
        std::fprintf(stderr, "yuletide: cannot open a window: no display answers (DISPLAY=%s)\n",
                     FileReader::quoted(display ? display : "").c_str());
        return 2;
    }
    // Sound is welcome but not needed: without it the game plays silent.
    const bool audio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    const std::string noAudio = audio ? "" : FileReader::quoted(SDL_GetError());
    // Gamepads are welcome but not needed: without them the game plays on the keys.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        std::fprintf(stderr, "yuletide: no gamepads: %s\n", SDL_GetError());
    // Hidden until the player's settings (size, full screen) are applied.
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    const auto open = [&](Uint32 extra) {
        return SDL_CreateWindow("Yuletide", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width, options.height,
                                flags | extra);
    };
    // The 3D world where the window can have an OpenGL 3.3 context, else the
    // 2D view through an SDL renderer.
    SDL_Window* window = nullptr;
    std::unique_ptr<render::GlContext> gl;
    std::unique_ptr<GlFrame> frame;
    if (!options.flat) {
        render::GlContext::requestAttributes();
        std::string why;
        window = open(SDL_WINDOW_OPENGL);
        if (window) gl = render::GlContext::forWindow(window, why);
        else why = SDL_GetError();
        if (gl) gl->forwardDebugMessages(&app.engine().log());
        if (gl) frame = GlFrame::create(app.contentFolder() / "models", app.engine().log(), why);
        if (!frame) {
            sayFlat(why);
            gl.reset();
            if (window) SDL_DestroyWindow(window);
            window = nullptr;
        } else {
            SDL_GL_SetSwapInterval(1);
        }
    }
    if (!window) window = open(0);
    if (!window) {
        std::fprintf(stderr, "yuletide: cannot open a window: %s\n", SDL_GetError());
        return 2;
    }
    WindowIcon::setOn(window);
    SDL_Renderer* renderer = nullptr;
    if (!frame) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!frame && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!frame && !renderer) {
        std::fprintf(stderr, "yuletide: cannot draw in the window: %s\n", SDL_GetError());
        SDL_DestroyWindow(window);
        return 2;
    }
    int status = 0;
    {
        Engine& engine = app.engine();
        // The game's error lines (a refused scene file, a damaged setting, a silent clip) on stderr;
        // a run that goes well writes none.
        engine.log().addSink([](const LogLine& line) {
            if (line.channel == LogChannel::Error) std::fprintf(stderr, "yuletide: %s\n", line.text.c_str());
        });
        app.setUp();
        configureForPerson(engine);
        if (!app.addScenes()) status = 2;
        std::optional<Painter> painter;
        if (renderer) painter.emplace(renderer, fontFile());
        GameScreen screen;
        KeyboardInput keys;
        GamepadInput pads;
        WindowFocus focus;
        SoundPlayer sound(app.contentFolder() / "sounds");
        if (!sound.open())
            std::fprintf(stderr, "yuletide: no sound: %s\n",
                         audio ? FileReader::quoted(Mix_GetError()).c_str() : noAudio.c_str());
        WindowSettings settings(window, renderer);
        if (!options.sizeGiven) settings.restoreSize(engine);
        settings.apply(engine, sound);
        SDL_ShowWindow(window);
        {
            int w = 0, h = 0;
            SDL_GetWindowSize(window, &w, &h);
            Screen::of(engine).setSize(w, h);
        }
        engine.setMaximumDeltaTime(kMaximumFrame);
        // Real time is measured here, not virtual: frames go on while the network answers.
        engine.mainThread().setWaitsForWorkers(false);
        if (status == 0) app.start();
        // Only with --watch: without it nothing is watched and a frame costs what it did.
        std::unique_ptr<SceneReloader> reloader;
        if (options.watch)
            reloader = std::make_unique<SceneReloader>(
                engine, app.contentFolder(),
                [&frame](const std::filesystem::path& file, std::string& why) {
                    if (frame) return frame->rereadModel(file, why);
                    why = "the 2D view draws no models";
                    return false;
                },
                [&sound](const std::filesystem::path& file, std::string& why) { return sound.reread(file, why); });

        const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
        const auto seconds = [frequency] { return static_cast<double>(SDL_GetPerformanceCounter()) / frequency; };
        FrameStats stats;
        double last = seconds();
        bool running = status == 0;
        while (running) {
            FrameStats::Frame timing{.start = seconds()};
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                switch (e.type) {
                case SDL_QUIT: running = false; break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        Screen::of(engine).setSize(e.window.data1, e.window.data2);
                        settings.resized(engine, e.window.data1, e.window.data2);
                    } else {
                        focus.handle(engine, e.window);
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT)
                        screen.pointerDown(engine, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
                    break;
                case SDL_MOUSEMOTION:
                    screen.pointerMove({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
                    break;
                case SDL_MOUSEBUTTONUP: screen.pointerUp(); break;
                case SDL_KEYDOWN:
                    screen.keysUsed();
                    keys.keyDown(engine, screen, e.key.keysym.sym, e.key.repeat != 0);
                    break;
                default:
                    // A gamepad's button or a stick pushed well over: the touch pads go.
                    if (e.type == SDL_CONTROLLERBUTTONDOWN ||
                        (e.type == SDL_CONTROLLERAXISMOTION && std::abs(e.caxis.value) > 8000))
                        screen.keysUsed();
                    pads.handle(engine, screen, e);
                    break;
                }
            }
            keys.update(engine, screen.modal(engine));
            pads.update(engine, screen.modal(engine));
            screen.holdTouches();
            const double now = seconds();
            engine.runFrame(now - last);
            last = now;
            if (reloader) {
                reloader->poll();
                screen.setNotice(reloader->shownProblem());
            }
            sound.update(engine);
            pads.rumble(engine);
            settings.apply(engine, sound);
            timing.gameDone = seconds();
            if (frame) {
                int w = 0, h = 0, pw = 0, ph = 0;
                SDL_GetWindowSize(window, &w, &h);
                SDL_GL_GetDrawableSize(window, &pw, &ph);
                frame->draw(engine, screen, w, h, pw, ph);
            } else {
                screen.draw(*painter, engine);
            }
            timing.drawn = seconds();
            if (frame) SDL_GL_SwapWindow(window);
            else SDL_RenderPresent(renderer);
            if (engine.quitRequested()) running = false;
            if (options.reportFrames) {
                timing.presented = seconds();
                timing.processorTime = processorSeconds();
                if (const std::optional<std::string> line = stats.add(timing)) {
                    std::printf("%s\n", line->c_str());
                    std::fflush(stdout);
                }
            }
        }
    }
    // The game goes before the window it was drawn in.
    app.close();
    frame.reset();  // while its context is current
    gl.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    return status;
}

namespace {

// One offscreen context for the whole process, made on first use and kept to
// the end on purpose: setting a GL driver up and tearing it down again for
// every picture costs half a second each time, and Mesa's teardown leaves
// allocations behind.
// An SDL output that appends to `bytes`.
SDL_RWops* memoryOutput(std::string& bytes) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &bytes;
    rw->hidden.unknown.data2 = nullptr;  // the position, as a count of bytes
    rw->size = [](SDL_RWops* self) { return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size()); };
    rw->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
        const auto size = static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
        const auto at = static_cast<Sint64>(reinterpret_cast<std::uintptr_t>(self->hidden.unknown.data2));
        const Sint64 to = (whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? at : size) + offset;
        if (to < 0) return SDL_SetError("seek before the start");
        self->hidden.unknown.data2 = reinterpret_cast<void*>(static_cast<std::uintptr_t>(to));
        return to;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        auto& out = *static_cast<std::string*>(self->hidden.unknown.data1);
        const auto at = reinterpret_cast<std::uintptr_t>(self->hidden.unknown.data2);
        const std::size_t n = size * count;
        if (out.size() < at + n) out.resize(at + n);
        std::memcpy(out.data() + at, data, n);
        self->hidden.unknown.data2 = reinterpret_cast<void*>(at + n);
        return count;
    };
    rw->close = [](SDL_RWops* self) {
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}

// One offscreen context for the whole process, made on first use and kept to
// the end on purpose: setting a GL driver up and tearing it down again for
// every picture costs half a second each time, and Mesa's teardown leaves
// allocations behind.
render::GlContext* offscreenContext(std::string& why) {
    // Keeps the reason of the one attempt. Later calls do not try again but hand out the same
    // reason.
    static std::string failed;
    static render::GlContext* const context = [] {
        std::unique_ptr<render::GlContext> made = render::GlContext::offscreen(failed);
        return made.release();
    }();
    if (!context) {
        why = failed;
        return nullptr;
    }
    // Done on each call, because another context may have become current since the last one.
    context->makeCurrent();
    return context;
}

}  // namespace

// Says it once per process, so a run that takes many pictures does not repeat the message for
// each.
void DesktopApp::sayFlat(const std::string& why) {
    static bool said = false;
    if (said) return;
    said = true;
    std::fprintf(stderr, "yuletide: no OpenGL 3.3 (%s): drawing the world in 2D\n", why.c_str());
}

SDL_Surface* DesktopApp::render(Engine& engine, int width, int height, WorldPicture picture,
                                const std::filesystem::path& contentFolder, const FrameCheck& drawn) {
    if (picture == WorldPicture::Flat) return renderFlat(engine, width, height, drawn);
    std::filesystem::path content = contentFolder;
    if (content.empty()) content = ContentFolder::find(ContentFolder::fromThisProcess(std::nullopt)).folder;
    std::string why;
    render::GlContext* gl = offscreenContext(why);
    if (!gl) {
        sayFlat(why);
        return renderFlat(engine, width, height, drawn);
    }
    // The driver's debug messages go to this run's log while it draws.
    gl->forwardDebugMessages(&engine.log());
    const std::unique_ptr<render::GlContext, void (*)(render::GlContext*)> stopDebugMessages(
        gl, [](render::GlContext* c) { c->forwardDebugMessages(nullptr); });
    std::unique_ptr<GlFrame> frame = GlFrame::create(content / "models", engine.log(), why);
    if (!frame) {
        sayFlat(why);
        return renderFlat(engine, width, height, drawn);
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    {
        render::RenderTarget target(width, height);
        if (!target.complete()) {
            SDL_FreeSurface(surface);
            frame.reset();
            sayFlat("no framebuffer to draw in");
            return renderFlat(engine, width, height, drawn);
        }
        target.bind();
        GameScreen screen;
        frame->draw(engine, screen, width, height, width, height);
        target.read(static_cast<std::uint8_t*>(surface->pixels), surface->pitch);
        if (drawn) drawn(screen, frame->painter());
        frame.reset();  // while its context is current
    }
    return surface;
}

// Draws with SDL's software renderer straight into the surface, so it needs neither a window nor
// OpenGL.
SDL_Surface* DesktopApp::renderFlat(Engine& engine, int width, int height, const FrameCheck& drawn) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    {
        Painter painter(renderer, fontFile());
        GameScreen screen;
        screen.draw(painter, engine);
        // SDL may hold drawing commands back in a batch; presenting carries them out, so the
        // pixels are complete before anyone reads them.
        SDL_RenderPresent(renderer);
        if (drawn) drawn(screen, painter);
    }
    // The renderer only borrows the surface, which outlives it and goes to the caller.
    SDL_DestroyRenderer(renderer);
    return surface;
}

std::string DesktopApp::screenshot(Engine& engine, const std::filesystem::path& png, double atSeconds,
                                   const DesktopOptions& options, const std::filesystem::path& contentFolder) {
    if (!(TTF_WasInit() || TTF_Init() == 0)) return std::string("cannot start SDL_ttf: ") + TTF_GetError();
    Screen::of(engine).setSize(options.width, options.height);
    while (engine.time().realTime() + 1e-9 < atSeconds && !engine.quitRequested()) engine.runFrame(1.0 / 60.0);
    SDL_Surface* picture = render(engine, options.width, options.height,
                                  options.flat ? WorldPicture::Flat : WorldPicture::ThreeD, contentFolder);
    if (!picture) return std::string("cannot draw: ") + SDL_GetError();
    // Made in memory, then written whole beside the file and renamed: a disk
    // that fills never leaves part of a picture, and a failure is reported.
    std::string bytes, why;
    if (IMG_SavePNG_RW(picture, memoryOutput(bytes), 1) != 0)
        why = "cannot make the picture: " + std::string(IMG_GetError());
    else if (!FileWriter::replace(png, bytes, why))
        why = "cannot write " + png.string() + ": " + why;
    SDL_FreeSurface(picture);
    return why;
}

}  // namespace yt
