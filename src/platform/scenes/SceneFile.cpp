#include "platform/scenes/SceneFile.h"

#include <regex>
#include <string>

#include "platform/core/FileReader.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scenes/JsonValueReader.h"
#include "platform/scenes/ReferenceResolver.h"
#include "platform/scenes/SceneErrorLog.h"
#include "platform/scenes/SceneReader.h"

namespace yt {

namespace {

std::string syntaxPlace(const std::string& what) {
    // nlohmann says "[json.exception.parse_error.101] parse error at line 3, column 5: ...".
    static const std::regex lineCol(R"(line (\d+), column (\d+))");
    std::smatch m;
    if (std::regex_search(what, m, lineCol)) return "line " + m[1].str() + ", column " + m[2].str();
    return {};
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
        errors.push_back({fileLabel, syntaxPlace(e.what()), syntaxMessage(e.what())});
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
