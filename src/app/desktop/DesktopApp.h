// DesktopApp: the game in a window, the driver of an Application. Initialise
// SDL and the window, set the application up, then the loop: hand the window's events to the game (keys, gamepads, mouse and
// touch, focus and minimising, size, closing), run a frame of real time
// (capped, so a stall does not jump the game), let the sounds and the
// gamepads' rumble follow, apply the player's settings, draw and show it;
// close the application when the window closes or the game quits. Every settings write is
// committed as it happens, so closing loses nothing.
//
// It also renders single frames without a display, for screenshots and tests.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <string>

namespace yt {

class Application;
class Engine;
class GameScreen;
class Painter;

// The window's, or the picture's, options.
struct DesktopOptions {
    int width = 1280;
    int height = 720;
    bool sizeGiven = false;     // the size above was asked for: the one kept from the last run is not used
    bool reportFrames = false;  // print the frame rate and what a frame costs, every 5 seconds
    bool flat = false;          // draw the world in 2D, from above, even where OpenGL 3.3 is there
    bool watch = false;         // read a scene again when its file changes (SceneReloader)
};

// How a picture draws the world: in 3D where an OpenGL 3.3 context can be
// had (else in 2D, with one line saying so), or in 2D from above.
enum class WorldPicture { ThreeD, Flat };

class DesktopApp {
public:
    // Whether a window can be opened here (a display to open it on).
    static bool displayAvailable();
    // Plays `app` in a window, from its set-up to its close; the exit status.
    static int play(Application& app, const DesktopOptions& options);

    // Draws `engine`'s present state into a picture of the given size, with
    // the models of `contentFolder` (empty: the content folder found for
    // this process). The caller owns the surface (SDL_FreeSurface). `drawn`,
    // when given, is shown the screen and the painter of the frame's
    // interface (its rectangles and texts).
    using FrameCheck = std::function<void(const GameScreen& screen, const Painter& painter)>;
    static SDL_Surface* render(Engine& engine, int width, int height, WorldPicture picture = WorldPicture::ThreeD,
                               const std::filesystem::path& contentFolder = {}, const FrameCheck& drawn = nullptr);
    // Runs `engine` on headless until `atSeconds` of its clock and writes that
    // frame, with the models of `contentFolder`, to `png`. Gives "" or why not.
    static std::string screenshot(Engine& engine, const std::filesystem::path& png, double atSeconds,
                                  const DesktopOptions& options, const std::filesystem::path& contentFolder);

    // The stand-in services as a person meets them in a window: the consent
    // form, the review sheet and full-screen ads wait for the person, and
    // addresses open in the system browser.
    static void configureForPerson(Engine& engine);
    static std::filesystem::path fontFile();

private:
    static SDL_Surface* renderFlat(Engine& engine, int width, int height, const FrameCheck& drawn);
    // Says once in a run why the world is drawn in 2D.
    static void sayFlat(const std::string& why);
};

}  // namespace yt
