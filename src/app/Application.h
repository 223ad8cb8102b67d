// Application: what every way of running the game shares: the component
// types, the set-up of an engine for the game from its content and data
// folders (ContentFolder finds the content), and the start from the first scene.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

namespace yt {

class Engine;
class TypeRegistry;

class Application {
public:
    static constexpr const char* kFirstScene = "Splash";

    // Registers every component type of the game (idempotent).
    static void registerTypes();
    // Adds a registration for types that only some builds carry (test fixtures).
    static void addTypeRegistration(std::function<void(TypeRegistry&)> registration);

    // Makes `engine` ready for the game: the settings store in `dataFolder`, the
    // stand-in services with their settings from the content's
    // config/services.json, and their files in the data folder.
    static void setUp(Engine& engine, const std::filesystem::path& dataFolder,
                      const std::filesystem::path& contentFolder);
    // Applies a services.json file: {"section": {"setting": value}} names the
    // setting "section.setting". Problems go to the engine's error log.
    static bool applyServiceSettings(Engine& engine, const std::filesystem::path& file);
    // Registers the scene files of `folder` (or one file); problems go to the
    // engine's error log. False when any file was refused.
    static bool addScenes(Engine& engine, const std::filesystem::path& folderOrFile);
    // Loads the first scene.
    static void start(Engine& engine);
};

}  // namespace yt
