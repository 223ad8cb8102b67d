/*
 * Feeds arbitrary bytes to eight of the program's readers, each wrapped as a function of one
 * common signature that target() finds by name. What a reader accepts is in several cases put to
 * further use, since later steps act on values the input chose. Parse errors are expected and
 * dropped: the finding is a crash or a hang, and ghostRecording alone checks a result itself and
 * aborts on a mismatch. The type registration and the model folder are static, so they are made on
 * the first call that needs them and shared by later ones.
 */
#include "fuzz/FuzzTargets.h"

#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "ads/core/CPData.h"
#include "ads/core/CPTexture.h"
#include "app/Application.h"
#include "app/report/AnalyticsLogReader.h"
#include "app/report/ReportPage.h"
#include "app/report/ReportTally.h"
#include "app/scenario/ScenarioScript.h"
#include "game/ghost/GhostFile.h"
#include "platform/core/Engine.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scenes/SceneBuilder.h"
#include "platform/scenes/SceneFile.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/RemoteValue.h"
#include "platform/services/WebDownload.h"
#include "render/GltfReader.h"

namespace yt::fuzz {

namespace {
// Built from pointer and length, so zero bytes inside the input reach the reader instead of ending
// the text.
std::string text(const std::uint8_t* data, std::size_t size) { return {reinterpret_cast<const char*>(data), size}; }
}  // namespace

void sceneFile(const std::uint8_t* data, std::size_t size) {
    // A static initialiser runs once per process, so the types are registered on the first input
    // only; the comma expression merely supplies a value to store.
    static const bool registered = (Application::registerTypes(TypeRegistry::global()), true);
    (void)registered;
    SceneErrors errors;
    // Shared ownership lets the scene's build function below keep the document and still be
    // copyable, which a captured unique_ptr would prevent.
    std::shared_ptr<SceneDocument> doc(SceneFile::parse(TypeRegistry::global(), text(data, size), "fuzz.json", "Fuzz", errors).release());
    if (!doc) return;
    Engine engine;
    engine.log().addSink([](const LogLine&) {});
    // `errors` is captured by reference, which holds because it is declared before the engine and
    // so outlives it.
    engine.scenes().registerScene("Fuzz", [doc, &errors](Scene& s, std::string&) { return SceneBuilder::build(*doc, s, errors); });
    engine.scenes().load("Fuzz");
    // Running it lets the components act on what the file set.
    engine.runFrames(3, 1.0 / 60.0);
}

void scenarioScript(const std::uint8_t* data, std::size_t size) {
    std::vector<ScriptError> errors;
    (void)ScenarioScript::parse(text(data, size), errors);
}

void remoteDocument(const std::uint8_t* data, std::size_t size) {
    RemoteConfig::Values values;
    std::string error;
    if (!RemoteConfig::parseDocument(text(data, size), values, error)) return;
    for (const auto& [key, value] : values) {
        const RemoteValue v(value, RemoteValue::Source::Remote);
        (void)v.booleanValue();
        (void)v.longValue();
        (void)v.doubleValue();
    }
}

void crossPromotionData(const std::uint8_t* data, std::size_t size) {
    const auto parsed = CrossPomotoinData::fromJson(text(data, size));
    if (!parsed) return;
    for (const auto* list : {&parsed->iconAdsdata, &parsed->InterstatialAdsdata})
        for (const CPData& record : *list) {
            // The link needs only the package, so the picture stays null and nothing is
            // downloaded.
            CPTexture t;
            t.appPackage = record.package;
            t.id = record.id;
            (void)t.getLink();
        }
}

void picture(const std::uint8_t* data, std::size_t size) {
    std::string error;
    (void)WebDownload::decode(text(data, size), "fuzz", error);
}

void analyticsLog(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(text(data, size));
    report::AnalyticsLogReader reader;
    report::ReportTally tally;
    tally.startLog();
    reader.read(in, [&](const report::LogEvent& e) { tally.add(e); });
    // The count of damaged lines is complete only once read() has returned.
    tally.addDamaged(reader.damaged());
    (void)report::ReportPage::html(tally, {"fuzz"});
}

void model(const std::uint8_t* data, std::size_t size) {
    // One folder for the whole run, removed at its end: the reader takes files, not bytes.
    struct Folder {
        std::filesystem::path path;
        Folder() {
            // mkdtemp overwrites the six X's in place, hence a writable string. On failure `path`
            // stays empty, and both the check below and the destructor rely on that.
            std::string made = (std::filesystem::temp_directory_path() / "yt-fuzz-model-XXXXXX").string();
            if (::mkdtemp(made.data())) path = made;
        }
        ~Folder() {
            // The error_code overload keeps a failed removal from throwing out of a destructor.
            std::error_code ec;
            if (!path.empty()) std::filesystem::remove_all(path, ec);
        }
    };
    static const Folder made;
    if (made.path.empty()) return;
    const std::filesystem::path& folder = made.path;
    // The size is tested first because memcmp would read past the end of a shorter input; the
    // three bytes "glT" therefore go to fuzz.gltf.
    const bool binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
    const std::filesystem::path file = folder / (binary ? "fuzz.glb" : "fuzz.gltf");
    {
        // The enclosing block closes the stream, so all bytes are written out before the reader
        // opens the file.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    render::MeshData mesh;
    std::vector<render::SwingingPart> parts;
    std::string why;
    (void)render::GltfReader::read(file, mesh, why, &parts);
    std::error_code ec;
    std::filesystem::remove(file, ec);
}

void ghostRecording(const std::uint8_t* data, std::size_t size) {
    std::string why;
    const std::optional<GhostTrack> track = GhostFile::decode(std::vector<std::uint8_t>(data, data + size), why);
    if (!track) return;
    // Compares decoded tracks rather than bytes, so the input need not be encoded the way encode()
    // would do it.
    const std::optional<GhostTrack> again = GhostFile::decode(GhostFile::encode(*track), why);
    if (!again || !(*again == *track)) std::abort();
}

// The match is exact and case-sensitive. A new reader needs a branch here besides its declaration,
// and callers must check for nullptr.
Target target(std::string_view name) {
    if (name == "sceneFile") return &sceneFile;
    if (name == "scenarioScript") return &scenarioScript;
    if (name == "remoteDocument") return &remoteDocument;
    if (name == "crossPromotionData") return &crossPromotionData;
    if (name == "picture") return &picture;
    if (name == "analyticsLog") return &analyticsLog;
    if (name == "model") return &model;
    if (name == "ghostRecording") return &ghostRecording;
    return nullptr;
}

}  // namespace yt::fuzz
