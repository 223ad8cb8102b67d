/*
 * Reads the parsed JSON of a scene into a tree of ObjectSpec, depth first, through one recursive
 * method. A plain object is filled from its own keys; a template instance is first filled by
 * TemplateExpander, which calls back into the same method for the template's body, and then takes
 * the instance's keys on top. Most mistakes are logged and reading goes on, so one pass can report
 * several, but a single logged error is enough for no document to be returned. The current
 * position is shared state: each enter on it is paired with a leave, and errors and places depend
 * on that pairing.
 */
#include "platform/scenes/SceneReader.h"

#include <fmt/format.h>

#include "platform/scenes/SceneLimits.h"

namespace yt {

using namespace std::string_view_literals;

std::unique_ptr<SceneDocument> SceneReader::read(const Json& root, const std::string& sceneName) {
    if (!root.is_object()) {
        errors_.add("", "expected an object with \"objects\" (and optionally \"templates\"), found " +
                            JsonValueReader::describe(root));
        return nullptr;
    }
    // An unknown key is logged without stopping, so mistakes in the objects still come out in the
    // same pass.
    for (const auto& [key, value] : root.items())
        if (key != "objects" && key != "templates")
            errors_.add("", fmt::format("unknown key '{}' (expected \"objects\" or \"templates\")", key));
    // Static because the expander keeps a pointer to the templates it is given. It also stands in
    // for a "templates" of the wrong type, so reading can continue.
    static const Json kEmpty = Json::object();
    const Json* templates = JsonValueReader::member(root, "templates");
    if (!templates) templates = &kEmpty;
    if (!templates->is_object()) {
        errors_.add("templates", "expected an object of named templates");
        templates = &kEmpty;
    }
    // Has to come before the first object is read, since an instance looks its template up here.
    // The JSON stays owned by the caller's root.
    templates_.useTemplates(*templates);
    const Json* objects = JsonValueReader::member(root, "objects");
    if (!objects || !objects->is_array()) {
        errors_.add("", "expected \"objects\": a list of the scene's root objects");
        return nullptr;
    }
    auto doc = std::make_unique<SceneDocument>();
    doc->name = sceneName;
    doc->file = errors_.file();
    doc->roots.reserve(objects->size());
    for (std::size_t i = 0; i < objects->size(); ++i) {
        ObjectSpec node;
        // The form, parent place and index locate the object in messages until its name is known.
        // A root that fails is dropped and the next one is still read.
        if (readObject((*objects)[i], nullptr, {ObjectLocation::Form::Root, nullptr, i}, 0, node))
            doc->roots.push_back(std::move(node));
    }
    if (!errors_.empty()) return nullptr;
    return doc;
}

bool SceneReader::readObject(const Json& j, const std::string* parentPlace, const ObjectLocation& where, int depth,
                             ObjectSpec& node) {
    // Noted before the limit is tested, because the expander works out a template's height from
    // the deepest level reached. With a limit of 200, depth 199 is the last one accepted.
    templates_.reached(depth);
    if (SceneLimits::tooDeep(depth)) {
        errors_.add(where.str(), fmt::format("objects nest deeper than {} levels", SceneLimits::kMaxDepth));
        return false;
    }
    if (!j.is_object()) {
        errors_.add(where.str(), "expected an object, found " + JsonValueReader::describe(j));
        return false;
    }
    // The keys that shape the object, found in one pass over its members.
    const Json* templateKey = nullptr;
    // These pointers lead into `j` and stay null for an absent key, which is how the steps below
    // tell a missing key from a wrong one.
    const Json* nameKey = nullptr;
    const Json* transformKey = nullptr;
    const Json* componentsKey = nullptr;
    const Json* childrenKey = nullptr;
    const Json* setKey = nullptr;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == "template"sv) templateKey = &*it;
        else if (key == "name"sv) nameKey = &*it;
        else if (key == "transform"sv) transformKey = &*it;
        else if (key == "components"sv) componentsKey = &*it;
        else if (key == "children"sv) childrenKey = &*it;
        else if (key == "set"sv) setKey = &*it;
    }

    if (templateKey) {
        // The body is read in the template's own text: its places start at the copy.
        auto readBody = [this, parentPlace](const Json& body, const std::string& name, int bodyDepth, ObjectSpec& out) {
            // The earlier text is put back whether or not the body was read, so a failed template
            // does not shift the places of what follows it.
            const ReadPosition::Text outer = position_.enterTemplate(parentPlace);
            const bool read = readObject(body, parentPlace, {ObjectLocation::Form::Template, &name, 0}, bodyDepth, out);
            position_.leaveTemplate(outer);
            return read;
        };
        // The template's root counts one level below its instance: an instance at depth 4 reads
        // its body at 5, although the tree gains no level. That also bounds templates whose root
        // is itself an instance.
        if (!templates_.instantiate(*templateKey, where, depth + 1, readBody, node)) return false;
        // Set after the copy, because a kept tree still carries the start of the first copy made
        // from it.
        node.templateStart = position_.templateStart(parentPlace);
        // The instance's own keys override the template root's.
        for (const auto& [key, value] : j.items()) {
            // The skipped keys are handled further down, once the name is final. A known key with
            // the wrong type, such as a number for "tag", falls through to the error.
            if (key == "template"sv || key == "set"sv || key == "components"sv || key == "children"sv ||
                key == "transform"sv)
                continue;
            if (key == "name"sv && value.is_string())
                node.name = value.get<std::string>();
            else if (key == "tag"sv && value.is_string())
                node.tag = value.get<std::string>();
            else if (key == "active"sv && value.is_boolean())
                node.active = value.get<bool>();
            else
                errors_.add(where.str(), fmt::format("unknown or ill-typed key '{}' on a template instance", key));
        }
    } else {
        // Only plain objects are counted here. An instance adds nothing itself, as the objects of
        // its template are counted while the body is read or when a kept tree is copied.
        if (!templates_.makeObjects(1, where)) return false;
        if (!nameKey || !nameKey->is_string()) {
            errors_.add(where.str(), "an object needs a \"name\" (a text)");
            return false;
        }
        node.name = nameKey->get<std::string>();
        // "set" is not among the skipped keys, so on an object without a template it is reported
        // as unknown.
        for (const auto& [key, value] : j.items()) {
            if (key == "name"sv || key == "components"sv || key == "children"sv || key == "transform"sv) continue;
            if (key == "tag"sv && value.is_string())
                node.tag = value.get<std::string>();
            else if (key == "active"sv && value.is_boolean())
                node.active = value.get<bool>();
            else
                errors_.add(position_.pathOf(node.name),
                            fmt::format("unknown or ill-typed key '{}' (expected name, tag, active, transform, "
                                        "components, children)",
                                        key));
        }
    }
    // Built after the instance's own name has replaced the template's, so messages and child
    // places carry the final name. A child "Play" under "Canvas" gets "Canvas/Play".
    std::string place;
    if (parentPlace) {
        place.reserve(parentPlace->size() + 1 + node.name.size());
        place.append(*parentPlace).append(1, '/');
    }
    place.append(node.name);

    if (transformKey) components_.readTransform(*transformKey, node, place);
    if (componentsKey) {
        const Json& cs = *componentsKey;
        if (!cs.is_array()) {
            errors_.add(place, "\"components\" must be a list");
        } else {
            // An instance may already hold its template's components; its own are appended after
            // them.
            node.components.reserve(node.components.size() + cs.size());
            const PlaceCut cut = position_.cut();
            for (const Json& c : cs) components_.read(c, node, place, cut);
        }
    }
    if (childrenKey) {
        const Json& ch = *childrenKey;
        if (!ch.is_array()) {
            errors_.add(place, "\"children\" must be a list");
        } else {
            node.children.reserve(node.children.size() + ch.size());
            // Children are read while this object is the innermost entered one; the matching leave
            // follows the loop even when some children failed.
            position_.enter(node);
            for (std::size_t i = 0; i < ch.size(); ++i) {
                ObjectSpec child;
                if (readObject(ch[i], &place, {ObjectLocation::Form::Child, &place, i}, depth + 1, child))
                    node.children.push_back(std::move(child));
            }
            position_.leave();
        }
    }
    // Comes last so that overrides can reach the template's parts as well as the components and
    // children the instance added.
    if (templateKey && setKey) overrides_.apply(*setKey, node, place, position_);
    return true;
}

}  // namespace yt
