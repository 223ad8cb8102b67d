// SceneFile: reads a scene file (JSON) into a SceneDocument, checking it all
// on the way: syntax (with line and column), then the objects, templates and
// overrides (SceneReader), then every reference (ReferenceResolver). A file
// with any error gives no document. The format is described in
// docs/scene-format.md.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/scenes/SceneDocument.h"
#include "platform/scenes/SceneError.h"

namespace yt {

class TypeRegistry;

class SceneFile {
public:
    // Reads the file at `path`; the scene's name is the file name without ".json".
    // Components are read as the types of `types` describe them.
    static std::unique_ptr<SceneDocument> read(const TypeRegistry& types, const std::filesystem::path& path,
                                               SceneErrors& errors);
    // Reads `text` as the file `fileLabel` (for messages) of the scene `sceneName`.
    static std::unique_ptr<SceneDocument> parse(const TypeRegistry& types, std::string_view text,
                                                const std::string& fileLabel, const std::string& sceneName,
                                                SceneErrors& errors);
};

}  // namespace yt
