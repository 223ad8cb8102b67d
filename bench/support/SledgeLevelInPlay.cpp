/*
 * Brings an engine from an empty data folder to a steady driving state by simulating play in steps
 * of 1/60 second. The constructor does the whole run in order: types and scenes are registered,
 * the gameplay scene is optionally swapped for a reduced one, then the scene is loaded and input
 * is fed frame by frame. Its waiting loops have frame limits, and a run that falls short leaves
 * the reason in `problem`, to be read before measuring. The reduced scene is made by editing the
 * JSON text, which then goes through the scene reader.
 */
#include "support/SledgeLevelInPlay.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "app/Application.h"
#include "game/level/GameManager.h"
#include "game/level/ModeSelection.h"
#include "platform/core/Scene.h"
#include "platform/kits/ControlInput.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scenes/SceneBuilder.h"
#include "platform/scenes/SceneFile.h"

namespace yt::bench {

namespace {

using Json = nlohmann::ordered_json;

// Both the trimming of children and the reference check go by this list, so a root left out of it
// would keep all its levels.
constexpr const char* kLevelRoots[] = {"Levels", "RacingLevels", "TruckLevels", "FlyLevels"};
constexpr const char* kPlayedRoot = "Levels";  // sledge mode
constexpr int kPlayedLevel = 0;                // a fresh data folder starts there

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Whether `path` (from the scene's root) leads into a level root's entry other
// than the level played.
bool intoRemovedLevel(const std::string& path) {
    // "Levels/Level 12/Sledge" has a head of 13 characters and its next slash at 15, so the number
    // is "12" and the path is removed. Without a further slash the rest of the path is the number.
    // Root and number must both match to be kept: "RacingLevels/Level 0" is removed too.
    for (const char* root : kLevelRoots) {
        const std::string head = std::string(root) + "/Level ";
        if (path.compare(0, head.size(), head) != 0) continue;
        const std::size_t end = path.find('/', head.size());
        const std::string number = path.substr(head.size(), end == std::string::npos ? end : end - head.size());
        return !(root == std::string_view(kPlayedRoot) && number == std::to_string(kPlayedLevel));
    }
    return false;
}

// References into removed levels become null; a range of them ("refs") is
// written out entry by entry, so a per-level list keeps its length and the
// played level its index in it.
void dropReferencesToRemovedLevels(Json& j) {
    if (j.is_array()) {
        for (Json& e : j) dropReferencesToRemovedLevels(e);
        return;
    }
    if (!j.is_object()) return;
    if (auto it = j.find("ref"); it != j.end() && it->is_string()) {
        if (intoRemovedLevel(it->get<std::string>())) j = nullptr;
        return;
    }
    if (auto it = j.find("refs"); it != j.end() && it->is_string()) {
        // At most four digits a side, so std::stoi cannot overflow.
        static const std::regex range(R"(\{(\d{1,4})-(\d{1,4})\})");
        const std::string pattern = it->get<std::string>();
        std::smatch m;
        if (!std::regex_search(pattern, m, range)) return;
        bool touches = false;
        Json entries = Json::array();
        // With level 0 played, "Levels/Level {0-2}/Start" becomes a ref to level 0 followed by two
        // nulls. Both ends of the range are included.
        for (int i = std::stoi(m[1]); i <= std::stoi(m[2]); ++i) {
            const std::string path = m.prefix().str() + std::to_string(i) + m.suffix().str();
            if (intoRemovedLevel(path)) {
                touches = true;
                entries.push_back(nullptr);
                continue;
            }
            Json ref = {{"ref", path}};
            if (auto c = j.find("component"); c != j.end()) ref["component"] = *c;
            entries.push_back(ref);
        }
        // A range that touches no removed level stays in its compact form.
        if (touches) j = entries;
        return;
    }
    for (auto& [key, value] : j.items()) dropReferencesToRemovedLevels(value);
}

// GamePlay.json with one level root entry instead of forty. Entries before the
// played one stay as empty, switched-off stand-ins: the controller finds a
// level's root as child k of its mode's root.
std::string oneLevelSceneText(const std::string& fullText) {
    Json doc = Json::parse(fullText, nullptr, true, /*ignore_comments=*/true);
    for (Json& root : doc["objects"]) {
        // A nameless object reads as "", matches no level root and is left whole.
        const std::string name = root.value("name", "");
        if (std::find(std::begin(kLevelRoots), std::end(kLevelRoots), name) == std::end(kLevelRoots)) continue;
        Json kept = Json::array();
        if (name == kPlayedRoot) {
            for (int i = 0; i < kPlayedLevel; ++i)
                kept.push_back({{"name", "Level " + std::to_string(i)}, {"active", false}});
            // at() throws if the played level is not there, rather than yielding an empty scene.
            kept.push_back(root["children"].at(kPlayedLevel));
        }
        root["children"] = kept;
    }
    dropReferencesToRemovedLevels(doc["objects"]);
    return doc.dump();
}

}  // namespace

std::filesystem::path contentFolder() { return std::filesystem::path(YT_SOURCE_DIR) / "content"; }

// Clears what an earlier run under the same path may have left, so the install really is fresh.
TempFolder::TempFolder(std::filesystem::path p) : path(std::move(p)) { std::filesystem::remove_all(path); }

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code overload does not throw on a failed removal; an exception leaving a
    // destructor would end the process.
    std::filesystem::remove_all(path, ec);
}

// The process id keeps parallel runs apart, and the suffix keeps the two scene variants apart.
// `capture_` is declared after `engine`, so the log it attaches to already exists.
SledgeLevelInPlay::SledgeLevelInPlay(bool onlyThisLevel, const std::string& name)
    : data_(std::filesystem::temp_directory_path() / ("yuletide-" + name + "-" + std::to_string(getpid()) +
                                                      (onlyThisLevel ? "-one" : "-all"))),
      capture_(engine.log()) {
    const std::filesystem::path content = contentFolder();
    Application::registerTypes(TypeRegistry::global());
    Application::setUp(engine, data_.path, content);
    Application::addScenes(engine, content / "scenes");
    // Done before the load below, so that "GamePlay" already stands for the reduced scene.
    if (onlyThisLevel && !replaceGamePlay()) return;
    ModeSelection::selectedMode = AvailableMode::SLEDGE_MODE;
    engine.scenes().load("GamePlay");
    // Counted before the first frame, so objects made during play are not included.
    objects = engine.scenes().activeScene()->objectCount();
    GameManager* gm = GameManager::instance();
    // At most 900 frames, 15 simulated seconds. The objective is closed whenever it is showing,
    // until `timeStar` is set.
    for (int i = 0; i < 900 && gm && !gm->timeStar; ++i) {
        engine.runFrame(1.0 / 60);
        if (gm->GoObjective && gm->GoObjective->activeInHierarchy()) gm->HideObjective();
    }
    if (!gm || !gm->timeStar) {
        problem = "the objective never came up";
        return;
    }
    // Walk to the sledge until its control panel takes over.
    ControlInput& input = ControlInput::of(engine);
    for (int i = 0; i < 600 && !atTheWheel(); ++i) {
        SceneObject* santa = gm->Santa.get();
        SceneObject* sledge = gm->player.get();
        if (!santa || !sledge) break;
        const Vector3 d = sledge->transform().position() - santa->transform().position();
        // Height is ignored. An offset of 3 in x and 4 in z gives 5, hence a walk of (0.6, 0.8);
        // nearly on the spot the walk is zero, which avoids dividing by zero.
        const float flat = std::sqrt(d.x * d.x + d.z * d.z);
        input.walk = flat > 1e-3f ? Vector2{d.x / flat, d.z / flat} : Vector2{};
        engine.runFrame(1.0 / 60);
    }
    // Ends the walking input before the driving input is set.
    input.release();
    if (!atTheWheel()) {
        problem = "Santa never boarded the sledge";
        return;
    }
    // Full lock at part throttle: a tight circle near the start, clear of the pickup.
    input.throttle = 0.6f;
    input.steer = 1;
    // Five simulated seconds of driving. Throttle and steer stay set, so frames run later by the
    // caller continue the circle.
    for (int i = 0; i < 300; ++i) engine.runFrame(1.0 / 60);
}

bool SledgeLevelInPlay::atTheWheel() {
    const SceneObject* panel = engine.scenes().activeScene()->find("Canvas/ControlPanel");
    return panel && panel->activeInHierarchy();
}

float SledgeLevelInPlay::playerSpeed() const {
    const GameManager* gm = GameManager::instance();
    // Any missing link in the chain reads as speed 0, the same as standing still.
    const SceneObject* p = gm ? gm->player.get() : nullptr;
    const PhysicsBody* body = p ? p->getComponent<PhysicsBody>() : nullptr;
    return body ? body->velocity.magnitude() : 0.0f;
}

// Registers the one-level text under the name the menus and loading panels use.
bool SledgeLevelInPlay::replaceGamePlay() {
    SceneErrors errors;
    std::shared_ptr<const SceneDocument> doc = SceneFile::parse(engine.types(),
        oneLevelSceneText(fileText(contentFolder() / "scenes" / "GamePlay.json")), "GamePlay (one level)", "GamePlay", errors);
    if (!doc) {
        problem = errors.empty() ? "the one-level scene was refused" : errors.front().toString();
        return false;
    }
    // The builder holds the document by shared_ptr, because it runs at load time, after this
    // method has returned.
    engine.scenes().registerScene("GamePlay", [doc](Scene& scene, std::string& error) {
        SceneErrors problems;
        if (SceneBuilder::build(*doc, scene, problems)) return true;
        error = problems.front().toString();
        return false;
    });
    return true;
}

}  // namespace yt::bench
