/*
 * Takes scene files into the game by name and keeps their documents. A file is read, built once
 * into a throwaway scene, and then stored and registered with the scene manager as a function that
 * builds the scene on load. Adding and reloading share that path and differ in one rule: adding
 * refuses a name already held, reloading replaces it. The static check runs the same read and
 * build on an engine of its own, so the library stays untouched.
 */
#include "platform/scenes/SceneLibrary.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/scenes/SceneBuilder.h"
#include "platform/scenes/SceneFile.h"

namespace yt {

SceneLibrary& SceneLibrary::of(Engine& engine) { return engine.module<SceneLibrary>(); }

std::vector<std::filesystem::path> SceneLibrary::sceneFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory iteration has no set order; sorting makes registration and error order repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

SceneErrors SceneLibrary::addFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    // Without this test a missing folder would pass as one without scenes, since sceneFiles
    // ignores the error.
    if (!std::filesystem::is_directory(folder, ec)) return {{folder.string(), "", "is not a folder of scene files"}};
    SceneErrors all;
    for (const auto& f : sceneFiles(folder)) {
        SceneErrors e = addFile(f);
        all.insert(all.end(), e.begin(), e.end());
    }
    return all;
}

SceneErrors SceneLibrary::addFile(const std::filesystem::path& file) {
    SceneErrors errors;
    std::shared_ptr<const SceneDocument> doc = SceneFile::read(engine_.types(), file, errors);
    if (!doc) return errors;
    // The name is the file's stem, so "a/Menu.json" and "b/Menu.json" collide and the first one
    // stays.
    if (documents_.count(doc->name)) {
        errors.push_back({file.string(), "", fmt::format("a scene named '{}' was already added", doc->name)});
        return errors;
    }
    return add(doc);
}

SceneErrors SceneLibrary::reloadFile(const std::filesystem::path& file, std::string& name) {
    SceneErrors errors;
    std::shared_ptr<const SceneDocument> doc = SceneFile::read(engine_.types(), file, errors);
    if (!doc) return errors;
    errors = add(doc);
    if (errors.empty()) name = doc->name;
    return errors;
}

SceneErrors SceneLibrary::add(const std::shared_ptr<const SceneDocument>& doc) {
    SceneErrors errors;
    {
        // A trial build catches what only the components themselves check.
        Scene trial(engine_, doc->name);
        // Returning here leaves documents_ and the registration as they were, which is what lets a
        // failed reload keep the old scene.
        if (!SceneBuilder::build(*doc, trial, errors)) return errors;
    }
    documents_[doc->name] = doc;
    // The function shares ownership of its document, so replacing the entry in documents_ cannot
    // pull it away from a build.
    engine_.scenes().registerScene(doc->name, [this, doc](Scene& scene, std::string& error) {
        SceneErrors problems;
        if (!SceneBuilder::build(*doc, scene, problems)) {
            error = problems.front().toString();
            return false;
        }
        sceneBuilt.emit(scene);
        return true;
    });
    return errors;
}

const SceneDocument* SceneLibrary::document(std::string_view name) const {
    auto it = documents_.find(name);
    return it == documents_.end() ? nullptr : it->second.get();
}

SceneErrors SceneLibrary::check(const TypeRegistry& types, const std::filesystem::path& file,
                                const std::function<void(const Scene&, SceneErrors&)>& inspect) {
    SceneErrors errors;
    auto doc = SceneFile::read(types, file, errors);
    if (!doc) return errors;
    Engine scratch(types);
    Scene trial(scratch, doc->name);
    if (SceneBuilder::build(*doc, trial, errors) && inspect) inspect(trial, errors);
    return errors;
}

}  // namespace yt
