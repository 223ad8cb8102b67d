#include "platform/scenes/SceneFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

#include "platform/core/Binding.h"
#include "platform/core/ObjectPath.h"
#include "platform/core/TypeRegistry.h"
#include "platform/scenes/JsonValueReader.h"

namespace yt {

namespace {

using namespace std::string_view_literals;

// Deeper than any scene needs; stops a hostile file from exhausting the stack.
constexpr int kMaxDepth = 200;
constexpr std::size_t kMaxErrors = 50;
// Templates nest, so a small file can ask for millions of objects; the game's
// scenes hold a few thousand.
constexpr std::size_t kMaxObjects = 250'000;

// Where an object was written, for messages. Nearly every object is read
// without one, so the text is only made when an error needs it.
struct Where {
    enum class Form { Root, Child, Template };
    Form form = Form::Root;
    const std::string* text = nullptr;  // the parent's place, or the template's name
    std::size_t index = 0;

    std::string str() const {
        switch (form) {
            case Form::Root: return fmt::format("objects[{}]", index);
            case Form::Child: return fmt::format("{}/children[{}]", *text, index);
            case Form::Template: return fmt::format("template '{}'", *text);
        }
        return {};
    }
};

// The member `key` of a JSON object, or null: one walk of the members, where
// contains() and then operator[] would make two.
const Json* member(const Json& j, std::string_view key) {
    if (!j.is_object()) return nullptr;
    const auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

const ObjectSpec* walkPath(const std::vector<std::unique_ptr<ObjectSpec>>& roots, const ObjectSpec* at,
                           const std::vector<std::string_view>& parts, std::size_t i);

class Reader {
public:
    Reader(std::string file, SceneErrors& errors) : file_(std::move(file)), errors_(errors) {}

    std::unique_ptr<SceneDocument> read(const Json& root, const std::string& sceneName);

private:
    void error(const std::string& place, const std::string& message) {
        if (errors_.size() < kMaxErrors) errors_.push_back({file_, place, message});
    }

    // `parentPlace` is the parent's path as its own read made it (null for a
    // root), so a child's path is not walked up again for every object.
    std::unique_ptr<ObjectSpec> readObject(const Json& j, ObjectSpec* parent, const std::string* parentPlace,
                                           const Where& where, int depth);
    // `place()` gives the place for a message; it is only asked for one.
    template <class Place>
    bool readTransform(const Json& j, ObjectSpec& node, const Place& place);
    void readComponent(const Json& j, ObjectSpec& owner, const std::string& where);
    bool readField(const FieldInfo& field, std::size_t order, const Json& j, ObjectSpec& base, std::string place,
                   FieldSpec& out);
    // `entry`: the place is that of a list, and the reference is this entry of it.
    bool readRef(const Json& j, ObjectSpec& base, const std::string& place, std::optional<RefSpec>& out,
                 std::optional<std::size_t> entry = std::nullopt);
    bool readCalls(const BindingListInfo& list, const Json& j, ObjectSpec& base, const std::string& place,
                   BindingListSpec& out);
    void applyOverrides(const Json& set, ObjectSpec& instance, const std::string& place);
    // A template's tree for an instance: read from its text the first time,
    // then copied, since a template read without error reads the same wherever
    // it is placed, but for the start of its places (references are resolved
    // later, in the finished tree).
    std::unique_ptr<ObjectSpec> instantiate(const Json& body, const std::string& name, ObjectSpec* parent,
                                            const std::string* parentPlace, int depth);
    void setField(ComponentSpec& comp, std::size_t order, FieldSpec node);

    // Gives each object and component its index, once the tree is complete.
    static void number(ObjectSpec& o, SceneDocument& doc);

    // Reference resolution, once the whole tree is read.
    void resolveAll(std::vector<std::unique_ptr<ObjectSpec>>& roots);
    void resolveObject(ObjectSpec& o);
    // `entry`: the place is that of a list, and the reference is this entry of it.
    bool resolve(RefSpec& ref, const std::string& place, const FieldType* type,
                 std::optional<std::size_t> entry = std::nullopt);
    const ObjectSpec* findPath(const std::string& path, const ObjectSpec* base) const;
    const ComponentSpec* findComponent(const ObjectSpec& o, const std::string& typeAndIndex, std::string& why) const;

    std::string file_;
    SceneErrors& errors_;
    const Json* templates_ = nullptr;
    std::vector<std::string> templateStack_;

    struct CachedTemplate {
        std::unique_ptr<ObjectSpec> tree;  // without a parent; places without the parent's place
        int height = 0;                    // how many levels it nests below its root
        std::size_t objects = 0;           // how many objects a copy makes
    };
    // Counts `n` more objects; false (with one error line naming the
    // template chain) once the file asks for more than the cap.
    bool makeObjects(std::size_t n, const Where& where);
    std::map<std::string, CachedTemplate, std::less<>> templateCache_;
    int deepest_ = 0;                   // the deepest object read so far
    std::size_t objects_ = 0;           // objects made so far
    bool tooMany_ = false;
    std::size_t overridesOutside_ = 0;  // "set" paths that left their instance ("..")
    const std::vector<std::unique_ptr<ObjectSpec>>* roots_ = nullptr;
    mutable std::vector<std::string_view> pathParts_;  // findPath's segments, kept for their room
    std::vector<std::string_view> overridePath_;        // the same for applyOverrides
};

std::unique_ptr<SceneDocument> Reader::read(const Json& root, const std::string& sceneName) {
    if (!root.is_object()) {
        error("", "expected an object with \"objects\" (and optionally \"templates\"), found " +
                      JsonValueReader::describe(root));
        return nullptr;
    }
    for (const auto& [key, value] : root.items())
        if (key != "objects" && key != "templates")
            error("", fmt::format("unknown key '{}' (expected \"objects\" or \"templates\")", key));
    static const Json kEmpty = Json::object();
    templates_ = root.contains("templates") ? &root["templates"] : &kEmpty;
    if (!templates_->is_object()) {
        error("templates", "expected an object of named templates");
        templates_ = &kEmpty;
    }
    auto doc = std::make_unique<SceneDocument>();
    doc->name = sceneName;
    doc->file = file_;
    if (!root.contains("objects") || !root["objects"].is_array()) {
        error("", "expected \"objects\": a list of the scene's root objects");
        return nullptr;
    }
    const Json& objects = root["objects"];
    for (std::size_t i = 0; i < objects.size(); ++i) {
        auto node = readObject(objects[i], nullptr, nullptr, Where{Where::Form::Root, nullptr, i}, 0);
        if (node) doc->roots.push_back(std::move(node));
    }
    if (!errors_.empty()) return nullptr;
    roots_ = &doc->roots;
    resolveAll(doc->roots);
    if (!errors_.empty()) return nullptr;
    for (const auto& r : doc->roots) number(*r, *doc);
    return doc;
}

void Reader::number(ObjectSpec& o, SceneDocument& doc) {
    o.index = doc.objectCount++;
    for (ComponentSpec& c : o.components) c.index = doc.componentCount++;
    for (auto& ch : o.children) number(*ch, doc);
}

bool Reader::makeObjects(std::size_t n, const Where& where) {
    if (tooMany_) return false;
    if (objects_ + n <= kMaxObjects) {
        objects_ += n;
        return true;
    }
    tooMany_ = true;
    std::string chain;
    for (const std::string& s : templateStack_) chain += (chain.empty() ? "" : " -> ") + s;
    error(where.str(), fmt::format("the file asks for more than {} objects (template chain: {}); refused", kMaxObjects,
                                   chain.empty() ? "none" : chain));
    return false;
}

std::unique_ptr<ObjectSpec> Reader::readObject(const Json& j, ObjectSpec* parent, const std::string* parentPlace,
                                               const Where& where, int depth) {
    deepest_ = std::max(deepest_, depth);
    if (depth > kMaxDepth) {
        error(where.str(), fmt::format("objects nest deeper than {} levels", kMaxDepth));
        return nullptr;
    }
    if (!j.is_object()) {
        error(where.str(), "expected an object, found " + JsonValueReader::describe(j));
        return nullptr;
    }
    // The keys that shape the object, found in one pass over its members.
    const Json* templateKey = nullptr;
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

    std::unique_ptr<ObjectSpec> node;
    if (templateKey) {
        const Json& t = *templateKey;
        if (!t.is_string()) {
            error(where.str(), "\"template\" must name a template");
            return nullptr;
        }
        const std::string& name = t.get_ref<const std::string&>();
        const Json* body = member(*templates_, name);
        if (!body) {
            error(where.str(), fmt::format("no template named '{}'", name));
            return nullptr;
        }
        if (std::find(templateStack_.begin(), templateStack_.end(), name) != templateStack_.end()) {
            std::string chain;
            for (const std::string& s : templateStack_) chain += s + " -> ";
            error(where.str(), fmt::format("template cycle: {}{}", chain, name));
            return nullptr;
        }
        templateStack_.push_back(name);
        node = instantiate(*body, name, parent, parentPlace, depth + 1);
        templateStack_.pop_back();
        if (!node) return nullptr;
        // The instance's own keys override the template root's.
        for (const auto& [key, value] : j.items()) {
            if (key == "template"sv || key == "set"sv || key == "components"sv || key == "children"sv ||
                key == "transform"sv)
                continue;
            if (key == "name"sv && value.is_string())
                node->name = value.get<std::string>();
            else if (key == "tag"sv && value.is_string())
                node->tag = value.get<std::string>();
            else if (key == "active"sv && value.is_boolean())
                node->active = value.get<bool>();
            else
                error(where.str(), fmt::format("unknown or ill-typed key '{}' on a template instance", key));
        }
    } else {
        if (!makeObjects(1, where)) return nullptr;
        node = std::make_unique<ObjectSpec>();
        node->parent = parent;
        if (!nameKey || !nameKey->is_string()) {
            error(where.str(), "an object needs a \"name\" (a text)");
            return nullptr;
        }
        node->name = nameKey->get<std::string>();
        for (const auto& [key, value] : j.items()) {
            if (key == "name"sv || key == "components"sv || key == "children"sv || key == "transform"sv) continue;
            if (key == "tag"sv && value.is_string())
                node->tag = value.get<std::string>();
            else if (key == "active"sv && value.is_boolean())
                node->active = value.get<bool>();
            else
                error(node->path(), fmt::format("unknown or ill-typed key '{}' (expected name, tag, active, transform, "
                                                "components, children)",
                                                key));
        }
    }
    node->parent = parent;
    // The same text as node->path(): the parent's place was made from the
    // names its ancestors bear now.
    std::string place;
    if (parentPlace) {
        place.reserve(parentPlace->size() + 1 + node->name.size());
        place.append(*parentPlace).append(1, '/');
    }
    place.append(node->name);

    if (transformKey) readTransform(*transformKey, *node, [&]() -> const std::string& { return place; });
    if (componentsKey) {
        const Json& cs = *componentsKey;
        if (!cs.is_array()) {
            error(place, "\"components\" must be a list");
        } else {
            node->components.reserve(node->components.size() + cs.size());
            for (const Json& c : cs) readComponent(c, *node, place);
        }
    }
    if (childrenKey) {
        const Json& ch = *childrenKey;
        if (!ch.is_array()) {
            error(place, "\"children\" must be a list");
        } else {
            node->children.reserve(node->children.size() + ch.size());
            for (std::size_t i = 0; i < ch.size(); ++i) {
                auto child = readObject(ch[i], node.get(), &place, Where{Where::Form::Child, &place, i}, depth + 1);
                if (child) node->children.push_back(std::move(child));
            }
        }
    }
    if (templateKey && setKey) applyOverrides(*setKey, *node, place);
    return node;
}

template <class Place>
bool Reader::readTransform(const Json& j, ObjectSpec& node, const Place& place) {
    if (!j.is_object()) {
        error(place(), "\"transform\" must be an object with position, rotation and scale");
        return false;
    }
    bool ok = true;
    for (const auto& [key, value] : j.items()) {
        Vector3* target = key == "position" ? &node.position
                          : key == "rotation" ? &node.rotation
                          : key == "scale"    ? &node.scale
                                              : nullptr;
        if (!target) {
            error(place(), fmt::format("transform: unknown key '{}' (expected position, rotation, scale)", key));
            ok = false;
            continue;
        }
        std::string why;
        auto v = JsonValueReader::read(value, Value::Kind::Vector3, FieldType::of(Value::Kind::Vector3), why);
        if (!v) {
            error(place(), "transform." + key + ": " + why);
            ok = false;
            continue;
        }
        *target = *v->asVector3();
    }
    return ok;
}

void Reader::readComponent(const Json& j, ObjectSpec& owner, const std::string& where) {
    const Json* typeKey = member(j, "type");
    if (!typeKey || !typeKey->is_string()) {
        error(where, "a component is an object with a \"type\" (a registered component type)");
        return;
    }
    const std::string& typeName = typeKey->get_ref<const std::string&>();
    const TypeInfo* type = TypeRegistry::global().find(typeName);
    if (!type) {
        error(where, fmt::format("unknown component type '{}'", typeName));
        return;
    }
    if (!type->creatable()) {
        error(where, fmt::format("'{}' cannot be placed in a scene (it is abstract)", typeName));
        return;
    }
    ComponentSpec comp;
    comp.type = type;
    comp.fields.reserve(j.size() - 1);
    owner.components.push_back(std::move(comp));
    const std::size_t index = owner.components.size() - 1;
    // The start of each field's place: "Canvas/Play: Button".
    std::string prefix;
    prefix.reserve(where.size() + 2 + typeName.size());
    prefix.append(where).append(": ").append(typeName);
    for (const auto& [key, value] : j.items()) {
        if (key == "type"sv) continue;
        std::string place;
        place.reserve(prefix.size() + 1 + key.size());
        place.append(prefix).append(1, '.').append(key);
        if (key == "enabled"sv) {
            if (value.is_boolean()) owner.components[index].enabled = value.get<bool>();
            else error(place, "expected true or false");
            continue;
        }
        if (const BindingListInfo* list = type->bindingList(key)) {
            BindingListSpec b;
            if (readCalls(*list, value, owner, place, b)) owner.components[index].bindings.push_back(std::move(b));
            continue;
        }
        const FieldInfo* field = type->field(key);
        if (!field) {
            error(prefix, fmt::format("{} has no field '{}'", typeName, key));
            continue;
        }
        FieldSpec f;
        const auto order = static_cast<std::size_t>(field - type->fields().data());
        if (readField(*field, order, value, owner, std::move(place), f))
            setField(owner.components[index], order, std::move(f));
    }
}

void Reader::setField(ComponentSpec& comp, std::size_t order, FieldSpec node) {
    for (FieldSpec& existing : comp.fields)
        if (existing.order == order) {
            existing = std::move(node);
            return;
        }
    // Kept in declaration order, so dependent fields (a range, then a value) set right.
    auto pos = std::find_if(comp.fields.begin(), comp.fields.end(), [&](const FieldSpec& f) { return f.order > order; });
    comp.fields.insert(pos, std::move(node));
}

bool Reader::readRef(const Json& j, ObjectSpec& base, const std::string& placeOfList, std::optional<RefSpec>& out,
                     std::optional<std::size_t> entry) {
    auto place = [&] { return entry ? fmt::format("{}[{}]", placeOfList, *entry) : placeOfList; };
    if (j.is_null()) {
        out.reset();
        return true;
    }
    const Json* path = member(j, "ref");
    if (!path || !path->is_string()) {
        error(place(), "expected a reference {\"ref\": \"path\"} or null, found " + JsonValueReader::describe(j));
        return false;
    }
    RefSpec r;
    r.path = path->get<std::string>();
    r.base = &base;
    for (const auto& [key, value] : j.items()) {
        if (key == "ref"sv) continue;
        if (key == "component"sv && value.is_string()) {
            r.component = value.get<std::string>();
        } else {
            error(place(), fmt::format("unknown key '{}' in a reference (expected ref, component)", key));
            return false;
        }
    }
    out = std::move(r);
    return true;
}

bool Reader::readField(const FieldInfo& field, std::size_t order, const Json& j, ObjectSpec& base,
                       std::string placeText, FieldSpec& out) {
    out.field = &field;
    out.order = order;
    out.place = std::move(placeText);
    const std::string& place = out.place;
    const FieldType& t = field.type;
    if (t.kind == Value::Kind::Object) {
        out.isReference = true;
        return readRef(j, base, place, out.ref);
    }
    if (t.kind == Value::Kind::List && t.element == Value::Kind::Object) {
        // A range shorthand for per-level lists: {"refs": "Levels/Level {0-9}/Opening"}.
        if (j.is_object() && j.contains("refs")) {
            static const std::regex range(R"(\{(\d{1,4})-(\d{1,4})\})");
            const Json& pattern = j["refs"];
            std::smatch m;
            std::string text = pattern.is_string() ? pattern.get<std::string>() : std::string();
            if (!pattern.is_string() || !std::regex_search(text, m, range)) {
                error(place, "\"refs\" must be a path with one range such as \"Levels/Level {0-9}/Opening\"");
                return false;
            }
            const int from = std::stoi(m[1]), to = std::stoi(m[2]);
            if (to < from || to - from > 999) {
                error(place, "the range in \"refs\" must count up, at most 1000 entries");
                return false;
            }
            Value::List entries;
            for (int i = from; i <= to; ++i) {
                RefSpec r;
                r.path = m.prefix().str() + std::to_string(i) + m.suffix().str();
                r.base = &base;
                if (j.contains("component") && j["component"].is_string()) r.component = j["component"].get<std::string>();
                out.listRefs.emplace_back(entries.size(), std::move(r));
                entries.emplace_back(Ref<Object>());
            }
            out.value = std::move(entries);
            return true;
        }
        if (!j.is_array()) {
            error(place, "expected " + t.describe() + ", found " + JsonValueReader::describe(j));
            return false;
        }
        Value::List entries;
        for (std::size_t i = 0; i < j.size(); ++i) {
            std::optional<RefSpec> r;
            if (!readRef(j[i], base, place, r, i)) return false;
            out.listRefs.emplace_back(i, std::move(r));
            entries.emplace_back(Ref<Object>());
        }
        out.value = std::move(entries);
        return true;
    }
    std::string why;
    auto v = JsonValueReader::read(j, t.kind, t, why);
    if (!v) {
        error(place, why);
        return false;
    }
    out.value = std::move(*v);
    return true;
}

bool Reader::readCalls(const BindingListInfo& list, const Json& j, ObjectSpec& base, const std::string& place,
                       BindingListSpec& out) {
    out.list = &list;
    if (!j.is_array()) {
        error(place, "expected a list of calls [{\"target\": \"path\", \"operation\": \"Name\"}]");
        return false;
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        const std::string where = fmt::format("{}[{}]", place, i);
        const Json& c = j[i];
        if (!c.is_object() || !c.contains("target") || !c["target"].is_string() || !c.contains("operation") ||
            !c["operation"].is_string()) {
            error(where, "a call needs \"target\" (a path) and \"operation\" (a name)");
            return false;
        }
        CallSpec call;
        call.place = where;
        call.target.path = c["target"].get<std::string>();
        call.target.base = &base;
        call.operation = c["operation"].get<std::string>();
        for (const auto& [key, value] : c.items()) {
            if (key == "target" || key == "operation") continue;
            if (key == "component" && value.is_string()) {
                call.target.component = value.get<std::string>();
            } else if (key == "argument") {
                std::string why;
                auto arg = JsonValueReader::readArgument(value, why);
                if (!arg) {
                    error(where, "argument: " + why);
                    return false;
                }
                call.argument = std::move(*arg);
            } else {
                error(where, fmt::format("unknown key '{}' in a call (expected target, component, operation, argument)",
                                         key));
                return false;
            }
        }
        out.calls.push_back(std::move(call));
    }
    return true;
}

void Reader::applyOverrides(const Json& set, ObjectSpec& instance, const std::string& place) {
    if (!set.is_object()) {
        error(place, "\"set\" must map paths inside the instance to what they change");
        return;
    }
    for (const auto& [path, changes] : set.items()) {
        // For messages only, so made when one needs it.
        std::string whereText;
        auto where = [&, &key = path]() -> const std::string& {
            if (whereText.empty()) whereText = place + ": set[\"" + key + "\"]";
            return whereText;
        };
        // Paths inside the instance, from its root.
        ObjectPath::split(path, overridePath_);
        ObjectSpec* target = const_cast<ObjectSpec*>(walkPath({}, &instance, overridePath_, 0));
        if (!target) {
            error(where(), fmt::format("no object '{}' inside the instance", path));
            continue;
        }
        const ObjectSpec* up = target;
        while (up && up != &instance) up = up->parent;
        if (!up) ++overridesOutside_;  // what it changed depends on where the instance is
        if (!changes.is_object()) {
            error(where(), "expected an object of changes");
            continue;
        }
        // The target's path as it is now, made when a field's place needs it.
        std::string targetPath;
        for (const auto& [key, value] : changes.items()) {
            if (key == "active"sv || key == "tag"sv || key == "name"sv) {
                if (key == "active"sv && value.is_boolean()) {
                    target->active = value.get<bool>();
                } else if (key == "tag"sv && value.is_string()) {
                    target->tag = value.get<std::string>();
                } else if (key == "name"sv && value.is_string()) {
                    target->name = value.get<std::string>();
                    targetPath.clear();  // its path has changed
                } else {
                    error(where(), fmt::format("'{}' has the wrong type", key));
                }
                continue;
            }
            if (key == "transform"sv) {
                readTransform(value, *target, where);
                continue;
            }
            std::string why;
            const ComponentSpec* found = findComponent(*target, key, why);
            if (!found) {
                error(where(), why);
                continue;
            }
            auto& comp = const_cast<ComponentSpec&>(*found);
            if (!value.is_object()) {
                error(where() + ": " + key, "expected an object of fields");
                continue;
            }
            const std::string& typeName = comp.type->name();
            for (const auto& [fieldName, fieldValue] : value.items()) {
                if (targetPath.empty()) targetPath = target->path();
                std::string fplace;
                fplace.reserve(targetPath.size() + 3 + typeName.size() + fieldName.size());
                fplace.append(targetPath).append(": ").append(typeName).append(1, '.').append(fieldName);
                if (fieldName == "enabled"sv) {
                    if (fieldValue.is_boolean()) comp.enabled = fieldValue.get<bool>();
                    else error(fplace, "expected true or false");
                    continue;
                }
                if (const BindingListInfo* list = comp.type->bindingList(fieldName)) {
                    BindingListSpec b;
                    if (!readCalls(*list, fieldValue, *target, fplace, b)) continue;
                    std::erase_if(comp.bindings, [&](const BindingListSpec& x) { return x.list == list; });
                    comp.bindings.push_back(std::move(b));
                    continue;
                }
                const FieldInfo* field = comp.type->field(fieldName);
                if (!field) {
                    error(where(), fmt::format("{} has no field '{}'", typeName, fieldName));
                    continue;
                }
                FieldSpec f;
                if (readField(*field, static_cast<std::size_t>(field - comp.type->fields().data()), fieldValue,
                              *target, fplace, f)) {
                    const std::size_t order = f.order;
                    setField(comp, order, std::move(f));
                }
            }
        }
    }
}

// Copies of a template's tree. A place is written from the path of the object,
// so each copy's places are the tree's with the start `cut` characters
// replaced by `prefix`; a reference starts at the object whose component holds it.
std::string rebased(const std::string& place, std::string_view prefix, std::size_t cut) {
    std::string out;
    out.reserve(prefix.size() + place.size() - cut);
    out.append(prefix).append(place, cut, std::string::npos);
    return out;
}

// References are resolved once the whole file is read, so a copy made while
// reading has no target yet.
RefSpec copyRef(const RefSpec& from, const ObjectSpec* base) { return RefSpec{from.path, from.component, base}; }

std::unique_ptr<ObjectSpec> copyTree(const ObjectSpec& from, ObjectSpec* parent, std::string_view prefix,
                                     std::size_t cut) {
    auto o = std::make_unique<ObjectSpec>();
    o->name = from.name;
    o->tag = from.tag;
    o->active = from.active;
    o->position = from.position;
    o->rotation = from.rotation;
    o->scale = from.scale;
    o->parent = parent;
    o->components.reserve(from.components.size());
    for (const ComponentSpec& fc : from.components) {
        ComponentSpec& c = o->components.emplace_back();
        c.type = fc.type;
        c.enabled = fc.enabled;
        c.fields.reserve(fc.fields.size());
        for (const FieldSpec& ff : fc.fields) {
            FieldSpec& f = c.fields.emplace_back();
            f.field = ff.field;
            f.order = ff.order;
            f.value = ff.value;
            f.isReference = ff.isReference;
            if (ff.ref) f.ref = copyRef(*ff.ref, o.get());
            f.listRefs.reserve(ff.listRefs.size());
            for (const auto& [index, ref] : ff.listRefs)
                f.listRefs.emplace_back(index, ref ? std::optional<RefSpec>(copyRef(*ref, o.get())) : std::nullopt);
            f.place = rebased(ff.place, prefix, cut);
        }
        c.bindings.reserve(fc.bindings.size());
        for (const BindingListSpec& fb : fc.bindings) {
            BindingListSpec& b = c.bindings.emplace_back();
            b.list = fb.list;
            b.calls.reserve(fb.calls.size());
            for (const CallSpec& fcall : fb.calls) {
                CallSpec& call = b.calls.emplace_back();
                call.target = copyRef(fcall.target, o.get());
                call.operation = fcall.operation;
                call.argument = fcall.argument;
                call.place = rebased(fcall.place, prefix, cut);
            }
        }
    }
    o->children.reserve(from.children.size());
    for (const auto& ch : from.children) o->children.push_back(copyTree(*ch, o.get(), prefix, cut));
    return o;
}

// Whether copyTree gives back what reading did: every place starts with
// `prefix` and every reference starts at its own object.
bool copiesFaithfully(const ObjectSpec& o, std::string_view prefix) {
    auto placed = [&](const std::string& place) { return place.compare(0, prefix.size(), prefix) == 0; };
    for (const ComponentSpec& c : o.components) {
        for (const FieldSpec& f : c.fields) {
            if (!placed(f.place) || (f.ref && f.ref->base != &o)) return false;
            for (const auto& [index, ref] : f.listRefs)
                if (ref && ref->base != &o) return false;
        }
        for (const BindingListSpec& b : c.bindings)
            for (const CallSpec& call : b.calls)
                if (!placed(call.place) || call.target.base != &o) return false;
    }
    return std::all_of(o.children.begin(), o.children.end(),
                       [&](const auto& ch) { return copiesFaithfully(*ch, prefix); });
}

std::unique_ptr<ObjectSpec> Reader::instantiate(const Json& body, const std::string& name, ObjectSpec* parent,
                                                const std::string* parentPlace, int depth) {
    std::string prefix;
    if (parentPlace) prefix.append(*parentPlace).append(1, '/');
    if (auto it = templateCache_.find(name); it != templateCache_.end() && depth + it->second.height <= kMaxDepth) {
        // Read once without error, it has no cycle: nothing on the stack can be inside it.
        if (!makeObjects(it->second.objects, Where{Where::Form::Template, &name, 0})) return nullptr;
        deepest_ = std::max(deepest_, depth + it->second.height);
        return copyTree(*it->second.tree, parent, prefix, 0);
    }
    const bool cleanBefore = errors_.empty();
    const std::size_t outsideBefore = overridesOutside_;
    const int deepestBefore = deepest_;
    const std::size_t objectsBefore = objects_;
    deepest_ = depth;
    auto node = readObject(body, parent, parentPlace, Where{Where::Form::Template, &name, 0}, depth);
    const int height = deepest_ - depth;
    deepest_ = std::max(deepest_, deepestBefore);
    if (node && cleanBefore && errors_.empty() && overridesOutside_ == outsideBefore &&
        copiesFaithfully(*node, prefix))
        templateCache_[name] = {copyTree(*node, nullptr, "", prefix.size()), height, objects_ - objectsBefore};
    return node;
}

// ---------------------------------------------------------------------------
// References

// Walks `parts` from `at` (nullptr: the scene itself, whose children are the
// roots). A segment is a name, "." or ".."; a name ending in "#N" that no
// object has literally picks the N-th of the siblings with the name before it.
// Among siblings sharing a name the first one that has the rest of the path wins.
const ObjectSpec* walkPath(const std::vector<std::unique_ptr<ObjectSpec>>& roots, const ObjectSpec* at,
                           const std::vector<std::string_view>& parts, std::size_t i) {
    if (i == parts.size()) return at;
    const std::string_view seg = parts[i];
    if (seg.empty() || seg == ".") return walkPath(roots, at, parts, i + 1);
    if (seg == "..") return at ? walkPath(roots, at->parent, parts, i + 1) : nullptr;
    const auto& level = at ? at->children : roots;
    for (const auto& o : level)
        if (o->name == seg)
            if (const ObjectSpec* f = walkPath(roots, o.get(), parts, i + 1)) return f;
    const auto idx = ObjectPath::indexed(std::string(seg));
    if (!idx) return nullptr;
    std::size_t seen = 0;
    for (const auto& o : level)
        if (o->name == idx->name && seen++ == idx->index) return walkPath(roots, o.get(), parts, i + 1);
    return nullptr;
}

const ObjectSpec* Reader::findPath(const std::string& path, const ObjectSpec* base) const {
    if (path.empty()) return nullptr;
    std::vector<std::string_view>& parts = pathParts_;
    ObjectPath::split(path, parts);
    const bool relative = parts[0] == "." || parts[0] == "..";
    return walkPath(*roots_, relative ? base : nullptr, parts, 0);
}

const ComponentSpec* Reader::findComponent(const ObjectSpec& o, const std::string& typeAndIndex, std::string& why) const {
    const auto idx = ObjectPath::indexed(typeAndIndex);
    const std::string name = idx ? idx->name : typeAndIndex;
    const std::size_t index = idx ? idx->index : 0;
    const TypeInfo* type = TypeRegistry::global().find(name);
    if (!type) {
        why = fmt::format("unknown component type '{}'", name);
        return nullptr;
    }
    std::size_t seen = 0;
    for (const ComponentSpec& c : o.components)
        if (c.type->isA(*type) && seen++ == index) return &c;
    why = index ? fmt::format("'{}' has no {} number {}", o.path(), name, index)
                : fmt::format("'{}' has no {}", o.path(), name);
    return nullptr;
}

bool Reader::resolve(RefSpec& ref, const std::string& placeOfList, const FieldType* type,
                     std::optional<std::size_t> entry) {
    // Made only for a message: most references resolve.
    auto place = [&] { return entry ? fmt::format("{}[{}]", placeOfList, *entry) : placeOfList; };
    ref.target = findPath(ref.path, ref.base);
    if (!ref.target) {
        error(place(), fmt::format("no object at '{}'{}", ref.path,
                                 ref.path.rfind('.', 0) == 0 ? fmt::format(" (from '{}')", ref.base->path()) : ""));
        return false;
    }
    if (!ref.component.empty()) {
        std::string why;
        ref.targetComponent = findComponent(*ref.target, ref.component, why);
        if (!ref.targetComponent) {
            error(place(), why);
            return false;
        }
    }
    if (type && type->componentType) {
        const TypeInfo* wanted = TypeRegistry::global().find(std::type_index(*type->componentType));
        if (wanted) {
            const bool ok = ref.targetComponent
                                ? ref.targetComponent->type->isA(*wanted)
                                : std::any_of(ref.target->components.begin(), ref.target->components.end(),
                                              [&](const ComponentSpec& c) { return c.type->isA(*wanted); });
            if (!ok) {
                error(place(), fmt::format("'{}' has no {}", ref.target->path(), wanted->name()));
                return false;
            }
        }
    }
    return true;
}

void Reader::resolveObject(ObjectSpec& o) {
    for (ComponentSpec& c : o.components) {
        for (FieldSpec& f : c.fields) {
            if (f.isReference && f.ref) resolve(*f.ref, f.place, &f.field->type);
            for (std::size_t k = 0; k < f.listRefs.size(); ++k) {
                auto& [index, ref] = f.listRefs[k];
                if (ref) resolve(*ref, f.place, &f.field->type, index);
            }
        }
        for (BindingListSpec& b : c.bindings) {
            for (CallSpec& call : b.calls) {
                if (!resolve(call.target, call.place, nullptr)) continue;
                const ComponentSpec* comp = call.target.targetComponent;
                const OperationInfo* op = nullptr;
                if (comp) {
                    op = comp->type->operation(call.operation);
                    if (!op) {
                        error(call.place, fmt::format("{} has no operation '{}'", comp->type->name(), call.operation));
                        continue;
                    }
                } else {
                    for (const ComponentSpec& cand : call.target.target->components)
                        if ((op = cand.type->operation(call.operation))) {
                            comp = &cand;
                            break;
                        }
                    if (!op) {
                        error(call.place, fmt::format("no component of '{}' has an operation '{}'",
                                                      call.target.target->path(), call.operation));
                        continue;
                    }
                    call.target.targetComponent = comp;
                }
                if (std::string problem = Binding::argumentProblem(comp->type->name(), *op, call.argument);
                    !problem.empty())
                    error(call.place, problem);
            }
        }
    }
    for (auto& ch : o.children) resolveObject(*ch);
}

void Reader::resolveAll(std::vector<std::unique_ptr<ObjectSpec>>& roots) {
    for (auto& r : roots) resolveObject(*r);
}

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

}  // namespace

std::unique_ptr<SceneDocument> SceneFile::parse(std::string_view text, const std::string& fileLabel,
                                                const std::string& sceneName, SceneErrors& errors) {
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
    Reader reader(fileLabel, errors);
    return reader.read(root, sceneName);
}

std::unique_ptr<SceneDocument> SceneFile::read(const std::filesystem::path& path, SceneErrors& errors) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back({path.string(), "", "cannot be read"});
        return nullptr;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return parse(buffer.str(), path.string(), path.stem().string(), errors);
}

}  // namespace yt
