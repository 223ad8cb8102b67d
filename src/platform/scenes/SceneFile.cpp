#include "platform/scenes/SceneFile.h"

#include <algorithm>
#include <string>

#include "platform/core/FileReader.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scenes/JsonValueReader.h"
#include "platform/scenes/ReferenceResolver.h"
#include "platform/scenes/SceneErrorLog.h"
#include "platform/scenes/SceneReader.h"

namespace yt {

namespace {

// Where the parser stopped, from the count of bytes it had read: the line
// (counting from 1) and the bytes read of that line, as nlohmann-json counts them.
std::string syntaxPlace(std::string_view text, std::size_t bytesRead) {
    if (bytesRead == 0) return {};
    const std::string_view read = text.substr(0, std::min(bytesRead, text.size()));
    const std::size_t lastNewline = read.rfind('\n');
    const std::size_t lineStart = lastNewline == std::string_view::npos ? 0 : lastNewline + 1;
    const auto line = 1 + std::count(read.begin(), read.end(), '\n');
    return "line " + std::to_string(line) + ", column " + std::to_string(bytesRead - lineStart);
}

std::string syntaxMessage(const std::string& what) {
    const auto colon = what.find(": ");
    std::string msg = colon == std::string::npos ? what : what.substr(colon + 2);
    return "not valid JSON: " + msg;
}

// Gives each object and component its index, parents before children, so the
// builder keeps what it makes in vectors and references name their targets.
void number(ObjectSpec& o, SceneDocument& doc) {
    o.index = doc.objectCount++;
    for (ComponentSpec& c : o.components) c.index = doc.componentCount++;
    for (ObjectSpec& ch : o.children) number(ch, doc);
}

}  // namespace

std::unique_ptr<SceneDocument> SceneFile::parse(const TypeRegistry& types, std::string_view text,
                                                const std::string& fileLabel, const std::string& sceneName,
                                                SceneErrors& errors) {
    Json root;
    try {
        root = Json::parse(text.begin(), text.end(), nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::parse_error& e) {
        errors.push_back({fileLabel, syntaxPlace(text, e.byte), syntaxMessage(e.what())});
        return nullptr;
    } catch (const Json::exception& e) {
        // A number beyond what a double holds is reported as out of range, without a place.
        errors.push_back({fileLabel, "", syntaxMessage(e.what())});
        return nullptr;
    }
    SceneErrorLog log(fileLabel, errors);
    std::unique_ptr<SceneDocument> doc = SceneReader(log, types).read(root, sceneName);
    if (!doc) return nullptr;
    for (ObjectSpec& r : doc->roots) number(r, *doc);
    ReferenceResolver(log, types).resolve(*doc);
    if (!log.empty()) return nullptr;
    return doc;
}

std::unique_ptr<SceneDocument> SceneFile::read(const TypeRegistry& types, const std::filesystem::path& path,
                                               SceneErrors& errors) {
    std::string text, why;
    if (!FileReader::read(path, FileReader::kDocument, text, why)) {
        errors.push_back({path.string(), "", why});
        return nullptr;
    }
    return parse(types, text, path.string(), path.stem().string(), errors);
}

}  // namespace yt
