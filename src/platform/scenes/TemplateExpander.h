// TemplateExpander: makes the copy of a template that an instance asks for.
// The first copy of a template is read from its text; a template read without
// error reads the same wherever it is placed (its places are relative to its
// copy, and references are resolved later, in the finished tree), so its tree
// is kept and later copies are copies of it. Checks unknown templates and
// cycles, and bounds what the file asks for: the objects made in all, and the
// depth a kept tree would reach where it is placed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/scenes/JsonValueReader.h"
#include "platform/scenes/ObjectLocation.h"
#include "platform/scenes/SceneDocument.h"
#include "platform/scenes/SceneErrorLog.h"

namespace yt {

class OverrideApplier;

class TemplateExpander {
public:
    TemplateExpander(SceneErrorLog& errors, const OverrideApplier& overrides)
        : errors_(errors), overrides_(overrides) {}

    // The file's "templates", by name.
    void useTemplates(const Json& templates) { templates_ = &templates; }

    // Reads the template `name`'s body into `out` at `depth`, as an object of
    // the file written in the template's own text; false when it failed.
    using ReadBody = std::function<bool(const Json& body, const std::string& name, int depth, ObjectSpec& out)>;
    // Fills `out` with a copy of the template `name` names (the value of an
    // instance's "template", written at `where`), whose root is at `depth`.
    bool instantiate(const Json& name, const ObjectLocation& where, int depth, const ReadBody& readBody,
                     ObjectSpec& out);

    // Counts `n` more objects; false (with one error line naming the template
    // chain) once the file asks for more than SceneLimits::kMaxObjects.
    bool makeObjects(std::size_t n, const ObjectLocation& where);
    // Notes that reading reached an object at `depth`.
    void reached(int depth) { deepest_ = std::max(deepest_, depth); }

private:
    struct Kept {
        ObjectSpec tree;          // its root's templateStart is that of the first copy
        int height = 0;           // how many levels it nests below its root
        std::size_t objects = 0;  // how many objects a copy makes
    };

    SceneErrorLog& errors_;
    const OverrideApplier& overrides_;
    const Json* templates_ = nullptr;
    std::vector<std::string> stack_;  // the templates being copied, outermost first
    std::map<std::string, Kept, std::less<>> kept_;
    int deepest_ = 0;          // the deepest object read so far
    std::size_t objects_ = 0;  // objects made so far
    bool tooMany_ = false;
};

}  // namespace yt
