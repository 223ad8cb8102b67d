// Application: one run of the game, whatever drives it (the window, the
// built-in player, a scenario script). It owns the run's engine, made for the
// component types it is given, and sets it up for the game from the content
// and data folders (ContentFolder finds the content). Its lifetime:
//
//   init   the constructor makes the engine and nothing else, so that the
//          driver can listen to its log before anything is set up; then
//          setUp() (the settings store and the stand-in services), addScenes()
//          and start() (the first scene);
//   loop   the driver runs engine()'s frames, as its clock has it;
//   close  close() (or the end of the object): the scenes are unloaded, the
//          services end, and a data folder made for the run is removed.
//
// main() chooses the command and hands an Application to the one that drives it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace yt {

class Engine;
class TypeRegistry;

class Application {
public:
    static constexpr const char* kFirstScene = "Splash";

    // Registers every component type of the game in `types` (idempotent).
    static void registerTypes(TypeRegistry& types);

    struct Folders {
        std::filesystem::path content;
        // Where saved values are kept; without one, a fresh temporary folder,
        // removed at close, so that the run starts like a fresh install.
        std::optional<std::filesystem::path> data;
        // Where the remote configuration is cached; without one, the data folder.
        std::optional<std::filesystem::path> cache = std::nullopt;
    };

    Application(const TypeRegistry& types, Folders folders);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The run's engine, until close.
    Engine& engine() { return *engine_; }
    const std::filesystem::path& contentFolder() const { return contentFolder_; }
    const std::filesystem::path& dataFolder() const { return dataFolder_; }

    // Makes the engine ready for the game (see the static form below).
    void setUp();
    // Registers the content's scene files; false when any was refused.
    bool addScenes();
    // Registers the scene files of `folderOrFile` instead (a script's own scenes).
    bool addScenes(const std::filesystem::path& folderOrFile);
    // Loads the first scene.
    void start();
    // Chooses the mode as the player does on the mode panel ("sledge",
    // "truck", "fly" or "racing"); "" or why not.
    std::string chooseMode(std::string_view name);
    // Ends the run (once; the end of the object does it too).
    void close();

    // The same steps for an engine made elsewhere (tests and benchmarks):
    // Makes `engine` ready for the game: the settings store in `dataFolder`, the
    // stand-in services with their settings from the content's
    // config/services.json, and their files in the data folder, the remote
    // configuration's cache in `cacheFolder` (empty: the data folder).
    static void setUp(Engine& engine, const std::filesystem::path& dataFolder,
                      const std::filesystem::path& contentFolder, const std::filesystem::path& cacheFolder = {});
    // Applies a services.json file: {"section": {"setting": value}} names the
    // setting "section.setting". Problems go to the engine's error log.
    static bool applyServiceSettings(Engine& engine, const std::filesystem::path& file);
    // Registers the scene files of `folder` (or one file); problems go to the
    // engine's error log. False when any file was refused.
    static bool addScenes(Engine& engine, const std::filesystem::path& folderOrFile);
    // Loads the first scene.
    static void start(Engine& engine);

private:
    std::filesystem::path contentFolder_;
    std::filesystem::path dataFolder_;
    std::filesystem::path cacheFolder_;  // empty: the data folder
    bool ownsDataFolder_ = false;
    std::unique_ptr<Engine> engine_;
};

}  // namespace yt
