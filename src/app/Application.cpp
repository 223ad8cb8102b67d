/*
 * Carries one run from folders to a started game and back. The member functions pass the run's own
 * engine and folders to static forms, which do the work and also serve engines made elsewhere.
 * setUp() opens the store, installs the services, attaches the listeners and applies the settings
 * file; the scenes must be added before start() loads the first by name. Problems in settings or
 * scene files are logged and reported as false, and the remaining entries are still tried.
 */
#include "app/Application.h"

#include <stdlib.h>

#include <vector>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "ads/AdsTypes.h"
#include "ads/core/PublisherEvents.h"
#include "app/AdInspector.h"
#include "game/ghost/GhostTypes.h"
#include "game/interactions/InteractionTypes.h"
#include "game/level/LevelTypes.h"
#include "game/level/ModeSelection.h"
#include "menus/MenuTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/FileReader.h"
#include "platform/kits/KitTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scenes/JsonValueReader.h"
#include "platform/scenes/SceneLibrary.h"
#include "platform/services/ServiceSettings.h"
#include "platform/services/StandInServices.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiTypes.h"
#include "presentation/PresentationTypes.h"

namespace yt {

void Application::registerTypes(TypeRegistry& r) {
    registerPhysicsTypes(r);
    registerUiTypes(r);
    registerAdsTypes(r);
    registerKitTypes(r);
    registerLevelTypes(r);
    registerGhostTypes(r);
    registerInteractionTypes(r);
    registerPresentationTypes(r);
    registerMenuTypes(r);
}

Application::Application(const TypeRegistry& types, Folders folders)
    : contentFolder_(std::move(folders.content)), cacheFolder_(folders.cache.value_or(std::filesystem::path())) {
    if (folders.data) {
        dataFolder_ = *folders.data;
    } else {
        // mkdtemp() replaces the six X characters in place, so it needs a writable string and a
        // name that ends in them.
        std::string pattern = (std::filesystem::temp_directory_path() / "yuletide-run-XXXXXX").string();
        if (const char* made = ::mkdtemp(pattern.data())) {
            dataFolder_ = made;
            // Set only for a folder made here, so that close() does not delete one the caller
            // passed in.
            ownsDataFolder_ = true;
        }
    }
    engine_ = std::make_unique<Engine>(types);
}

Application::~Application() { close(); }

void Application::setUp() { setUp(*engine_, dataFolder_, contentFolder_, cacheFolder_); }

bool Application::addScenes() { return addScenes(contentFolder_ / "scenes"); }

bool Application::addScenes(const std::filesystem::path& folderOrFile) { return addScenes(*engine_, folderOrFile); }

void Application::start() { start(*engine_); }

// An unknown name returns before the assignment and leaves the earlier choice in force. The choice
// is static, shared by every Application in the process.
std::string Application::chooseMode(std::string_view name) {
    const std::optional<AvailableMode> mode = modeFromShortName(name);
    if (!mode) return "unknown mode '" + std::string(name) + "' (sledge, truck, fly or racing)";
    ModeSelection::selectedMode = *mode;
    return {};
}

void Application::close() {
    // The engine goes first, since its store and services were given the data folder and must be
    // done with it before it is removed. A second close() finds no engine and the flag cleared, so
    // it does nothing.
    engine_.reset();
    if (ownsDataFolder_) {
        std::error_code ec;
        // The error_code form reports a failed removal without throwing, which matters because the
        // destructor comes through here.
        std::filesystem::remove_all(dataFolder_, ec);
        ownsDataFolder_ = false;
    }
}

void Application::setUp(Engine& engine, const std::filesystem::path& dataFolder,
                        const std::filesystem::path& contentFolder, const std::filesystem::path& cacheFolder) {
    SettingsStore::open(engine, dataFolder);
    StandInServices::install(engine, dataFolder, contentFolder, cacheFolder);
    // The listeners connect to the services installed just above, and before any scene can ask for
    // an ad, so that they see the first request.
    PublisherEvents::of(engine).attach();
    AdInspector::of(engine).attach();
    std::error_code ec;
    // The file is optional: without it the services keep the settings they were installed with.
    if (const auto file = contentFolder / "config" / "services.json"; std::filesystem::exists(file, ec))
        applyServiceSettings(engine, file);
}

bool Application::applyServiceSettings(Engine& engine, const std::filesystem::path& file) {
    std::string text, unread;
    if (!FileReader::read(file, FileReader::kSmallDocument, text, unread)) {
        engine.log().error(fmt::format("Service settings: cannot read {} (it {})", file.string(), unread));
        return false;
    }
    // The arguments mean no callback, no exceptions and comments allowed; a syntax error gives a
    // discarded value, checked on the next line.
    Json doc = Json::parse(text, nullptr, false, true);
    if (doc.is_discarded() || !doc.is_object()) {
        engine.log().error(fmt::format("Service settings: {} is not a JSON object of sections", file.string()));
        return false;
    }
    ServiceSettings& settings = ServiceSettings::of(engine);
    bool ok = true;
    for (const auto& [section, values] : doc.items()) {
        if (!values.is_object()) {
            engine.log().error(fmt::format("Service settings: {}: '{}' must be an object", file.string(), section));
            ok = false;
            continue;
        }
        // One level deeper for per-format sections ("ads": {"interstitial": {...}}).
        std::vector<std::pair<std::string, const Json*>> flat;
        for (const auto& [key, value] : values.items()) {
            if (value.is_object())
                for (const auto& [inner, v] : value.items()) flat.emplace_back(section + "." + key + "." + inner, &v);
            else
                flat.emplace_back(section + "." + key, &value);
        }
        for (const auto& [name, value] : flat) {
            const FieldType* type = settings.type(name);
            std::string why;
            std::optional<Value> v;
            // The setting's declared type decides how the JSON value is read; a value that does
            // not fit is logged and skipped, and the rest still apply.
            if (type) v = JsonValueReader::read(*value, type->kind, *type, why);
            if (type && !v) {
                engine.log().error(fmt::format("Service settings: {}: {}: {}", file.string(), name, why));
                ok = false;
                continue;
            }
            // A name without a known type goes to set() with an empty Value, and any problem set()
            // returns is logged.
            if (std::string problem = settings.set(name, v ? *v : Value()); !problem.empty()) {
                engine.log().error(fmt::format("Service settings: {}: {}", file.string(), problem));
                ok = false;
            }
        }
    }
    return ok;
}

bool Application::addScenes(Engine& engine, const std::filesystem::path& folderOrFile) {
    std::error_code ec;
    SceneLibrary& library = SceneLibrary::of(engine);
    // A path that does not exist is not a directory, so it goes to addFile().
    const SceneErrors errors = std::filesystem::is_directory(folderOrFile, ec) ? library.addFolder(folderOrFile)
                                                                                 : library.addFile(folderOrFile);
    for (const SceneError& e : errors) engine.log().error("Scene file refused: " + e.toString());
    return errors.empty();
}

void Application::start(Engine& engine) { engine.scenes().load(kFirstScene); }

}  // namespace yt
